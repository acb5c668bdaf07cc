import QtQuick
import QtQuick.Controls.Basic

// A typed value with its label: every edit reaches the core's input, the
// end of the edit ends it there. Optional step buttons beside the field and
// one more button after them (a reset or a toggle) are core buttons too.
Item {
    id: row
    property string widgetName
    property string label
    property string unit
    property string subName
    property string addName
    property string extraName
    property string extraLabel
    property real fieldWidth: 72
    readonly property QtObject w: W.get(widgetName)
    visible: w.exists && w.visible
    implicitHeight: 42

    function pull() { if (field.text !== row.w.text) field.text = row.w.text }

    Text {
        anchors { left: parent.left; verticalCenter: parent.verticalCenter; right: controls.left; rightMargin: 6 }
        text: row.label
        color: Theme.ink
        elide: Text.ElideRight
        font.pixelSize: Theme.smallSize + 1
    }
    Row {
        id: controls
        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
        spacing: 4
        CoreButton {
            widgetName: row.subName
            objectName: row.subName
            glyph: "−"
            implicitWidth: 36
            implicitHeight: 34
            visible: row.subName !== "" && w.exists && w.visible
        }
        TextField {
            id: field
            objectName: row.widgetName
            width: row.fieldWidth
            height: 34
            horizontalAlignment: TextInput.AlignHCenter
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            enabled: row.w.enabled
            color: enabled ? Theme.ink : Theme.muted
            font.pixelSize: Theme.smallSize + 1
            onTextEdited: row.w.setText(text)
            onEditingFinished: { row.w.end(); row.pull() }
            Component.onCompleted: row.pull()
            background: Rectangle {
                radius: 8
                color: field.enabled ? Theme.surface : "#f1f3f5"
                border.color: field.activeFocus ? Theme.accent : Theme.line
            }
        }
        CoreButton {
            widgetName: row.addName
            objectName: row.addName
            glyph: "+"
            implicitWidth: 36
            implicitHeight: 34
            visible: row.addName !== "" && w.exists && w.visible
        }
        Text {
            visible: row.unit !== ""
            anchors.verticalCenter: parent.verticalCenter
            width: 26
            text: row.unit
            color: Theme.muted
            font.pixelSize: Theme.smallSize
        }
        CoreButton {
            widgetName: row.extraName
            objectName: row.extraName
            label: row.extraLabel
            implicitHeight: 34
            visible: row.extraName !== "" && w.exists && w.visible
        }
    }
    Connections {
        target: row.w
        function onTextChanged() { row.pull() }
    }
}
