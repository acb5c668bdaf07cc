import QtQuick
import QtQuick.Controls.Basic

// The version box: this release and the outcome of the release check, and
// the addresses the check and its messages use.
Rectangle {
    id: overlay
    readonly property bool cn: W.language === 1
    readonly property QtObject box: W.get("versionbox")
    color: "#8c000000"
    visible: box.exists && box.visible

    MouseArea { anchors.fill: parent }

    Rectangle {
        objectName: "versionCard"
        anchors.centerIn: parent
        width: parent.width - 48
        // A small window scrolls the box rather than cut it.
        height: Math.min(content.implicitHeight + 40, parent.height - 32)
        radius: 16
        color: Theme.surface

        Flickable {
            id: scroll
            anchors { fill: parent; margins: 20 }
            contentHeight: content.implicitHeight
            clip: true
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            ScrollIndicator.vertical: ScrollIndicator {}

            Column {
                id: content
                width: scroll.width
                spacing: 8
                Text {
                    text: overlay.cn ? "版本" : "Version"
                    color: Theme.ink
                    font.pixelSize: Theme.bodySize + 2
                    font.bold: true
                }
                Text {
                    objectName: "versiontex"
                    readonly property QtObject w: W.get("versiontex")
                    width: parent.width
                    text: w.text
                    color: Theme.ink
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.bodySize
                }
                PrefInput {
                    width: parent.width
                    wide: true
                    widgetName: "updatesite"
                    label: overlay.cn ? "更新网址" : "Update site"
                    placeholder: "https://"
                }
                PrefInput {
                    width: parent.width
                    wide: true
                    widgetName: "downloadsite"
                    label: overlay.cn ? "下载网址" : "Download site"
                    placeholder: "https://"
                }
                PrefInput {
                    width: parent.width
                    wide: true
                    widgetName: "supportcontact"
                    label: overlay.cn ? "联系方式" : "Support contact"
                }
                CoreButton {
                    anchors.horizontalCenter: parent.horizontalCenter
                    widgetName: "versionclosebtn"
                    label: overlay.cn ? "关闭" : "Close"
                    primary: true
                }
            }
        }
    }
}
