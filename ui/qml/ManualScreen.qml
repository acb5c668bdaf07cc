import QtQuick
import QtQuick.Controls.Basic

// The manual screen: the page buttons in both languages, then a page as a
// tall picture scrolled from its top left. The core's scrollbars are the
// truth (vertical 1 is the top); a flick moves them too.
Rectangle {
    id: screen
    readonly property bool cn: W.language === 1
    readonly property QtObject panel: W.get("smsscreen")
    readonly property QtObject view: W.get("smsview")
    readonly property QtObject tram: W.get("smstram")
    readonly property QtObject sx: W.get("smsscrollx")
    readonly property QtObject sy: W.get("smsscrolly")
    readonly property var titlescn: ["入门与连接", "编排雕刻内容", "色调与参数", "在线与离线雕刻", "设置与固件", "常见问题"]
    readonly property var titlesen: ["Getting started", "Composing a job", "Tone and parameters", "Online and offline",
                                      "Settings and firmware", "Troubleshooting"]
    readonly property var pictures: ["smsimg1", "smsimg2", "smsimg3", "smsimg4", "smsimg5", "smsimg6",
                                     "smsimgen1", "smsimgen2", "smsimgen3", "smsimgen4", "smsimgen5", "smsimgen6",
                                     "smsmcn", "smsmen"]
    color: Theme.background
    visible: panel.exists && panel.visible

    MouseArea { anchors.fill: parent }

    Rectangle {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 56
        color: Theme.surface
        CoreButton {
            anchors { left: parent.left; verticalCenter: parent.verticalCenter; leftMargin: 10 }
            widgetName: "smsbackbtn"
            glyph: "‹"
            label: screen.cn ? "返回" : "Back"
        }
        Text {
            anchors.centerIn: parent
            text: screen.cn ? "说明书" : "Manual"
            font.pixelSize: Theme.titleSize
            font.bold: true
            color: Theme.ink
        }
    }

    // The page buttons: Chinese, then English.
    Flickable {
        visible: !screen.view.visible
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom; margins: 16 }
        contentHeight: lists.implicitHeight
        clip: true
        Column {
            id: lists
            width: parent.width
            spacing: 8
            Repeater {
                model: [{ cn: true, list: "smsbtnview" }, { cn: false, list: "smsbtnview2" }]
                Column {
                    required property var modelData
                    width: lists.width
                    spacing: 6
                    visible: W.get(modelData.list).visible
                    SectionTitle { text: modelData.cn ? "中文" : "English" }
                    Repeater {
                        model: 6
                        CoreButton {
                            required property int index
                            width: lists.width
                            widgetName: (parent.modelData.cn ? "smscnbtn" : "smsenbtn") + (index + 1)
                            label: (index + 1) + ". " + (parent.modelData.cn ? screen.titlescn : screen.titlesen)[index]
                        }
                    }
                    CoreButton {
                        width: lists.width
                        widgetName: modelData.cn ? "smsmcnbtn" : "smsmenbtn"
                        label: modelData.cn ? "完整说明书" : "The whole manual"
                        primary: true
                    }
                }
            }
        }
    }

    Flickable {
        id: pages
        objectName: "manualPages"
        visible: screen.view.visible
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom }
        readonly property real k: width / 1080
        readonly property real room: Math.max(0, contentHeight - height)
        contentWidth: width
        contentHeight: screen.tram.height * k
        clip: true
        contentY: (1 - (screen.sy.value === undefined ? 1 : screen.sy.value)) * room
        contentX: 0
        onMovementEnded: if (room > 0) screen.sy.setValue(1 - contentY / room)
        Repeater {
            model: screen.pictures
            Image {
                required property string modelData
                readonly property QtObject w: W.get(modelData)
                objectName: "manual:" + modelData
                visible: w.visible
                width: pages.width
                height: screen.tram.height * pages.k
                fillMode: Image.PreserveAspectFit
                verticalAlignment: Image.AlignTop
                asynchronous: true
                source: visible ? Tools.manualFolder + w.source : ""
            }
        }
        ScrollBar.vertical: ScrollBar {}
    }
}
