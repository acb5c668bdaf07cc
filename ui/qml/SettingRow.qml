import QtQuick
import QtQuick.Controls.Basic

// One setting of the machine's record, drawn by the kind of its core
// widget: a text or number field, a dropdown or a toggle. The label is the
// core's (in the current language). Secret fields stay masked until the
// panel's reveal toggle is on.
Item {
    id: row
    property string widgetName
    readonly property QtObject w: W.get(widgetName)
    readonly property QtObject caption: W.get(widgetName + "label")
    readonly property QtObject reveal: W.get("showsecretsc")
    readonly property QtObject secrets: W.get("settingsecrets")
    readonly property bool secret: secrets.exists && secrets.entries.indexOf(widgetName) >= 0
    width: parent ? parent.width : 300
    implicitHeight: loader.item ? loader.item.implicitHeight : 42
    visible: w.exists && w.visible

    Loader {
        id: loader
        anchors.left: parent.left
        anchors.right: parent.right
        sourceComponent: row.w.kind === "dropdown" ? choice : row.w.kind === "toggle" ? flag : entry
    }

    Component {
        id: choice
        CoreDropdown { widgetName: row.widgetName; label: row.caption.text }
    }
    Component {
        id: flag
        CoreToggle { widgetName: row.widgetName; label: row.caption.text }
    }
    Component {
        id: entry
        Item {
            id: box
            implicitHeight: 42
            function pull() { if (field.text !== row.w.text) field.text = row.w.text }
            Text {
                anchors { left: parent.left; verticalCenter: parent.verticalCenter; right: field.left; rightMargin: 6 }
                text: row.caption.text
                color: Theme.ink
                elide: Text.ElideRight
                font.pixelSize: Theme.smallSize + 1
            }
            TextField {
                id: field
                objectName: row.widgetName
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                width: Math.min(190, parent.width * 0.5)
                height: 34
                font.pixelSize: Theme.smallSize + 1
                color: Theme.ink
                echoMode: row.secret && row.reveal.value !== true ? TextInput.Password : TextInput.Normal
                onTextEdited: row.w.setText(text)
                onEditingFinished: { row.w.end(); box.pull() }
                Component.onCompleted: box.pull()
                background: Rectangle {
                    radius: 8
                    color: Theme.surface
                    border.color: field.activeFocus ? Theme.accent : Theme.line
                }
            }
            Connections {
                target: row.w
                function onTextChanged() { box.pull() }
            }
        }
    }
}
