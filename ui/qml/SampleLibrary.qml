import QtQuick
import OrvexCore

// The sample library: the packaged pictures and G-code drawings, one page
// each, in a grid of buttons showing them. A tap puts a sample on the work
// area.
Rectangle {
    id: lib
    readonly property bool cn: W.language === 1
    readonly property QtObject panel: W.get("sckoj")
    readonly property QtObject picturePage: W.get("scktpview")
    readonly property QtObject gcodePage: W.get("sckgcview")
    readonly property bool showingGcode: gcodePage.exists && gcodePage.visible
                                         && !(picturePage.exists && picturePage.visible)
    readonly property QtObject list: W.get(showingGcode ? "sckbtnparentgc" : "sckbtnparent")
    color: Theme.background
    visible: panel.exists && panel.visible

    MouseArea { anchors.fill: parent }

    Rectangle {
        id: head
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 56
        color: Theme.surface
        border.color: Theme.line
        Text {
            anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
            text: lib.cn ? "素材库" : "Samples"
            font.pixelSize: Theme.titleSize - 2
            font.bold: true
            color: Theme.ink
        }
        CoreButton {
            anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
            widgetName: "sckclosebtn"
            icon: "close"
        }
    }
    Row {
        id: tabs
        anchors { left: parent.left; right: parent.right; top: head.bottom; margins: 12 }
        spacing: 8
        Tab {
            widgetName: "scktpbtn"
            label: lib.cn ? "图片" : "Pictures"
            current: !lib.showingGcode
        }
        Tab {
            widgetName: "sckgcbtn"
            label: "G-code"
            current: lib.showingGcode
        }
    }
    GridView {
        id: grid
        objectName: "sampleGrid"
        anchors { left: parent.left; right: parent.right; top: tabs.bottom; bottom: parent.bottom; margins: 12 }
        clip: true
        cellWidth: Math.floor(width / 4)
        cellHeight: cellWidth
        model: lib.list.entries
        delegate: Item {
            id: cell
            required property string modelData
            readonly property QtObject btn: W.get(modelData + "btn")
            readonly property QtObject img: W.get(modelData + "img")
            width: grid.cellWidth
            height: grid.cellHeight
            visible: !btn.exists || btn.visible
            Rectangle {
                objectName: "sample:" + cell.modelData
                anchors { fill: parent; margins: 5 }
                radius: 10
                color: Theme.surface
                border.color: tap.pressed ? Theme.accent : Theme.line
                border.width: tap.pressed ? 2 : 1
                CorePicture {
                    adapter: cell.img
                    pixelated: false
                    visible: cell.img.hasPicture
                    // Keep the sample's proportions inside the cell, above its name.
                    readonly property real room: Math.min(parent.width - 14, parent.height - 30)
                    readonly property real k: cell.img.hasPicture
                        ? room / Math.max(cell.img.pictureWidth, cell.img.pictureHeight) : 1
                    anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: 7 + (room - height) / 2 }
                    width: cell.img.pictureWidth * k
                    height: cell.img.pictureHeight * k
                }
                Icon {
                    anchors { horizontalCenter: parent.horizontalCenter; verticalCenter: parent.verticalCenter; verticalCenterOffset: -8 }
                    visible: !cell.img.hasPicture
                    width: 28
                    height: 28
                    kind: "gcode"
                    tone: Theme.muted
                }
                Text {
                    anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 4 }
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    text: cell.btn.text
                    color: Theme.muted
                    font.pixelSize: 11
                }
                MouseArea {
                    id: tap
                    anchors.fill: parent
                    onClicked: cell.btn.press()
                }
            }
        }
        Text {
            anchors.centerIn: parent
            visible: grid.count === 0
            text: lib.cn ? "没有素材" : "No samples packaged"
            color: Theme.muted
        }
    }

    component Tab: Rectangle {
        property string widgetName
        property string label
        property bool current
        readonly property QtObject w: W.get(widgetName)
        objectName: widgetName
        width: 110
        height: 34
        radius: 17
        color: current ? Theme.accent : Theme.surface
        border.color: current ? Theme.accent : Theme.line
        Text {
            anchors.centerIn: parent
            text: parent.label
            color: parent.current ? "white" : Theme.ink
            font.pixelSize: Theme.smallSize + 1
        }
        MouseArea {
            anchors.fill: parent
            onClicked: parent.w.press()
        }
    }
}
