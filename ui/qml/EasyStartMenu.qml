import QtQuick

// The start menu in easy-start mode: one time slider, one power slider and
// the preview mode; repeats, fill and power are fixed by the core.
Sheet {
    id: menu
    readonly property bool cn: W.language === 1
    panelName: "estartcd"
    title: cn ? "简易雕刻" : "Easy start"
    maxHeight: 430

    JobButtons { width: parent.width; tag: "easy" }
    CoreLabel { widgetName: "speedtext2"; color: Theme.accent }
    CoreButton {
        width: parent.width
        widgetName: "pathviewbtn"
        objectName: "pathviewbtn:easy"
        icon: "preview"
        label: menu.cn ? "预览路径" : "Preview path"
    }
    CoreSlider {
        width: parent.width
        widgetName: "edktimeslider"
        textName: "edktimetext"
        label: menu.cn ? "雕刻时间 (毫秒)" : "Time per point (ms)"
        subName: "edktimesubbtn"
        addName: "edktimeaddbtn"
        stepSize: 0
    }
    CoreSlider {
        width: parent.width
        widgetName: "edklaserslider"
        textName: "edklasertext"
        label: menu.cn ? "功率 (%)" : "Power (%)"
        subName: "edklasersubbtn"
        addName: "edklaseraddbtn"
    }
    CoreButton {
        objectName: "dkcanshubtnEasy"
        width: parent.width
        widgetName: "dkcanshubtn"
        label: menu.cn ? "材料参数" : "Material presets"
    }
    PreviewModes { width: parent.width; widgetName: "epreviewcombox" }
    CoreToggle {
        width: parent.width
        widgetName: "easystartcheckbox"
        label: menu.cn ? "简易模式" : "Easy start"
    }
    CoreToggle {
        width: parent.width
        widgetName: "dkoversoundcheckbox"
        label: menu.cn ? "完成提示音" : "Sound when done"
    }
}
