import QtQuick
import QtQuick.Controls.Basic

// An on/off choice bound to a core toggle.
Item {
    id: row
    property string widgetName
    property string label
    readonly property QtObject w: W.get(widgetName)
    visible: w.exists && w.visible
    implicitHeight: 40

    function pull() { toggle.checked = row.w.value === true }

    Text {
        anchors { left: parent.left; verticalCenter: parent.verticalCenter; right: toggle.left; rightMargin: 6 }
        text: row.label
        color: Theme.ink
        elide: Text.ElideRight
        font.pixelSize: Theme.smallSize + 1
    }
    Switch {
        id: toggle
        objectName: row.widgetName
        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
        enabled: row.w.enabled
        onToggled: { row.w.setValue(checked); row.pull() }
        indicator: Rectangle {
            x: toggle.width - width - toggle.rightPadding
            y: (toggle.height - height) / 2
            implicitWidth: 42
            implicitHeight: 24
            radius: height / 2
            color: toggle.checked ? Theme.accent : "#c9d1da"
            opacity: toggle.enabled ? 1 : 0.5
            Rectangle {
                x: toggle.checked ? parent.width - width - 3 : 3
                y: 3
                width: parent.height - 6
                height: width
                radius: width / 2
                color: "white"
            }
        }
        Component.onCompleted: row.pull()
    }
    Connections {
        target: row.w
        function onValueChanged() { row.pull() }
    }
}
