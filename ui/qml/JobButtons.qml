import QtQuick

// The ways to start a job: online, offline (memory or cache), to the SD
// card, and the SD card's own file engraved or frame-previewed; and, after a
// job ended early, its continuation online or offline.
Column {
    id: jobs
    readonly property bool cn: W.language === 1
    // Tells the copies in the two start menus apart.
    property string tag
    spacing: 6
    Row {
        width: parent.width
        spacing: 6
        CoreButton {
            width: (parent.width - 6) / 2
            widgetName: "playbtn"
            objectName: "playbtn:" + jobs.tag
            icon: "start"
            label: jobs.cn ? "在线雕刻" : "Online engraving"
            primary: true
            implicitHeight: 44
        }
        CoreButton {
            width: (parent.width - 6) / 2
            widgetName: "lxplaybtn"
            objectName: "lxplaybtn:" + jobs.tag
            icon: "offline"
            glyphColor: "white"
            label: jobs.cn ? "离线雕刻" : "Offline engraving"
            primary: true
            implicitHeight: 44
        }
    }
    Row {
        width: parent.width
        spacing: 6
        CoreButton {
            width: (parent.width - 12) / 3
            widgetName: "downsdbtn"
            objectName: "downsdbtn:" + jobs.tag
            icon: "sd"
            label: jobs.cn ? "下载到SD" : "To SD"
        }
        CoreButton {
            width: (parent.width - 12) / 3
            widgetName: "dksdbtn"
            objectName: "dksdbtn:" + jobs.tag
            icon: "start"
            label: jobs.cn ? "雕刻SD" : "Engrave SD"
        }
        CoreButton {
            width: (parent.width - 12) / 3
            widgetName: "previewsdbtn"
            objectName: "previewsdbtn:" + jobs.tag
            icon: "preview"
            label: jobs.cn ? "预览SD" : "Preview SD"
        }
    }
    // One entry while a job that ended early can be continued; online or
    // offline is chosen inside it.
    Column {
        id: continuing
        readonly property QtObject oj: W.get("continueoj")
        property bool choosing: false
        width: parent.width
        spacing: 6
        visible: oj.exists && oj.visible
        onVisibleChanged: if (!visible) choosing = false
        Rectangle {
            objectName: "continueEntry:" + jobs.tag
            width: parent.width
            height: 44
            radius: 10
            color: entryTap.pressed ? "#dfe4ea" : continuing.choosing ? Theme.accentSoft : "#edf0f3"
            Row {
                anchors.centerIn: parent
                spacing: 8
                Icon { anchors.verticalCenter: parent.verticalCenter; width: 18; height: 18; kind: "start"; tone: Theme.accent }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: (jobs.cn ? "继续雕刻" : "Continue engraving") + (continuing.choosing ? "  ▴" : "  ▾")
                    color: Theme.ink
                    font.pixelSize: Theme.bodySize
                }
            }
            MouseArea {
                id: entryTap
                anchors.fill: parent
                onClicked: continuing.choosing = !continuing.choosing
            }
        }
        Row {
            width: parent.width
            spacing: 6
            visible: continuing.choosing
            CoreButton {
                width: (parent.width - 6) / 2
                widgetName: "continuebtn"
                objectName: "continuebtn:" + jobs.tag
                icon: "start"
                label: jobs.cn ? "在线" : "Online"
                implicitHeight: 44
            }
            CoreButton {
                width: (parent.width - 6) / 2
                widgetName: "lxcontinuebtn"
                objectName: "lxcontinuebtn:" + jobs.tag
                icon: "offline"
                label: jobs.cn ? "离线" : "Offline"
                implicitHeight: 44
            }
        }
    }
}
