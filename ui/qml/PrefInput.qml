import QtQuick
import QtQuick.Controls.Basic

// A typed preference: every edit reaches the core's input field, and
// finishing the edit (return or leaving the field) ends it there. A wide
// row puts the field under its label.
Item {
    id: row
    property string widgetName
    property string label
    property bool wide: false
    property string placeholder
    readonly property QtObject w: W.get(widgetName)
    visible: w.exists && w.visible
    implicitHeight: wide ? 76 : 42

    function pull() { if (field.text !== row.w.text) field.text = row.w.text }

    Text {
        id: caption
        anchors { left: parent.left; top: row.wide ? parent.top : undefined }
        anchors.topMargin: 4
        anchors.verticalCenter: row.wide ? undefined : parent.verticalCenter
        text: row.label
        color: Theme.ink
    }
    TextField {
        id: field
        objectName: row.widgetName
        anchors {
            right: parent.right
            left: row.wide ? parent.left : undefined
            bottom: row.wide ? parent.bottom : undefined
            verticalCenter: row.wide ? undefined : parent.verticalCenter
        }
        anchors.bottomMargin: 2
        width: 96
        height: 36
        horizontalAlignment: row.wide ? TextInput.AlignLeft : TextInput.AlignRight
        inputMethodHints: row.wide ? Qt.ImhNoPredictiveText : Qt.ImhDigitsOnly
        placeholderText: row.placeholder
        enabled: row.w.enabled
        onTextEdited: row.w.setText(text)
        onEditingFinished: { row.w.end(); row.pull() }
        Component.onCompleted: row.pull()
        background: Rectangle {
            radius: 8
            color: Theme.surface
            border.color: field.activeFocus ? Theme.accent : Theme.line
        }
    }
    Connections {
        target: row.w
        function onTextChanged() { row.pull() }
    }
}
