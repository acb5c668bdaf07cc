import QtQuick

// The start menu: the job's parameters for pictures and G-code, the preview
// mode, the mode switches and the ways to start a job.
Sheet {
    id: menu
    readonly property bool cn: W.language === 1
    panelName: "startcd"
    title: cn ? "开始雕刻" : "Engrave"
    maxHeight: 470

    JobButtons { width: parent.width; tag: "start" }
    CoreLabel { widgetName: "speedtext2"; color: Theme.accent }
    CoreButton {
        width: parent.width
        widgetName: "pathviewbtn"
        objectName: "pathviewbtn:start"
        icon: "preview"
        label: menu.cn ? "预览路径" : "Preview path"
    }
    // The job's point count, named so it is not a bare number.
    Text {
        objectName: "pointsCount"
        readonly property QtObject points: W.get("pointstext")
        visible: points.exists && points.visible && points.text !== ""
        text: (menu.cn ? "雕刻点数: " : "Points to engrave: ") + points.text
        color: Theme.muted
        font.pixelSize: Theme.smallSize
    }

    CoreButton {
        width: parent.width
        widgetName: "dkcanshubtn"
        label: menu.cn ? "材料参数" : "Material presets"
    }
    SectionTitle { text: menu.cn ? "图片" : "Pictures" }
    CoreField {
        width: parent.width
        widgetName: "dktimenum"
        label: menu.cn ? "雕刻时间" : "Time per point"
        unit: "ms"
        subName: "dktimesubbtn"
        addName: "dktimeaddbtn"
    }
    CoreField {
        width: parent.width
        widgetName: "dklaserAnum"
        label: menu.cn ? "功率" : "Power"
        unit: "%"
        extraName: "dklaserbtn"
        extraLabel: "100%"
    }
    CoreField {
        width: parent.width
        widgetName: "dkcinum"
        label: menu.cn ? "重复次数" : "Repeats"
        unit: "×"
        extraName: "dkcibtn"
        extraLabel: "1 ⇄"
    }
    CoreDropdown {
        width: parent.width
        widgetName: "fscombox"
        label: menu.cn ? "填充方式" : "Fill"
        labels: menu.cn ? ["省时", "往返行", "单向行"] : ["Time-saving", "Back and forth", "One direction"]
    }

    SectionTitle { text: "G-code" }
    CoreField {
        width: parent.width
        widgetName: "cuttimenum"
        label: menu.cn ? "切割时间" : "Time per point"
        unit: "ms"
        subName: "cuttimesubbtn"
        addName: "cuttimeaddbtn"
    }
    CoreField {
        width: parent.width
        widgetName: "cutlaserAnum"
        label: menu.cn ? "功率" : "Power"
        unit: "%"
        extraName: "cutlaserbtn"
        extraLabel: "100%"
    }
    CoreField {
        width: parent.width
        widgetName: "cutcinum"
        label: menu.cn ? "重复次数" : "Repeats"
        unit: "×"
        extraName: "cutcibtn"
        extraLabel: "1 ⇄"
    }

    SectionTitle { text: menu.cn ? "预览与模式" : "Preview and modes" }
    PreviewModes { width: parent.width; widgetName: "previewcombox" }
    CoreToggle {
        width: parent.width
        widgetName: "easystartcheckbox"
        label: menu.cn ? "简易模式" : "Easy start"
    }
    CoreToggle {
        width: parent.width
        widgetName: "jdzbcheckbox"
        label: menu.cn ? "绝对坐标" : "Absolute coordinates"
    }
    CoreToggle {
        width: parent.width
        widgetName: "dkoversoundcheckbox"
        label: menu.cn ? "完成提示音" : "Sound when done"
    }
}
