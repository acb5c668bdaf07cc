import QtQuick
import QtQuick.Controls.Basic

// A dropdown preference. The core's value is the truth: after the user
// picks, the box shows what the core kept.
Item {
    id: row
    property string widgetName
    property string label
    // Shown instead of the core's option texts when given.
    property var labels: []
    readonly property QtObject w: W.get(widgetName)
    visible: w.exists && w.visible
    implicitHeight: 42

    function pull() { combo.currentIndex = row.w.value !== undefined ? row.w.value : -1 }

    Text {
        anchors { left: parent.left; verticalCenter: parent.verticalCenter }
        text: row.label
        color: Theme.ink
    }
    ComboBox {
        id: combo
        objectName: row.widgetName
        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
        width: Math.min(200, row.width * 0.5)
        height: 36
        enabled: row.w.enabled
        model: {
            const n = row.w.options.length
            const out = []
            for (let i = 0; i < n; ++i)
                out.push(i < row.labels.length ? row.labels[i] : row.w.options[i])
            return out
        }
        onModelChanged: row.pull()
        background: Rectangle {
            radius: 8
            color: combo.down ? "#edf0f3" : Theme.surface
            border.color: combo.activeFocus ? Theme.accent : Theme.line
        }
        onActivated: (index) => { row.w.setValue(index); row.pull() }
        Component.onCompleted: row.pull()
    }
    Connections {
        target: row.w
        function onValueChanged() { row.pull() }
    }
}
