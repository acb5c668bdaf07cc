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
    Row {
        readonly property QtObject oj: W.get("continueoj")
        width: parent.width
        spacing: 6
        visible: oj.exists && oj.visible
        CoreButton {
            width: (parent.width - 6) / 2
            widgetName: "continuebtn"
            objectName: "continuebtn:" + jobs.tag
            icon: "start"
            label: jobs.cn ? "继续雕刻" : "Continue engraving"
            implicitHeight: 44
        }
        CoreButton {
            width: (parent.width - 6) / 2
            widgetName: "lxcontinuebtn"
            objectName: "lxcontinuebtn:" + jobs.tag
            icon: "offline"
            label: jobs.cn ? "继续雕刻" : "Continue engraving"
            implicitHeight: 44
        }
    }
}
