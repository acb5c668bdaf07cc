import QtQuick
import QtQuick.Controls.Basic

// The machine's settings: three pages of its record, the data page with
// its factory and usage records, and the buttons that save for now, save
// for good or close. Every field, label and page is the core's.
Rectangle {
    id: panel
    readonly property bool cn: W.language === 1
    readonly property QtObject csf: W.get("csf")
    readonly property var pages: [
        { page: W.get("setting1go"), bar: W.get("setting1bar"), list: W.get("setting1list") },
        { page: W.get("setting2go"), bar: W.get("setting2bar"), list: W.get("setting2list") },
        { page: W.get("setting3go"), bar: W.get("setting3bar"), list: W.get("setting3list") }
    ]
    readonly property QtObject dataPage: W.get("datago")
    readonly property var dataLabels: [
        "modellabel", "idlabel", "scdaylabel", "colorlabel", "power100label", "xclabel", "yclabel", "xllabel",
        "xrlabel", "yulabel", "ydlabel", "advconverlabel", "reconverlabel", "bootcountlabel", "startuptimelabel",
        "dktimelabel", "laserontimelabel", "cdtimelabel", "xystplabel", "dkcountlabel", "previewcountlabel",
        "btncountlabel", "savecountlabel", "elxcountlabel", "esdcountlabel", "laseroncountlabel"
    ]
    color: Theme.background
    visible: csf.exists && csf.visible

    MouseArea { anchors.fill: parent }

    Text {
        id: heading
        anchors { left: parent.left; top: parent.top; leftMargin: 16; topMargin: 14 }
        text: panel.cn ? "机器设置" : "Machine settings"
        font.pixelSize: Theme.bodySize + 2
        font.bold: true
        color: Theme.ink
    }

    Row {
        id: tabs
        anchors { left: parent.left; right: parent.right; top: heading.bottom; margins: 12 }
        spacing: 6
        CoreButton { widgetName: "setting1btn"; label: panel.cn ? "网络" : "Network"; primary: panel.pages[0].page.visible }
        CoreButton { widgetName: "setting2btn"; label: panel.cn ? "速度" : "Speed"; primary: panel.pages[1].page.visible }
        CoreButton { widgetName: "setting3btn"; label: panel.cn ? "机器" : "Machine"; primary: panel.pages[2].page.visible }
        CoreButton { widgetName: "databtn"; label: panel.cn ? "数据" : "Data"; primary: panel.dataPage.visible }
    }

    Repeater {
        model: 3
        delegate: Flickable {
            id: flick
            required property int index
            readonly property var page: panel.pages[index]
            objectName: "settingPage" + (index + 1)
            anchors { left: panel.left; right: panel.right; top: tabs.bottom; bottom: buttons.top; margins: 14 }
            visible: page.page.exists && page.page.visible
            contentHeight: column.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Connections {
                target: flick.page.bar
                function onValueChanged() { if (flick.page.bar.value === 1) flick.contentY = 0 }
            }
            Column {
                id: column
                width: flick.width
                spacing: 2
                Loader {
                    width: parent.width
                    active: flick.index === 0
                    sourceComponent: CoreToggle {
                        widgetName: "showsecretsc"
                        label: panel.cn ? "显示密码和访问码" : "Show passwords and access code"
                    }
                }
                // Each page's own buttons exist on that page only.
                Loader {
                    width: parent.width
                    active: flick.index === 1
                    sourceComponent: Flow {
                        spacing: 6
                        SectionTitle { width: parent.width; text: panel.cn ? "速度预设" : "Speed presets" }
                        CoreButton { widgetName: "fastsetsp1btn"; label: "1350" }
                        CoreButton { widgetName: "fastsetsp2btn"; label: "2200" }
                        CoreButton { widgetName: "fastsetsp3btn"; label: "3000" }
                        CoreButton { widgetName: "fastsetsp4btn"; label: "3500" }
                    }
                }
                Loader {
                    width: parent.width
                    active: flick.index === 2
                    sourceComponent: Flow {
                        spacing: 6
                        SectionTitle { width: parent.width; text: panel.cn ? "机器操作" : "Machine actions" }
                        CoreButton { widgetName: "deletelxsdbtn"; label: panel.cn ? "删除离线文件" : "Delete offline file" }
                        CoreButton { widgetName: "restbtn"; label: panel.cn ? "恢复出厂设置" : "Factory settings"; danger: true }
                    }
                }
                Repeater {
                    model: flick.page.list.entries
                    delegate: SettingRow { required property string modelData; widgetName: modelData; width: column.width }
                }
            }
        }
    }

    Flickable {
        id: dataFlick
        objectName: "dataPage"
        anchors { left: panel.left; right: panel.right; top: tabs.bottom; bottom: buttons.top; margins: 14 }
        visible: panel.dataPage.exists && panel.dataPage.visible
        contentHeight: dataColumn.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Connections {
            target: W.get("databar")
            function onValueChanged() { if (W.get("databar").value === 1) dataFlick.contentY = 0 }
        }
        Column {
            id: dataColumn
            width: dataFlick.width
            spacing: 6
            Repeater {
                model: panel.dataLabels
                delegate: Text {
                    required property string modelData
                    objectName: modelData
                    width: dataColumn.width
                    text: W.get(modelData).text
                    wrapMode: Text.Wrap
                    color: Theme.ink
                    font.pixelSize: Theme.smallSize + 1
                }
            }
            Row {
                spacing: 10
                CoreButton { widgetName: "checkvbtn"; label: panel.cn ? "检查电池电压" : "Check battery voltage" }
                Text {
                    objectName: "checkvtext"
                    anchors.verticalCenter: parent.verticalCenter
                    text: W.get("checkvtext").text
                    color: Theme.ink
                }
            }
        }
    }

    Row {
        id: buttons
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 16 }
        spacing: 10
        CoreButton { widgetName: "csfcancel"; label: panel.cn ? "取消" : "Cancel"; implicitWidth: 100 }
        CoreButton { widgetName: "csframbtn"; label: panel.cn ? "临时保存" : "Save for now"; implicitWidth: 120 }
        CoreButton { widgetName: "csfsdbtn"; label: panel.cn ? "永久保存" : "Save for good"; primary: true; implicitWidth: 120 }
    }
}
