import QtQuick
import QtQuick.Controls.Basic

// A choice bound to a core dropdown. The entries are the screen's own
// labels when given (as many as there are labels), else the core's option
// texts. The core's value is the truth: after a pick the box shows what
// the core kept.
Item {
    id: row
    property string widgetName
    property string label
    property var labels: []
    property real boxWidth: Math.min(200, row.width * 0.55)
    readonly property QtObject w: W.get(widgetName)
    visible: w.exists && w.visible
    implicitHeight: 42

    function pull() { combo.currentIndex = row.w.value !== undefined ? row.w.value : -1 }

    Text {
        anchors { left: parent.left; verticalCenter: parent.verticalCenter; right: combo.left; rightMargin: 6 }
        text: row.label
        color: Theme.ink
        elide: Text.ElideRight
        font.pixelSize: Theme.smallSize + 1
    }
    ComboBox {
        id: combo
        objectName: row.widgetName
        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
        width: row.boxWidth
        height: 34
        font.pixelSize: Theme.smallSize + 1
        enabled: row.w.enabled
        model: row.labels.length > 0 ? row.labels : row.w.options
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
