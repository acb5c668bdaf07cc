import QtQuick

// The work screen while a machine is selected. Its panels come later; for
// now the back arrow (green online, red offline) and an empty work area.
Rectangle {
    id: work
    color: Theme.background
    readonly property bool cn: W.language === 1
    readonly property QtObject backimg: W.get("backbtnimg")
    readonly property QtObject backbtn: W.get("backbtn")

    Rectangle {
        id: bar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 64
        color: Theme.header

        Picture {
            id: back
            objectName: "backArrow"
            anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
            width: 44
            height: 44
            visible: work.backimg.visible
            source: work.backimg.source
            MouseArea {
                anchors.fill: parent
                // The core's back button when it has one, else the back key.
                onClicked: work.backbtn.exists ? work.backbtn.press() : W.requestBack()
            }
        }
        Text {
            anchors { left: back.right; leftMargin: 12; verticalCenter: parent.verticalCenter }
            text: work.cn ? "雕刻" : "Engrave"
            color: "white"
            font.pixelSize: Theme.titleSize
            font.bold: true
        }
    }

    Rectangle {
        id: area
        anchors { horizontalCenter: parent.horizontalCenter; top: bar.bottom; topMargin: 18 }
        width: Math.min(parent.width, parent.height - bar.height) - 28
        height: width
        color: Theme.surface
        border.color: Theme.line

        Repeater {
            model: 9
            Rectangle {
                required property int index
                x: (index + 1) * area.width / 10
                width: 1
                height: area.height
                color: "#edf0f3"
            }
        }
        Repeater {
            model: 9
            Rectangle {
                required property int index
                y: (index + 1) * area.height / 10
                height: 1
                width: area.width
                color: "#edf0f3"
            }
        }
        Text {
            anchors.centerIn: parent
            text: work.cn ? "工作区" : "Work area"
            color: Theme.muted
        }
    }
}
