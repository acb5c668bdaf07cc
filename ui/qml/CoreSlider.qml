import QtQuick
import QtQuick.Controls.Basic

// A core slider with its label, the label widget that shows its value, and
// step buttons. Moving it reaches the core on every step, as a finger drag
// does; the core decides when to act.
Item {
    id: row
    property string widgetName
    property string label
    property string textName
    property string subName
    property string addName
    property string subGlyph: "−"
    property string addGlyph: "+"
    // Used when the core leaves the range at its default (0 to 1).
    property real fallbackFrom: 0
    property real fallbackTo: 1
    property real stepSize: 1
    readonly property QtObject w: W.get(widgetName)
    readonly property QtObject valueText: W.get(textName)
    readonly property bool coreRange: w.maximum !== 1 || w.minimum !== 0
    visible: w.exists && w.visible
    implicitHeight: 46

    function pull() {
        const v = row.w.value
        if (v !== undefined && !slider.pressed) slider.value = v
    }

    Text {
        id: caption
        anchors { left: parent.left; top: parent.top }
        text: row.label
        color: Theme.ink
        font.pixelSize: Theme.smallSize
    }
    Text {
        objectName: row.textName
        anchors { right: parent.right; top: parent.top }
        text: row.valueText.exists ? row.valueText.text : Number(slider.value).toString()
        color: Theme.muted
        font.pixelSize: Theme.smallSize
    }
    Row {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        spacing: 4
        CoreButton {
            id: sub
            widgetName: row.subName
            objectName: row.subName
            glyph: row.subGlyph
            implicitWidth: 32
            implicitHeight: 28
            visible: row.subName !== "" && w.exists && w.visible
        }
        Slider {
            id: slider
            objectName: row.widgetName
            width: parent.width - (sub.visible ? sub.width + 4 : 0) - (add.visible ? add.width + 4 : 0)
            height: 28
            from: row.coreRange ? row.w.minimum : row.fallbackFrom
            to: row.coreRange ? row.w.maximum : row.fallbackTo
            stepSize: row.stepSize
            enabled: row.w.enabled
            onMoved: row.w.setValue(value)
            onPressedChanged: if (!pressed) row.pull()
            Component.onCompleted: row.pull()
            background: Rectangle {
                x: slider.leftPadding
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                width: slider.availableWidth
                height: 4
                radius: 2
                color: Theme.line
                Rectangle {
                    width: slider.visualPosition * parent.width
                    height: parent.height
                    radius: 2
                    color: Theme.accent
                }
            }
            handle: Rectangle {
                x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                width: 20
                height: 20
                radius: 10
                color: slider.pressed ? "#fff0e6" : "white"
                border.color: Theme.accent
                border.width: 2
            }
        }
        CoreButton {
            id: add
            widgetName: row.addName
            objectName: row.addName
            glyph: row.addGlyph
            implicitWidth: 32
            implicitHeight: 28
            visible: row.addName !== "" && w.exists && w.visible
        }
    }
    Connections {
        target: row.w
        function onValueChanged() { row.pull() }
        function onRangeChanged() { row.pull() }
    }
}
