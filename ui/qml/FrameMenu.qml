import QtQuick

// The frame panel: margins around the selected picture's content in
// millimetres, added blank or as a solid frame, or taken back.
Sheet {
    id: menu
    readonly property bool cn: W.language === 1
    panelName: "addkuangcd"
    title: cn ? "边框" : "Border"
    maxHeight: 400

    CoreField { width: parent.width; widgetName: "addkallnum"; label: menu.cn ? "四边" : "All sides"; unit: "mm" }
    CoreField { width: parent.width; widgetName: "addkupnum"; label: menu.cn ? "上" : "Top"; unit: "mm" }
    CoreField { width: parent.width; widgetName: "addkdownnum"; label: menu.cn ? "下" : "Bottom"; unit: "mm" }
    CoreField { width: parent.width; widgetName: "addkleftnum"; label: menu.cn ? "左" : "Left"; unit: "mm" }
    CoreField { width: parent.width; widgetName: "addkrightnum"; label: menu.cn ? "右" : "Right"; unit: "mm" }
    Item { width: 1; height: 6 }
    Row {
        width: parent.width
        spacing: 6
        CoreButton {
            width: (parent.width - 12) / 3
            widgetName: "caijiankuangbtn1"
            icon: "frame"
            label: menu.cn ? "实心边框" : "Solid frame"
            primary: true
        }
        CoreButton {
            width: (parent.width - 12) / 3
            widgetName: "caijiankuangbtn2"
            label: menu.cn ? "空白边距" : "Blank margin"
        }
        CoreButton {
            width: (parent.width - 12) / 3
            widgetName: "caijiankuangbtn0"
            label: menu.cn ? "去除" : "Remove"
        }
    }
}
