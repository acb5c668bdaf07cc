import QtQuick
import QtQuick.Controls.Basic
import OrvexCore

// The path preview: the job's points in the order the machine engraves them
// (blue first, red last; light grey not reached yet), travel moves as thin
// black lines, scrubbed with the slider or played. The picture, the slider
// and both texts are the core's; the back key closes it too.
Rectangle {
    id: screen
    readonly property bool cn: W.language === 1
    readonly property QtObject panel: W.get("pathviewoj")
    readonly property QtObject picture: W.get("pathviewimg")
    readonly property QtObject steps: W.get("pathviewslider")
    readonly property int picW: picture.pictureWidth
    readonly property int picH: picture.pictureHeight
    color: "#1f2933"
    visible: panel.exists && panel.visible

    MouseArea { anchors.fill: parent }

    Text {
        id: title
        anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: 18 }
        text: screen.cn ? "预览路径" : "Preview path"
        color: "white"
        font.pixelSize: Theme.titleSize
        font.bold: true
    }
    Text {
        id: sum
        objectName: "pathviewsumtext"
        anchors { horizontalCenter: parent.horizontalCenter; top: title.bottom; topMargin: 4 }
        text: W.get("pathviewsumtext").text
        color: "#c8d1dc"
        font.pixelSize: Theme.smallSize
    }

    Item {
        id: stage
        anchors { left: parent.left; right: parent.right; top: sum.bottom; bottom: controls.top; margins: 16 }
        Rectangle {
            readonly property real k: screen.picW > 0 && screen.picH > 0
                                      ? Math.min(stage.width / screen.picW, stage.height / screen.picH) : 1
            anchors.centerIn: parent
            width: screen.picW * k
            height: screen.picH * k
            color: "white"
            radius: 4
            CorePicture {
                objectName: "pathviewimg"
                anchors.fill: parent
                adapter: screen.picture
                pixelated: parent.k >= 1
            }
        }
    }

    Column {
        id: controls
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 20; bottomMargin: 24 }
        spacing: 10
        Text {
            objectName: "pathviewtext"
            anchors.horizontalCenter: parent.horizontalCenter
            text: W.get("pathviewtext").text
            color: "white"
            font.pixelSize: Theme.smallSize + 2
        }
        Slider {
            id: slider
            objectName: "pathviewslider"
            width: parent.width
            height: 30
            from: 0
            to: Math.max(1, screen.steps.maximum)
            stepSize: 1
            value: screen.steps.value !== undefined ? screen.steps.value : 0
            onMoved: screen.steps.setValue(Math.round(value))
            background: Rectangle {
                x: slider.leftPadding
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                width: slider.availableWidth
                height: 6
                radius: 3
                color: "#52606d"
                Rectangle {
                    width: slider.visualPosition * parent.width
                    height: parent.height
                    radius: 3
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: "#283cc8" }
                        GradientStop { position: 0.5; color: "#28be50" }
                        GradientStop { position: 1; color: "#d7281e" }
                    }
                }
            }
            handle: Rectangle {
                x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                width: 22
                height: 22
                radius: 11
                color: "white"
                border.color: Theme.accent
                border.width: 2
            }
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 18
            CoreButton {
                widgetName: "pathviewclosebtn"
                label: screen.cn ? "关闭" : "Close"
                implicitWidth: 130
                implicitHeight: 46
            }
            CoreButton {
                widgetName: "pathviewplaybtn"
                icon: "start"
                glyphColor: "white"
                label: screen.cn ? "播放" : "Play"
                primary: true
                implicitWidth: 130
                implicitHeight: 46
            }
        }
    }
}
