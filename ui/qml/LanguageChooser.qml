import QtQuick
import QtQuick.Controls.Basic

// First run: pick the language; the choice restarts the application.
Rectangle {
    id: chooser
    color: Theme.header

    // Centred when it fits; on a low window it scrolls, so both buttons stay reachable.
    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: Math.max(height, choices.implicitHeight + 32)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
    Column {
        id: choices
        x: 32
        y: Math.max(16, (flick.height - implicitHeight) / 2)
        width: flick.width - 64
        spacing: Math.min(18, Math.max(8, (flick.height - 360) / 8))

        Picture {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 120
            height: 96
            source: "q1c_1"
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Orvex"
            color: "white"
            font.pixelSize: 34
            font.bold: true
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "请选择语言\nPlease choose a language"
            color: "#c8d1dc"
            font.pixelSize: Theme.bodySize + 1
            lineHeight: 1.2
        }
        Item { width: 1; height: 12 }
        ChoiceButton {
            objectName: "languageChinese"
            widgetName: "languagebtn1"
            fallback: "中文"
        }
        ChoiceButton {
            objectName: "languageEnglish"
            widgetName: "languagebtn2"
            fallback: "English"
        }
    }
    }

    component ChoiceButton: Button {
        id: choice
        property string widgetName
        property string fallback
        readonly property QtObject w: W.get(widgetName)
        width: parent.width
        height: 56
        visible: w.visible
        enabled: w.enabled
        text: w.text !== "" ? w.text : fallback
        font.pixelSize: 19
        onClicked: w.press()
        contentItem: Text {
            text: choice.text
            font: choice.font
            color: Theme.header
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: 12
            color: choice.down ? "#ffd8bf" : "white"
            border.color: Theme.accent
            border.width: choice.activeFocus ? 2 : 0
        }
    }
}
