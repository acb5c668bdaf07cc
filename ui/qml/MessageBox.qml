import QtQuick
import QtQuick.Controls.Basic

// The modal message box: its text, and below it the buttons the core shows,
// confirm and cancel side by side in the order the core places them.
Rectangle {
    id: overlay
    readonly property bool cn: W.language === 1
    readonly property QtObject box: W.get("msgbox")
    readonly property QtObject text: W.get("msgtext")
    readonly property QtObject ok: W.get("msgok")
    readonly property QtObject no: W.get("msgno")
    readonly property QtObject okpos: W.get("msgokpos")
    readonly property QtObject nopos: W.get("msgnopos")
    color: "#8c000000"
    visible: box.visible

    // Taps outside the box do nothing.
    MouseArea { anchors.fill: parent }
    // Enter confirms; Esc reaches the core, which cancels.
    Shortcut {
        enabled: overlay.visible && overlay.ok.visible
        sequences: ["Return", "Enter"]
        onActivated: overlay.ok.press()
    }

    Rectangle {
        id: card
        objectName: "messageCard"
        readonly property bool hasButtons: okButton.visible || noButton.visible
        readonly property real pad: 24
        anchors.centerIn: parent
        // As wide as the text needs, up to a readable measure; never wider
        // than the window allows.
        width: Math.min(parent.width - 32, Math.max(320, Math.min(520, measure.implicitWidth + 2 * pad)))
        // The text, then the buttons (or the wait spinner) below it: the box
        // grows with its text and its buttons never cover it.
        height: Math.min(parent.height - 32, column.implicitHeight + 2 * pad)
        radius: 16
        color: Theme.surface

        // The text on one line, to size the box by.
        Text {
            id: measure
            visible: false
            text: message.text
            font: message.font
        }
        Column {
            id: column
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: card.pad }
            spacing: 20
            Flickable {
                width: parent.width
                height: Math.min(message.implicitHeight, card.parent.height - 32 - 2 * card.pad - 20 - buttons.height)
                contentHeight: message.implicitHeight
                clip: true
                interactive: contentHeight > height
                Text {
                    id: message
                    objectName: "messageText"
                    width: parent.width
                    text: overlay.text.text
                    color: overlay.text.color
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: Theme.bodySize + 1
                    lineHeight: 1.15
                }
            }
            Item {
                id: buttons
                width: parent.width
                height: 44
                // The core places confirm and cancel side by side (confirm right).
                readonly property bool both: okButton.visible && noButton.visible
                readonly property bool okFirst: overlay.okpos.x < overlay.nopos.x
                BoxButton {
                    id: okButton
                    objectName: "msgOk"
                    w: overlay.ok
                    fallback: overlay.cn ? "确定" : "OK"
                    primary: true
                    x: !buttons.both ? (parent.width - width) / 2
                       : buttons.okFirst ? parent.width / 2 - width - 8 : parent.width / 2 + 8
                }
                BoxButton {
                    id: noButton
                    objectName: "msgNo"
                    w: overlay.no
                    fallback: overlay.cn ? "取消" : "Cancel"
                    x: !buttons.both ? (parent.width - width) / 2
                       : buttons.okFirst ? parent.width / 2 + 8 : parent.width / 2 - width - 8
                }
                // A notice without buttons is a wait: the core closes it when done.
                Item {
                    id: waiting
                    objectName: "waitSpinner"
                    anchors.centerIn: parent
                    width: 34
                    height: 34
                    visible: !card.hasButtons && overlay.visible
                    Canvas {
                        anchors.fill: parent
                        onPaint: {
                            const c = getContext("2d")
                            c.reset()
                            c.lineWidth = 4
                            c.lineCap = "round"
                            c.strokeStyle = "#edf0f3"
                            c.beginPath()
                            c.arc(width / 2, height / 2, width / 2 - 3, 0, 2 * Math.PI)
                            c.stroke()
                            c.strokeStyle = Theme.accent
                            c.beginPath()
                            c.arc(width / 2, height / 2, width / 2 - 3, -Math.PI / 2, Math.PI / 3)
                            c.stroke()
                        }
                    }
                    RotationAnimator on rotation {
                        from: 0
                        to: 360
                        duration: 1100
                        loops: Animation.Infinite
                        running: waiting.visible
                    }
                }
            }
        }
    }

    component BoxButton: Button {
        id: b
        property QtObject w
        property string fallback
        property bool primary: false
        width: Math.min(130, (card.width - 2 * card.pad - 16) / 2)
        height: 44
        visible: w.visible
        enabled: w.enabled
        text: w.text !== "" ? w.text : fallback
        onClicked: w.press()
        contentItem: Text {
            text: b.text
            font: b.font
            color: b.primary ? "white" : Theme.ink
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: 10
            color: b.primary ? (b.down ? "#c2410c" : Theme.accent) : (b.down ? "#dfe4ea" : "#edf0f3")
        }
    }
}
