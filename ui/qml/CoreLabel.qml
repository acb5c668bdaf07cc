import QtQuick
import QtQuick.Controls.Basic

// A label that shows a core label's text and colour while it is shown.
Text {
    id: t
    property string widgetName
    // Colour used instead of the core's when set (labels on dark bars).
    property color override: "transparent"
    readonly property QtObject w: W.get(widgetName)
    objectName: widgetName
    visible: w.exists && w.visible && w.text !== ""
    text: w.text
    color: override.a > 0 && Qt.colorEqual(w.color, "black") ? override : w.color
    font.pixelSize: Theme.smallSize
    // Explains a short value while the pointer rests on it.
    property string toolTip
    HoverHandler {
        id: hover
        enabled: t.toolTip !== ""
        onHoveredChanged: t.keysAtHover = hovered ? W.keySerial : -1
    }
    // As a button's: closed on leaving, on a page change and on any key.
    property int keysAtHover: -1
    readonly property bool tipShown: t.toolTip !== "" && hover.hovered && t.visible && keysAtHover === W.keySerial
    ToolTip.visible: tipShown
    ToolTip.text: t.toolTip
    ToolTip.delay: 500
}
