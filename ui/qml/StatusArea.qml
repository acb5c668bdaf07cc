import QtQuick
import QtQuick.Controls.Basic

// The work screen's head: the back arrow and the connected machine's state,
// progress, clock, signal, power, battery and temperature, then a strip of
// the link's details. Every value is a core widget.
Rectangle {
    id: area
    readonly property bool cn: W.language === 1
    readonly property QtObject backimg: W.get("backbtnimg")
    readonly property QtObject backbtn: W.get("backbtn")
    readonly property QtObject state: W.get("nowztpic")
    readonly property QtObject progress: W.get("nowbfblabel")
    readonly property QtObject clock: W.get("nowtimelabel")
    readonly property QtObject signal: W.get("nowxinhaopic")
    readonly property QtObject power: W.get("nowdianyapic")
    readonly property QtObject speedPanel: W.get("speedoj")
    readonly property QtObject headText: W.get("nowheadtext")
    readonly property QtObject clockCaption: W.get("nowclockcaption")
    // Last values of a machine that no longer answers are greyed and marked.
    readonly property bool stale: W.get("readoutsstale").exists && W.get("readoutsstale").visible
    // The progress label's number, for the bar under the head.
    readonly property real fraction: {
        const v = parseFloat(progress.text)
        return isNaN(v) ? 0 : Math.max(0, Math.min(1, v / 100))
    }
    // The speed strip's room is kept while it is empty, so nothing below moves.
    implicitHeight: head.height + strip.height + speed.height
    color: Theme.surface

    Item {
        id: head
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 60

        Picture {
            id: back
            objectName: "backArrow"
            anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
            width: 40
            height: 40
            visible: area.backimg.visible
            source: area.backimg.source
            MouseArea {
                anchors.fill: parent
                anchors.margins: -4
                // The core's back button when it has one, else the back key.
                // On the work screen it asks before a connected machine is left.
                onClicked: area.backbtn.exists ? area.backbtn.press()
                         : W.get("leaveworkbtn").exists ? W.get("leaveworkbtn").press() : W.requestBack()
            }
        }
        Picture {
            id: stateIcon
            objectName: "stateIcon"
            anchors { left: back.right; leftMargin: 12; verticalCenter: parent.verticalCenter }
            width: 30
            height: 30
            visible: area.state.exists && area.state.visible && area.state.source !== ""
            source: area.state.source
        }
        Column {
            anchors {
                left: stateIcon.visible ? stateIcon.right : back.right; leftMargin: 10
                verticalCenter: parent.verticalCenter
            }
            spacing: 1
            Text {
                objectName: "progressText"
                // The progress during a job, else what the machine is doing.
                text: area.headText.exists && area.headText.text !== "" ? area.headText.text
                      : area.progress.text !== "" ? area.progress.text : "—"
                color: Theme.ink
                font.pixelSize: Theme.titleSize - 2
                font.bold: true
            }
            Row {
                spacing: 4
                Text {
                    objectName: "clockCaption"
                    text: area.clockCaption.exists ? area.clockCaption.text : ""
                    visible: text !== "" && clockText.visible
                    color: Theme.muted
                    font.pixelSize: Theme.smallSize
                }
                Text {
                    id: clockText
                    objectName: "clockText"
                    text: area.clock.text
                    visible: text !== ""
                    color: Theme.muted
                    font.pixelSize: Theme.smallSize
                }
            }
        }
        Column {
            objectName: "machineReadouts"
            anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
            opacity: area.stale ? 0.45 : 1
            spacing: 5
            Row {
                anchors.right: parent.right
                spacing: 8
                Picture {
                    objectName: "signalBars"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 26
                    height: 17
                    visible: area.signal.exists && area.signal.visible && area.signal.source !== ""
                    source: area.signal.source
                }
                Picture {
                    objectName: "powerIcon"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 30
                    height: 17
                    visible: area.power.exists && area.power.visible && area.power.source !== ""
                    source: area.power.source
                }
                CoreLabel {
                    widgetName: "nowdianlianglabel"
                    toolTip: area.cn ? "电池电量 (或充电时的电池电压)" : "Battery charge (or its voltage while charging)"
                    anchors.verticalCenter: parent.verticalCenter
                    font.pixelSize: Theme.smallSize
                }
            }
            CoreLabel {
                anchors.right: parent.right
                widgetName: "nowwendulabel"
                toolTip: area.cn ? "机器温度" : "Machine temperature"
            }
        }
    }

    // Progress as a bar along the head's lower edge.
    Rectangle {
        anchors { left: parent.left; bottom: head.bottom }
        height: 3
        width: parent.width * area.fraction
        color: Theme.accent
        visible: area.fraction > 0
    }

    Rectangle {
        id: strip
        anchors { left: parent.left; right: parent.right; top: head.bottom }
        height: 24
        color: "#f6f7f9"
        border.color: Theme.line
        Row {
            anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
            spacing: 10
            Text {
                objectName: "staleMarker"
                visible: area.stale
                text: area.cn ? "⚠ 非实时" : "⚠ Not live"
                color: Theme.offline
                font.pixelSize: Theme.smallSize
                font.bold: true
            }
            CoreLabel { widgetName: "nowmachinetext"; color: Theme.ink; font.bold: true; toolTip: area.cn ? "连接的机器" : "The connected machine" }
            CoreLabel { widgetName: "nettext"; color: Theme.ink; font.bold: true; toolTip: area.cn ? "连接方式" : "How the machine is connected" }
            CoreLabel {
                widgetName: "netstatetext"; color: Theme.muted
                toolTip: area.cn ? "机器的网络模式: WIFI1/WIFI2 连接路由器 (H 高, L 低功率), AP 机器自己的热点"
                                 : "The machine's network mode: WIFI1/WIFI2 on a router (H high, L low power), AP its own access point"
            }
            CoreLabel { widgetName: "versiontext"; color: Theme.muted; toolTip: area.cn ? "固件版本" : "Firmware version" }
            CoreLabel { widgetName: "inputvtext"; color: Theme.muted; toolTip: area.cn ? "输入电压" : "Input voltage" }
            CoreLabel { widgetName: "batvtext"; color: Theme.muted; toolTip: area.cn ? "电池电压" : "Battery voltage" }
        }
        Row {
            anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
            spacing: 4
            Text { text: "↻"; color: Theme.muted; font.pixelSize: Theme.smallSize }
            CoreLabel { widgetName: "resendtext"; color: Theme.muted; toolTip: area.cn ? "重发次数 (本程序)" : "Requests sent again (by this app)" }
            Text { text: "  ✕"; color: Theme.muted; font.pixelSize: Theme.smallSize }
            CoreLabel { widgetName: "failtext"; color: Theme.muted; toolTip: area.cn ? "放弃的请求 (本程序)" : "Requests given up (by this app)" }
        }
    }

    Rectangle {
        id: speed
        objectName: "speedPanel"
        readonly property bool live: area.speedPanel.exists && area.speedPanel.visible
        anchors { left: parent.left; right: parent.right; top: strip.bottom }
        height: 24
        color: live ? Theme.accentSoft : Theme.surface
        CoreLabel {
            widgetName: "speedtext"
            visible: speed.live
            anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
            color: Theme.accent
        }
        // The machine's state in words, always in the same place.
        CoreLabel {
            widgetName: "jobstatetext"
            anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
            color: speed.live ? Theme.accent : Theme.muted
            font.bold: true
        }
    }
}
