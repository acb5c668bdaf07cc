import QtQuick

// The open-picture menu (in its two forms, for one picture or many): where
// pictures come from, saving the work area's picture, project files, and
// what is done to new pictures.
Sheet {
    id: menu
    readonly property bool cn: W.language === 1
    title: cn ? "添加" : "Add"
    maxHeight: 480

    Flow {
        width: parent.width
        spacing: 6
        CoreButton {
            widgetName: "openpicbtn"
            objectName: "openpicbtn:" + menu.panelName
            icon: "picture"
            label: menu.cn ? "打开图片" : "Open picture"
            primary: true
            glyphColor: "white"
        }
        CoreButton {
            widgetName: "pickgcodebtn"
            objectName: "pickgcodebtn:" + menu.panelName
            icon: "gcode"
            label: menu.cn ? "打开G代码" : "Open G-code"
        }
        // An SVG drawing is engraved as its lines or as its filled picture,
        // chosen as it is opened.
        CoreButton {
            widgetName: "picksvgoutlinebtn"
            objectName: "picksvgoutlinebtn:" + menu.panelName
            icon: "gcode"
            label: menu.cn ? "打开SVG（轮廓）" : "Open SVG: Outline"
        }
        CoreButton {
            widgetName: "picksvgfillbtn"
            objectName: "picksvgfillbtn:" + menu.panelName
            icon: "picture"
            label: menu.cn ? "打开SVG（填充）" : "Open SVG: Fill"
        }
        CoreButton {
            widgetName: "savepicbtn"
            objectName: "savepicbtn:" + menu.panelName
            icon: "save"
            label: menu.cn ? "保存到相册" : "Save to album"
        }
        CoreButton {
            widgetName: "openprojectbtn"
            objectName: "openprojectbtn:" + menu.panelName
            icon: "folder"
            label: menu.cn ? "打开项目…" : "Open project…"
        }
        CoreButton {
            widgetName: "saveprojectbtn"
            objectName: "saveprojectbtn:" + menu.panelName
            icon: "save"
            label: menu.cn ? "保存项目…" : "Save project…"
        }
        CoreButton {
            widgetName: "saveprojectasbtn"
            objectName: "saveprojectasbtn:" + menu.panelName
            icon: "save"
            label: menu.cn ? "项目另存为…" : "Save project as…"
        }
    }
    Item { width: 1; height: 4 }
    CoreToggle {
        width: parent.width
        widgetName: "openpicisfoldercheckbox"
        label: menu.cn ? "从文件夹选择" : "Choose from files, not the gallery"
    }
    CoreToggle {
        width: parent.width
        widgetName: "singlepiccheckbox"
        label: menu.cn ? "单图模式" : "One picture at a time"
    }
    CoreToggle {
        width: parent.width
        widgetName: "zdjtpcheckbox"
        label: menu.cn ? "自动处理图片" : "Auto tone for pictures"
    }
    CoreToggle {
        width: parent.width
        widgetName: "zdjtextcheckbox"
        label: menu.cn ? "自动处理文字" : "Auto tone for text"
    }
    CoreDropdown {
        width: parent.width
        widgetName: "zdjdbdcombox"
        label: menu.cn ? "对比度" : "Contrast"
    }
    CoreDropdown {
        width: parent.width
        widgetName: "zdjwhitecombox"
        label: menu.cn ? "去除灰度" : "Grey removal"
    }
}
