import QtQuick
import QtQuick.Controls.Basic

// The modal message box. The core places its buttons by offsets from the
// box's bottom centre in its own units; 600 units span the box's width.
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
        readonly property real unit: width / 600
        readonly property bool hasButtons: okButton.visible || noButton.visible
        anchors.centerIn: parent
        width: parent.width - 48
        height: Math.max(hasButtons ? 180 : 150, message.implicitHeight + (hasButtons ? 120 : 96))
        radius: 16
        color: Theme.surface

        Text {
            id: message
            objectName: "messageText"
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24 }
            text: overlay.text.text
            color: overlay.text.color
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: Theme.bodySize + 1
            lineHeight: 1.15
        }
        // A notice without buttons is a wait: the core closes it when done.
        Item {
            id: waiting
            objectName: "waitSpinner"
            anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 22 }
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
        BoxButton {
            id: okButton
            objectName: "msgOk"
            w: overlay.ok
            pos: overlay.okpos
            fallback: overlay.cn ? "确定" : "OK"
            area: card
            primary: true
        }
        BoxButton {
            id: noButton
            objectName: "msgNo"
            w: overlay.no
            pos: overlay.nopos
            fallback: overlay.cn ? "取消" : "Cancel"
            area: card
        }
    }

    component BoxButton: Button {
        id: b
        property QtObject w
        property QtObject pos
        property string fallback
        property bool primary: false
        property Item area
        width: 130
        height: 44
        x: area.width / 2 + pos.x * area.unit - width / 2
        y: area.height + pos.y * area.unit - height / 2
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
