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
    HoverHandler { id: hover; enabled: t.toolTip !== "" }
    ToolTip.visible: t.toolTip !== "" && hover.hovered
    ToolTip.text: t.toolTip
    ToolTip.delay: 500
}
