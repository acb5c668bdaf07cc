import QtQuick

// The edit menu: what the selected item is set to, its rotation, mirrors,
// inversion and zoom, its size in millimetres, its tones, its place among
// the others, and removing items.
Sheet {
    id: menu
    readonly property bool cn: W.language === 1
    readonly property QtObject mirrorX: W.get("checkfilpx")
    readonly property QtObject mirrorY: W.get("checkfilpy")
    readonly property QtObject inverted: W.get("checkinver")
    panelName: "editcd"
    title: cn ? "编辑图片" : "Edit"
    maxHeight: 500

    // The selected item's settings; two rows are kept for them so that a
    // chip turning on or a longer value does not push the buttons down.
    Flow {
        objectName: "itemChips"
        width: parent.width
        height: Math.max(58, implicitHeight)
        spacing: 6
        Chip { caption: menu.cn ? "旋转" : "Rotation"; widgetName: "rotatetext" }
        Chip { caption: menu.cn ? "缩放" : "Zoom"; widgetName: "zoomtext" }
        Chip { caption: menu.cn ? "点数" : "Points"; widgetName: "nowpointtext" }
        Chip { caption: menu.cn ? "左右镜像" : "Mirrored ⇆"; shown: menu.mirrorX.exists && menu.mirrorX.visible }
        Chip { caption: menu.cn ? "上下镜像" : "Mirrored ⇅"; shown: menu.mirrorY.exists && menu.mirrorY.visible }
        Chip { caption: menu.cn ? "反色" : "Inverted"; shown: menu.inverted.exists && menu.inverted.visible }
    }
    Item { width: 1; height: 6 }
    Flow {
        width: parent.width
        spacing: 6
        CoreButton { widgetName: "rotatebtn"; icon: "rotate"; label: menu.cn ? "旋转" : "Rotate" }
        CoreButton { widgetName: "flipxbtn"; icon: "flipx"; label: menu.cn ? "左右" : "Mirror" }
        CoreButton { widgetName: "flipybtn"; icon: "flipy"; label: menu.cn ? "上下" : "Flip" }
        CoreButton { widgetName: "inverbtn"; icon: "invert"; label: menu.cn ? "反色" : "Invert" }
        CoreButton { widgetName: "zoombtn0"; icon: "zoomout"; toolTip: menu.cn ? "缩小" : "Smaller" }
        CoreButton { widgetName: "zoombtn1"; icon: "zoomone"; toolTip: menu.cn ? "原始大小" : "Original size" }
        CoreButton { widgetName: "zoombtn2"; icon: "zoomin"; toolTip: menu.cn ? "放大" : "Larger" }
    }

    SectionTitle { text: menu.cn ? "尺寸" : "Size" }
    CoreField {
        width: parent.width
        widgetName: "widthnum"
        label: menu.cn ? "宽度" : "Width"
        unit: "mm"
        subName: "zxzoomxsubbtn"
        addName: "zxzoomxaddbtn"
    }
    CoreField {
        width: parent.width
        widgetName: "heightnum"
        label: menu.cn ? "高度" : "Height"
        unit: "mm"
        subName: "zxzoomysubbtn"
        addName: "zxzoomyaddbtn"
    }
    CoreField {
        width: parent.width
        widgetName: "anglenum"
        label: menu.cn ? "角度" : "Angle"
        unit: "°"
    }
    CoreToggle {
        width: parent.width
        widgetName: "zoomblcheckbox"
        label: menu.cn ? "锁定比例" : "Keep proportions"
    }

    SectionTitle { text: menu.cn ? "色调" : "Tone" }
    CoreSlider {
        width: parent.width
        widgetName: "ldslider"
        textName: "ldtext"
        label: menu.cn ? "亮度" : "Brightness"
        subName: "ldresetbtn"
        subGlyph: "0"
        addName: "ldaddbtn"
        addGlyph: "+5"
    }
    CoreSlider {
        width: parent.width
        widgetName: "dbdslider"
        textName: "dbdtext"
        label: menu.cn ? "对比度" : "Contrast"
        subName: "dbdresetbtn"
        subGlyph: "0"
        addName: "dbdaddbtn"
        addGlyph: "+5"
    }
    CoreSlider {
        width: parent.width
        widgetName: "whiteslider"
        textName: "whitetext"
        label: menu.cn ? "去除浅色" : "Remove light tones"
        subName: "whiteresetbtn"
        subGlyph: "0"
        addName: "whiteaddbtn"
        addGlyph: "+5"
    }
    CoreDropdown {
        width: parent.width
        widgetName: "dithercombox"
        label: menu.cn ? "图片模式" : "Picture mode"
    }
    CoreToggle {
        width: parent.width
        widgetName: "lddbdbaicheckbox"
        label: menu.cn ? "背景也调整" : "Tone the background too"
    }

    SectionTitle { text: menu.cn ? "矢量" : "Vector" }
    // The selected picture's black and white outlines as a new drawing, and
    // the selected drawing saved as G-code.
    Flow {
        width: parent.width
        spacing: 6
        CoreButton { widgetName: "tracebtn"; icon: "gcode"; label: menu.cn ? "描出轮廓" : "Trace outline" }
        CoreButton { widgetName: "exportgcodebtn"; icon: "save"; label: menu.cn ? "导出G代码…" : "Export G-code…" }
    }
    CoreField {
        width: parent.width
        widgetName: "tracethresholdnum"
        label: menu.cn ? "描边阈值" : "Trace threshold"
    }
    CoreField {
        width: parent.width
        widgetName: "tracespecknum"
        label: menu.cn ? "最小斑点" : "Smallest speck kept"
        unit: "px"
    }
    CoreField {
        width: parent.width
        widgetName: "tracesmoothnum"
        label: menu.cn ? "拐角平滑" : "Corner smoothing"
        unit: "%"
    }

    SectionTitle { text: menu.cn ? "位置" : "Place" }
    // The place from the work area's top-left corner; the steps nudge by 0.1 mm.
    CoreField {
        width: parent.width
        widgetName: "posxnum"
        label: menu.cn ? "X (距左边)" : "X (from the left)"
        unit: "mm"
        subName: "nudgebtn.l"
        addName: "nudgebtn.r"
    }
    CoreField {
        width: parent.width
        widgetName: "posynum"
        label: menu.cn ? "Y (距上边)" : "Y (from the top)"
        unit: "mm"
        subName: "nudgebtn.u"
        addName: "nudgebtn.d"
    }
    SectionTitle { text: menu.cn ? "排列" : "Arrange" }
    Flow {
        width: parent.width
        spacing: 6
        CoreButton { widgetName: "copybtn"; icon: "copy"; label: menu.cn ? "复制" : "Copy" }
        CoreButton { widgetName: "uptpbtn"; icon: "top"; label: menu.cn ? "顶层" : "To top" }
        CoreButton { widgetName: "downtpbtn"; icon: "bottom"; label: menu.cn ? "底层" : "To bottom" }
        CoreButton { widgetName: "centertpbtn"; icon: "centre"; label: menu.cn ? "居中" : "Centre" }
        CoreButton { widgetName: "cropbtn"; icon: "crop"; label: menu.cn ? "裁剪" : "Crop" }
        CoreButton { widgetName: "hebingbtn"; icon: "merge"; label: menu.cn ? "合并" : "Merge" }
        CoreButton { widgetName: "erasebtn"; icon: "delete"; label: menu.cn ? "擦除" : "Erase" }
    }

    SectionTitle { text: menu.cn ? "删除" : "Delete" }
    Flow {
        width: parent.width
        spacing: 6
        CoreButton { widgetName: "deletbtn3"; icon: "delete"; danger: true; label: menu.cn ? "所选" : "Selected" }
        CoreButton { widgetName: "deletbtn1"; danger: true; label: menu.cn ? "全部图片" : "Pictures" }
        CoreButton { widgetName: "deletbtn2"; danger: true; label: menu.cn ? "全部G代码" : "G-code" }
        CoreButton { widgetName: "deletbtn0"; danger: true; label: menu.cn ? "全部" : "Everything" }
    }

    component Chip: Rectangle {
        property string caption
        property string widgetName
        property bool shown: true
        readonly property QtObject w: W.get(widgetName)
        readonly property bool hasValue: widgetName !== ""
        // A flag's chip keeps its room and is dimmed while off, so the
        // buttons below never move when it turns on.
        visible: !hasValue || (w.exists && w.visible && w.text !== "")
        opacity: shown ? 1 : 0.35
        width: chipText.implicitWidth + 16
        height: 26
        radius: 13
        color: hasValue ? "#edf0f3" : shown ? Theme.accentSoft : "#f1f3f5"
        Text {
            id: chipText
            objectName: parent.widgetName
            anchors.centerIn: parent
            text: parent.hasValue ? parent.caption + " " + parent.w.text : parent.caption
            color: parent.hasValue ? Theme.ink : parent.shown ? Theme.accent : Theme.muted
            font.pixelSize: Theme.smallSize
        }
    }
}
