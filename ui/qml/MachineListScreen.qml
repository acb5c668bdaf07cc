import QtQuick
import QtQuick.Controls.Basic

// The default screen: machines found, search state and the preferences.
Rectangle {
    id: screen
    color: Theme.background
    readonly property bool cn: W.language === 1
    readonly property QtObject list: W.get("clientbtnparent")
    readonly property QtObject findtext: W.get("findtext")
    readonly property QtObject findtstext: W.get("findtstext")

    Rectangle {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 64
        color: Theme.header
        Text {
            anchors { left: parent.left; leftMargin: 18; verticalCenter: parent.verticalCenter }
            text: "Orvex"
            color: "white"
            font.pixelSize: Theme.titleSize
            font.bold: true
        }
        Text {
            objectName: "machineListTitle"
            anchors {
                right: searchButton.visible ? searchButton.left : parent.right; rightMargin: 14
                verticalCenter: parent.verticalCenter
            }
            text: screen.cn ? "机器列表" : "Machines"
            color: "#c8d1dc"
            font.pixelSize: Theme.bodySize + 1
        }
        // Search again (clears the list).
        Rectangle {
            id: searchButton
            objectName: "searchButton"
            readonly property QtObject w: W.get("intfindbtn")
            anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
            width: 40
            height: 40
            radius: 20
            visible: w.exists && w.visible
            color: searchTap.pressed ? "#3a4654" : "transparent"
            border.color: "#56616e"
            Canvas {
                anchors.fill: parent
                onPaint: {
                    const c = getContext("2d")
                    c.reset()
                    c.strokeStyle = "white"
                    c.lineWidth = 2.5
                    c.lineCap = "round"
                    c.beginPath()
                    c.arc(width / 2, height / 2, width * 0.24, -0.4 * Math.PI, 1.5 * Math.PI * 0.95)
                    c.stroke()
                    c.fillStyle = "white"
                    c.beginPath()
                    const ax = width / 2 + width * 0.24 * Math.cos(-0.4 * Math.PI)
                    const ay = height / 2 + width * 0.24 * Math.sin(-0.4 * Math.PI)
                    c.moveTo(ax + 5, ay - 1)
                    c.lineTo(ax - 3, ay - 6)
                    c.lineTo(ax - 2, ay + 5)
                    c.closePath()
                    c.fill()
                }
            }
            MouseArea {
                id: searchTap
                anchors.fill: parent
                enabled: searchButton.w.enabled
                onClicked: searchButton.w.press()
            }
        }
    }

    Column {
        id: search
        anchors { left: parent.left; right: parent.right; top: header.bottom; margins: 14 }
        spacing: 6
        Text {
            objectName: "findtext"
            width: parent.width
            visible: screen.findtext.visible && text !== ""
            text: screen.findtext.text
            color: screen.findtext.color
            wrapMode: Text.Wrap
            font.pixelSize: Theme.bodySize
        }
        Text {
            objectName: "findtstext"
            width: parent.width
            visible: screen.findtstext.visible && text !== ""
            text: screen.findtstext.text
            color: Theme.muted
            wrapMode: Text.Wrap
            font.pixelSize: Theme.smallSize
        }
    }

    ListView {
        id: machines
        objectName: "machines"
        anchors {
            left: parent.left; right: parent.right; top: search.bottom; bottom: prefs.top
            leftMargin: 12; rightMargin: 12; topMargin: 10; bottomMargin: 10
        }
        clip: true
        spacing: 8
        visible: screen.list.visible
        model: screen.list.entries
        delegate: MachineEntry {
            required property string modelData
            width: machines.width
            prefix: modelData
        }
        Connections {
            target: screen.list
            function onScrollChanged() { machines.contentY = screen.list.scroll }
        }
        ScrollIndicator.vertical: ScrollIndicator {}

        Column {
            anchors.centerIn: parent
            width: parent.width - 40
            spacing: 10
            visible: machines.count === 0
            Picture {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 64
                height: 40
                source: "xinhao0"
                opacity: 0.5
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: screen.cn ? "还没有找到机器" : "No machine found yet"
                color: Theme.muted
            }
        }
    }

    Rectangle {
        id: prefs
        objectName: "preferences"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        // The machines keep most of a small window; the settings scroll.
        height: Math.min(prefColumn.implicitHeight + 24, screen.height * 0.62)
        color: Theme.surface
        border.color: Theme.line

        Flickable {
            id: prefScroll
            anchors { fill: parent; margins: 14 }
            contentHeight: prefColumn.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollIndicator.vertical: ScrollIndicator {}

            Column {
                id: prefColumn
                width: prefScroll.width
                spacing: 4
                Text {
                    text: screen.cn ? "设置" : "Settings"
                    font.pixelSize: Theme.bodySize
                    font.bold: true
                    color: Theme.ink
                    bottomPadding: 4
                }
                Item {
                    objectName: "languageRow"
                    width: parent.width
                    implicitHeight: 42
                    Text {
                        anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                        text: screen.cn ? "语言 (重新启动)" : "Language (restarts)"
                        color: Theme.ink
                    }
                    Row {
                        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                        spacing: 6
                        CoreButton {
                            objectName: "languageCn"
                            widgetName: "languagebtn1"
                            label: "中文"
                            implicitHeight: 34
                            primary: screen.cn
                        }
                        CoreButton {
                            objectName: "languageEn"
                            widgetName: "languagebtn2"
                            label: "English"
                            implicitHeight: 34
                            primary: !screen.cn
                        }
                    }
                }
                PrefDropdown {
                    objectName: "mrnetRow"
                    width: parent.width
                    widgetName: "mrnet"
                    label: screen.cn ? "默认网络" : "Default network"
                    labels: screen.cn ? ["上次使用", "WiFi", "低功耗蓝牙"] : ["Last used", "WiFi", "Bluetooth LE"]
                }
                PrefDropdown {
                    objectName: "autoconnectRow"
                    width: parent.width
                    widgetName: "autoconnect"
                    label: screen.cn ? "自动连接" : "Auto connect"
                    labels: screen.cn ? ["上次连接的机器", "第一个找到的", "不自动连接"]
                                      : ["Last connected", "First found", "Never"]
                }
                // Phone-only preferences: here on a phone, at the end under
                // their own heading on a desktop.
                Item {
                    id: phoneSlot
                    width: parent.width
                    height: phoneGroup.parent === phoneSlot ? phoneGroup.implicitHeight : 0
                }
                PrefToggle {
                    objectName: "findallipRow"
                    width: parent.width
                    widgetName: "findallip"
                    label: screen.cn ? "搜索所有IP地址" : "Search all IP addresses"
                }
                PrefInput {
                    objectName: "probeaddrsRow"
                    width: parent.width
                    widgetName: "probeaddrs"
                    wide: true
                    label: screen.cn ? "探测地址 (逗号分隔)" : "Probe addresses (comma separated)"
                    placeholder: "192.168.1.20, 10.0.0.5:3333"
                }
                Item {
                    id: desktopSlot
                    width: parent.width
                    height: phoneGroup.parent === desktopSlot ? phoneGroup.implicitHeight : 0
                }
                Column {
                    id: phoneGroup
                    objectName: "phonePreferences"
                    readonly property bool onPhone: Qt.platform.os === "android" || Qt.platform.os === "ios"
                    parent: onPhone ? phoneSlot : desktopSlot
                    width: parent ? parent.width : 0
                    spacing: 4
                    SectionTitle {
                        objectName: "phoneHeading"
                        visible: !phoneGroup.onPhone
                        text: screen.cn ? "手机" : "Phone"
                    }
                    PrefDropdown {
                        objectName: "autoscreenRow"
                        width: parent.width
                        widgetName: "autoscreen"
                        label: screen.cn ? "屏幕方向" : "Orientation"
                    }
                    PrefToggle {
                        objectName: "vibrationRow"
                        width: parent.width
                        widgetName: "vibration"
                        label: screen.cn ? "按键振动" : "Vibration"
                    }
                    PrefInput {
                        objectName: "vibrationtimeRow"
                        width: parent.width
                        widgetName: "vibrationtime"
                        label: screen.cn ? "振动时间 (毫秒)" : "Vibration time (ms)"
                    }
                }
                Flow {
                    objectName: "appButtons"
                    width: parent.width
                    spacing: 6
                    topPadding: 6
                    CoreButton { objectName: "tryButton"; widgetName: "shiyongbtn"; label: screen.cn ? "试用" : "Try"; implicitHeight: 36 }
                    CoreButton { objectName: "manualButton"; widgetName: "loadsmsbtn"; label: screen.cn ? "说明书" : "Manual"; implicitHeight: 36 }
                    CoreButton { objectName: "versionButton"; widgetName: "versionbtn"; label: screen.cn ? "版本" : "Version"; implicitHeight: 36 }
                    CoreButton { objectName: "fullScreenButton"; widgetName: "fullscreenbtn"; icon: "fullscreen"; label: screen.cn ? "全屏" : "Full screen"; implicitHeight: 36 }
                    CoreButton { objectName: "resetButton"; widgetName: "resAPPsettingbtn"; label: screen.cn ? "重置" : "Reset"; danger: true; implicitHeight: 36 }
                }
            }
        }
    }
}
