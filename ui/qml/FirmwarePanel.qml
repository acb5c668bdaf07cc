import QtQuick
import QtQuick.Controls.Basic

// The firmware update's progress: what is happening, a bar with its
// percentage, and the confirm or cancel button the core offers.
Rectangle {
    id: overlay
    readonly property bool cn: W.language === 1
    readonly property QtObject panel: W.get("progressf")
    readonly property QtObject message: W.get("progresstext")
    readonly property QtObject percent: W.get("progressbfbtext")
    readonly property QtObject bar: W.get("progressbfbimg")
    readonly property QtObject bleNote: W.get("progressbletextoj")
    readonly property QtObject ok: W.get("progressok")
    readonly property QtObject no: W.get("progressno")
    // The bar's image is drawn in part: the core's fill.
    readonly property real fraction: bar.exists ? Math.max(0, Math.min(1, bar.fill)) : 0
    color: "#8c000000"
    visible: panel.visible

    MouseArea { anchors.fill: parent }

    Rectangle {
        id: card
        objectName: "firmwareCard"
        anchors.centerIn: parent
        width: parent.width - 56
        // A small window scrolls the card rather than cut its buttons.
        height: Math.min(content.implicitHeight + 44, parent.height - 32)
        radius: 16
        color: Theme.surface

        Flickable {
            id: scroll
            anchors { fill: parent; margins: 22 }
            contentHeight: content.implicitHeight
            clip: true
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            ScrollIndicator.vertical: ScrollIndicator {}

            Column {
                id: content
                width: scroll.width
                spacing: 14
                Text {
                    width: parent.width
                    text: overlay.cn ? "固件升级" : "Firmware update"
                    font.pixelSize: Theme.bodySize + 2
                    font.bold: true
                    color: Theme.ink
                    horizontalAlignment: Text.AlignHCenter
                }
                Text {
                    objectName: "progresstext"
                    width: parent.width
                    text: overlay.message.text
                    wrapMode: Text.Wrap
                    color: Theme.ink
                    horizontalAlignment: Text.AlignHCenter
                }
                Rectangle {
                    width: parent.width
                    height: 12
                    radius: 6
                    color: "#edf0f3"
                    Rectangle {
                        objectName: "firmwareBar"
                        width: parent.width * overlay.fraction
                        height: parent.height
                        radius: 6
                        color: Theme.accent
                    }
                }
                Text {
                    objectName: "progressbfbtext"
                    width: parent.width
                    text: overlay.percent.text
                    horizontalAlignment: Text.AlignHCenter
                    color: Theme.muted
                }
                Text {
                    width: parent.width
                    visible: overlay.bleNote.exists && overlay.bleNote.visible
                    wrapMode: Text.Wrap
                    text: overlay.cn ? "蓝牙升级较慢，请保持手机靠近机器" : "Over Bluetooth the update is slow; keep the phone near the machine"
                    color: Theme.muted
                    font.pixelSize: Theme.smallSize
                    horizontalAlignment: Text.AlignHCenter
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 16
                    CoreButton {
                        widgetName: "progressno"
                        label: overlay.no.text !== "" ? overlay.no.text : (overlay.cn ? "取消" : "Cancel")
                        implicitWidth: 120
                        implicitHeight: 42
                    }
                    CoreButton {
                        widgetName: "progressok"
                        label: overlay.ok.text !== "" ? overlay.ok.text : (overlay.cn ? "确定" : "OK")
                        primary: true
                        implicitWidth: 120
                        implicitHeight: 42
                    }
                }
            }
        }
    }
}
