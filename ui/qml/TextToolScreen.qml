import QtQuick
import QtQuick.Controls.Basic
import OrvexCore

// The text tool: the white canvas shows the picture the core's text
// renderer drew, at one canvas pixel per unit, so what is engraved is what
// is seen. The typed text and the controls sit on top; they hide while the
// core captures the canvas.
Rectangle {
    id: tool
    readonly property bool cn: W.language === 1
    readonly property QtObject canva: W.get("sctextbox")
    readonly property QtObject controls: W.get("sctextboxui")
    readonly property QtObject box: W.get("textboxoj")
    readonly property QtObject tram: W.get("texttram")
    readonly property QtObject input: W.get("inputfield")
    color: "white"
    visible: canva.exists && canva.visible

    function report() { if (width > 0 && height > 0) Tools.textScreen(Math.round(width), Math.round(height)) }
    onWidthChanged: report()
    onHeightChanged: report()
    Component.onCompleted: report()

    MouseArea { anchors.fill: parent }

    CorePicture {
        objectName: "textCanvasPicture"
        x: tool.tram.x
        y: tool.tram.y
        width: tool.tram.width
        height: tool.tram.height
        adapter: W.get("textimg")
        pixelated: true
    }
    // The text box's frame.
    Rectangle {
        visible: tool.box.visible && tool.controls.visible
        x: tool.tram.x - 6
        y: tool.tram.y - 6
        width: tool.tram.width + 12
        height: Math.max(tool.tram.height, 40) + 12
        color: "transparent"
        radius: 6
        border.color: Theme.line
    }

    // The typed text.
    Rectangle {
        visible: tool.controls.visible
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
        height: 130
        radius: 10
        color: Theme.surface
        border.color: entry.activeFocus ? Theme.accent : Theme.line
        ScrollView {
            anchors.fill: parent
            anchors.margins: 6
            TextArea {
                id: entry
                objectName: "inputfield"
                placeholderText: tool.cn ? "输入文字" : "Type the text"
                wrapMode: TextEdit.Wrap
                font.pixelSize: Theme.bodySize
                onTextChanged: if (text !== tool.input.text) tool.input.setText(text)
                Component.onCompleted: text = tool.input.text
                background: null
            }
        }
        Connections {
            target: tool.input
            function onTextChanged() { if (entry.text !== tool.input.text) entry.text = tool.input.text }
        }
    }

    // The controls along the bottom.
    Rectangle {
        visible: tool.controls.visible
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: Math.min(parent.height * 0.55, panel.implicitHeight + 24)
        color: "#f4f6f8"
        border.color: Theme.line
        Flickable {
            anchors.fill: parent
            anchors.margins: 12
            contentHeight: panel.implicitHeight
            clip: true
            Column {
                id: panel
                width: parent.width
                spacing: 2
                CoreDropdown { width: parent.width; widgetName: "fontindex"; label: tool.cn ? "字体" : "Typeface" }
                CoreField {
                    width: parent.width; widgetName: "fontsize"; label: tool.cn ? "字号" : "Size"
                    subName: "fontsizesubbtn"; addName: "fontsizeaddbtn"
                }
                CoreField {
                    width: parent.width; widgetName: "fontspacingx"; label: tool.cn ? "字间距" : "Letter spacing"
                    subName: "fontspacingxsubbtn"; addName: "fontspacingxaddbtn"
                }
                CoreField {
                    width: parent.width; widgetName: "fontspacingy"; label: tool.cn ? "行间距" : "Line spacing"
                    subName: "fontspacingysubbtn"; addName: "fontspacingyaddbtn"
                }
                Row {
                    width: parent.width
                    CoreToggle { width: parent.width / 2; widgetName: "fontbold"; label: tool.cn ? "粗体" : "Bold" }
                    CoreToggle { width: parent.width / 2; widgetName: "fontitalic"; label: tool.cn ? "斜体" : "Italic" }
                }
                CoreDropdown { width: parent.width; widgetName: "fontloukong"; label: tool.cn ? "镂空" : "Outline" }
                CoreDropdown { width: parent.width; widgetName: "fontduiqi"; label: tool.cn ? "对齐" : "Alignment" }
                CoreToggle {
                    width: parent.width; widgetName: "zdjtextcheckbox"
                    label: tool.cn ? "自动调整色调" : "Automatic tone"
                }
                Row {
                    anchors.right: parent.right
                    spacing: 10
                    CoreButton { widgetName: "textclearbtn"; label: tool.cn ? "清空" : "Clear"; implicitHeight: 44 }
                    CoreButton { widgetName: "textnobtn"; label: tool.cn ? "取消" : "Cancel"; implicitHeight: 44 }
                    CoreButton {
                        widgetName: "textokbtn"; label: tool.cn ? "确定" : "OK"; primary: true
                        implicitWidth: 110; implicitHeight: 44
                    }
                }
            }
        }
    }
}
