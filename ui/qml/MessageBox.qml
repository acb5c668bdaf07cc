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

    Rectangle {
        id: card
        objectName: "messageCard"
        readonly property real unit: width / 600
        readonly property bool hasButtons: okButton.visible || noButton.visible
        anchors.centerIn: parent
        width: parent.width - 48
        height: Math.max(180, message.implicitHeight + (hasButtons ? 120 : 56))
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
