import QtQuick

// The "more" menu: the machine's own commands (shut down, restart, battery,
// fan, centre calibration, laser pointer) and its settings.
Sheet {
    id: menu
    readonly property bool cn: W.language === 1
    readonly property QtObject restartPlace: W.get("restartbtnoj")
    readonly property QtObject batteryPlace: W.get("batnobtnoj")
    readonly property QtObject fanPlace: W.get("fanbtnoj")
    panelName: "mycd"
    title: cn ? "更多" : "More"
    maxHeight: 380

    SectionTitle { text: menu.cn ? "机器" : "Machine"; visible: machine.implicitHeight > 0 }
    Flow {
        id: machine
        width: parent.width
        spacing: 6
        CoreButton { widgetName: "shutdownbtn"; icon: "power"; label: menu.cn ? "关机" : "Shut down"; danger: true }
        CoreButton {
            widgetName: "restartbtn"
            icon: "rotate"
            label: menu.cn ? "重启" : "Restart"
            visible: w.exists && w.visible && (!menu.restartPlace.exists || menu.restartPlace.visible)
        }
        CoreButton {
            widgetName: "batnobtn"
            label: menu.cn ? "电池开关" : "Battery"
            visible: w.exists && w.visible && (!menu.batteryPlace.exists || menu.batteryPlace.visible)
        }
        CoreButton {
            widgetName: "fanbtn"
            icon: "fan"
            label: menu.cn ? "风扇" : "Fan"
            visible: w.exists && w.visible && (!menu.fanPlace.exists || menu.fanPlace.visible)
        }
        CoreButton { widgetName: "findbtn"; icon: "centre"; label: menu.cn ? "校准中心点" : "Calibrate centre" }
        CoreButton { widgetName: "settingbtn"; icon: "settings"; label: menu.cn ? "机器设置" : "Settings" }
    }
    SectionTitle { text: menu.cn ? "激光指示" : "Laser pointer"; visible: pointer.implicitHeight > 0 }
    Flow {
        id: pointer
        width: parent.width
        spacing: 6
        CoreButton { widgetName: "lasercbtn"; label: menu.cn ? "关闭" : "Off" }
        CoreButton { widgetName: "laserrbtn"; icon: "laser"; label: menu.cn ? "弱光" : "Weak" }
        CoreButton { widgetName: "laserzbtn"; icon: "laser"; label: menu.cn ? "中光" : "Medium" }
        CoreButton { widgetName: "laserqbtn"; icon: "laser"; label: menu.cn ? "强光" : "Strong" }
    }
    SectionTitle { text: menu.cn ? "应用" : "App"; visible: app.implicitHeight > 0 }
    Flow {
        id: app
        width: parent.width
        spacing: 6
        CoreButton { widgetName: "fullscreenbtn"; icon: "fullscreen"; label: menu.cn ? "全屏" : "Full screen" }
    }
    NotchSettings { width: parent.width }
    CoreToggle {
        width: parent.width
        widgetName: "dkoversoundcheckbox"
        label: menu.cn ? "完成提示音" : "Sound when done"
    }
}
