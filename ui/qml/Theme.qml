pragma Singleton
import QtQuick

QtObject {
    readonly property string fontFamily: "Noto Sans CJK SC"
    readonly property color background: "#eef1f5"
    readonly property color surface: "#ffffff"
    readonly property color ink: "#1d2530"
    readonly property color muted: "#66707c"
    readonly property color line: "#d5dbe3"
    readonly property color header: "#1f2933"
    readonly property color accent: "#e8590c"
    readonly property color accentSoft: "#fff0e6"
    readonly property color online: "#2f9e44"
    readonly property color offline: "#e03131"
    readonly property int titleSize: 22
    readonly property int bodySize: 15
    readonly property int smallSize: 13
}
