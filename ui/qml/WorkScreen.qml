import QtQuick
import QtQuick.Controls.Basic

// The work screen while a machine is selected: the status area, the work
// area with its view zoom, the job bar, the toolbar and its menus.
Rectangle {
    id: work
    color: Theme.background
    readonly property bool cn: W.language === 1
    readonly property QtObject zoom: W.get("viewslider")
    // A wide or landscape window: the work area takes the free space on the
    // left and the menus sit in a side pane beside it, never over it.
    readonly property bool twoPane: width >= 1024 || width > height * 1.2
    readonly property real sideWidth: twoPane ? Math.max(280, Math.min(420, width * 0.34)) : width
    readonly property real paneWidth: twoPane ? width - sideWidth - 6 : width

    StatusArea {
        id: status
        objectName: "statusArea"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: implicitHeight
    }

    // Square, as the machine's range is; as large as the room allows.
    WorkArea {
        id: area
        objectName: "workArea"
        anchors { top: status.bottom; topMargin: 8 }
        x: work.twoPane ? 8 : (parent.width - width) / 2
        readonly property real room: toolbar.y - status.height - viewRow.height - jobBar.height - 28
        width: work.twoPane ? work.paneWidth - 16
                            : Math.max(120, Math.min(parent.width - 16, room))
        height: work.twoPane ? Math.max(80, room) : width
    }

    // The size of the job and the view's zoom.
    Item {
        id: viewRow
        anchors { left: area.left; right: area.right; top: area.bottom; topMargin: 4 }
        height: 38
        Column {
            id: sizeColumn
            anchors { left: parent.left; verticalCenter: parent.verticalCenter }
            spacing: 1
            Row {
                spacing: 4
                CoreLabel { widgetName: "maxxtext"; color: Theme.ink; font.bold: true }
                Text {
                    visible: W.get("maxxtext").text !== ""
                    text: "×"
                    color: Theme.muted
                    font.pixelSize: Theme.smallSize
                }
                CoreLabel { widgetName: "maxytext"; color: Theme.ink; font.bold: true }
                Text {
                    visible: W.get("maxxtext").text !== ""
                    text: "mm"
                    color: Theme.muted
                    font.pixelSize: Theme.smallSize
                }
            }
            Text {
                objectName: "itemCount"
                readonly property QtObject count: W.get("tpcount")
                // Its line is kept while empty, so the size above stays put.
                opacity: count.exists && count.text !== "" ? 1 : 0
                text: (work.cn ? "图片数: " : "Items: ") + count.text
                color: Theme.muted
                font.pixelSize: 11
            }
        }
        Row {
            id: zoomRow
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            spacing: 4
            // What the size text leaves: the slider gives way first, then the icons.
            readonly property real room: viewRow.width - sizeColumn.width - 12
            readonly property bool icons: room >= 60 + 2 * 22 + 48
            Icon { visible: zoomRow.icons; anchors.verticalCenter: parent.verticalCenter; width: 18; height: 18; kind: "zoomout"; tone: Theme.muted }
            Slider {
                id: zoomSlider
                objectName: "viewslider"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(40, Math.min(130, zoomRow.room - 48 - (zoomRow.icons ? 2 * 22 : 0) - 4))
                height: 28
                visible: work.zoom.exists
                from: work.zoom.maximum !== 1 ? work.zoom.minimum : 0.5
                to: work.zoom.maximum !== 1 ? work.zoom.maximum : 4
                value: work.zoom.value !== undefined ? work.zoom.value : 1
                onMoved: work.zoom.setValue(value)
                background: Rectangle {
                    x: zoomSlider.leftPadding
                    y: zoomSlider.topPadding + zoomSlider.availableHeight / 2 - 2
                    width: zoomSlider.availableWidth
                    height: 4
                    radius: 2
                    color: Theme.line
                }
                handle: Rectangle {
                    x: zoomSlider.leftPadding + zoomSlider.visualPosition * (zoomSlider.availableWidth - width)
                    y: zoomSlider.topPadding + zoomSlider.availableHeight / 2 - height / 2
                    width: 18
                    height: 18
                    radius: 9
                    color: "white"
                    border.color: Theme.muted
                    border.width: 2
                }
            }
            Icon { visible: zoomRow.icons; anchors.verticalCenter: parent.verticalCenter; width: 18; height: 18; kind: "zoomin"; tone: Theme.muted }
            CoreButton {
                anchors.verticalCenter: parent.verticalCenter
                widgetName: "viewbtn"
                label: "1:1"
                implicitHeight: 30
            }
        }
    }

    // Job control that is wanted while a job runs.
    Row {
        id: jobBar
        objectName: "jobBar"
        anchors { left: area.left; right: area.right; top: viewRow.bottom; topMargin: 4 }
        height: 44
        spacing: 6
        readonly property real cell: (width - 2 * spacing) / 3
        CoreButton { width: jobBar.cell; implicitHeight: 42; widgetName: "previewbtn"; icon: "preview"; label: work.cn ? "预览" : "Preview"; toolTip: work.cn ? "让机器沿外框预览" : "Let the machine trace the job's frame" }
        // Resume while the machine holds a paused job (the core names it).
        CoreButton {
            readonly property QtObject kind: W.get("pausebtnicon")
            width: jobBar.cell; implicitHeight: 42; widgetName: "pausebtn"
            icon: kind.text !== "" ? kind.text : "pause"
            label: w.text !== "" ? w.text : (work.cn ? "暂停" : "Pause")
            toolTip: icon === "start" ? (work.cn ? "继续暂停的雕刻" : "Resume the paused job")
                                      : (work.cn ? "暂停雕刻" : "Pause the job")
        }
        CoreButton { width: jobBar.cell; implicitHeight: 42; widgetName: "stopbtn"; icon: "stop"; label: work.cn ? "停止" : "Stop"; danger: true; toolTip: work.cn ? "停止雕刻" : "Stop the job" }
    }

    Rectangle {
        id: toolbar
        objectName: "toolbar"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 64
        color: Theme.surface
        border.color: Theme.line
        Row {
            anchors.centerIn: parent
            spacing: 1
            readonly property real cell: (toolbar.width - 12) / 7
            ToolButton { widgetName: "openpiccdbtn"; icon: "picture"; label: work.cn ? "图片" : "Picture"; open: W.get("openpiccd").visible || W.get("eopenpiccd").visible }
            ToolButton { widgetName: "sckbtn"; icon: "samples"; label: work.cn ? "素材" : "Samples"; open: W.get("sckoj").visible }
            ToolButton { widgetName: "sctextbtn"; icon: "text"; label: work.cn ? "文字" : "Text" }
            ToolButton { widgetName: "editcdbtn"; icon: "edit"; label: work.cn ? "编辑" : "Edit"; open: W.get("editcd").visible }
            ToolButton { widgetName: "addkuangbtn"; icon: "frame"; label: work.cn ? "边框" : "Border"; open: W.get("addkuangcd").visible }
            ToolButton { widgetName: "mycdbtn"; icon: "more"; label: work.cn ? "更多" : "More"; open: W.get("mycd").visible }
            ToolButton {
                widgetName: "startcdbtn"
                icon: "start"
                label: work.cn ? "雕刻" : "Engrave"
                primary: true
                open: W.get("startcd").visible || W.get("estartcd").visible
            }
        }
    }

    // The menus rise above the toolbar, one at a time.
    Item {
        id: menus
        anchors { left: work.twoPane ? area.right : parent.left; right: parent.right; bottom: toolbar.top; top: status.bottom; margins: 6 }
        OpenMenu { panelName: "openpiccd"; width: parent.width; anchors.bottom: parent.bottom }
        OpenMenu { panelName: "eopenpiccd"; width: parent.width; anchors.bottom: parent.bottom }
        StartMenu { width: parent.width; anchors.bottom: parent.bottom; maxHeight: menus.height }
        EasyStartMenu { width: parent.width; anchors.bottom: parent.bottom; maxHeight: menus.height }
        // Beside the work area the menu may take the pane's height; over it, it leaves some in sight.
        EditMenu { width: parent.width; anchors.bottom: parent.bottom; maxHeight: menus.height * (work.twoPane ? 1 : 0.72) }
        FrameMenu { width: parent.width; anchors.bottom: parent.bottom }
        MoreMenu { width: parent.width; anchors.bottom: parent.bottom }
    }

    SampleLibrary {
        objectName: "sampleLibrary"
        anchors { left: work.twoPane ? area.right : parent.left; right: parent.right; top: status.bottom; bottom: parent.bottom }
    }

    WorkKeys {
        objectName: "workKeys"
        // Not while a dialog asks something.
        active: work.visible && !(W.get("msgbox").exists && W.get("msgbox").visible)
    }

    component ToolButton: CoreButton {
        property bool open: false
        stacked: true
        width: (toolbar.width - 12) / 7
        implicitHeight: 54
        color: primary ? (down ? "#c2410c" : Theme.accent) : open ? Theme.accentSoft : (down ? "#edf0f3" : "transparent")
        glyphColor: primary ? "white" : open ? Theme.accent : Theme.ink
    }
}
