import QtQuick
import QtQuick.Controls.Basic

// A button bound to a core button: shown while the core has it and shows
// it, pressed through the core. A glyph (a character drawn large) stands
// above or beside the label.
Rectangle {
    id: b
    property string widgetName
    property string label
    property string glyph
    // A drawn icon (Icon.qml) instead of a glyph.
    property string icon
    property color glyphColor: primary ? "white" : Theme.ink
    property bool primary: false
    property bool danger: false
    // Glyph above a small label (toolbars) instead of beside it.
    property bool stacked: false
    // Shown while the pointer rests on the button; the label by default.
    property string toolTip: label
    readonly property QtObject w: W.get(widgetName)
    readonly property bool down: tap.pressed

    objectName: widgetName
    visible: w.exists && w.visible
    enabled: w.enabled
    opacity: enabled ? 1 : 0.45
    implicitWidth: stacked ? 58 : Math.max(44, row.implicitWidth + 24)
    implicitHeight: stacked ? 54 : 40
    radius: 10
    color: primary ? (down ? "#c2410c" : Theme.accent)
                   : danger ? (down ? "#ffc9c9" : "#fff5f5")
                            : (down ? "#dfe4ea" : "#edf0f3")
    border.color: danger ? "#ffa8a8" : "transparent"

    Row {
        id: row
        visible: !b.stacked
        anchors.centerIn: parent
        spacing: 6
        // In a narrow button the label keeps its room and the icon goes.
        readonly property bool roomForIcon: b.label === "" || b.width >= labelText.implicitWidth + 18 + 6 + 16
        Icon {
            visible: b.icon !== "" && row.roomForIcon
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            kind: b.icon
            tone: b.danger ? Theme.offline : b.glyphColor
        }
        Text {
            visible: b.glyph !== ""
            anchors.verticalCenter: parent.verticalCenter
            text: b.glyph
            color: b.danger ? Theme.offline : b.glyphColor
            font.pixelSize: Theme.bodySize + 3
        }
        Text {
            id: labelText
            visible: b.label !== ""
            anchors.verticalCenter: parent.verticalCenter
            text: b.label
            color: b.primary ? "white" : b.danger ? Theme.offline : Theme.ink
            font.pixelSize: Theme.smallSize + 1
        }
    }
    Column {
        visible: b.stacked
        anchors.centerIn: parent
        spacing: 2
        Icon {
            visible: b.icon !== ""
            anchors.horizontalCenter: parent.horizontalCenter
            width: 22
            height: 22
            kind: b.icon
            tone: b.glyphColor
        }
        Text {
            visible: b.glyph !== ""
            anchors.horizontalCenter: parent.horizontalCenter
            text: b.glyph
            color: b.glyphColor
            font.pixelSize: 20
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: b.label
            color: b.primary ? "white" : Theme.ink
            font.pixelSize: 11
        }
    }
    MouseArea {
        id: tap
        anchors.fill: parent
        enabled: b.enabled
        hoverEnabled: true
        onClicked: b.w.press()
    }
    // Up while the pointer rests on the shown button and no key was pressed
    // since it came: it closes when the pointer leaves, when the page
    // changes (the button hides) and on any key.
    property int keysAtHover: -1
    readonly property bool tipShown: b.toolTip !== "" && tap.containsMouse && b.visible && keysAtHover === W.keySerial
    Connections {
        target: tap
        function onContainsMouseChanged() { b.keysAtHover = tap.containsMouse ? W.keySerial : -1 }
    }
    ToolTip.visible: tipShown
    ToolTip.text: b.toolTip
    ToolTip.delay: 600
}
