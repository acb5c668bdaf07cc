import QtQuick

// Undo and redo, floating in a corner of the work area so that they take
// no room from the screen's layout.
Row {
    id: row
    readonly property bool cn: W.language === 1
    spacing: 4
    CoreButton {
        widgetName: "undobtn"
        glyph: "↶"
        implicitWidth: 34
        implicitHeight: 30
        color: down ? "#dfe4ea" : "#e6ffffff"
        toolTip: row.cn ? "撤销 (Ctrl+Z)" : "Undo (Ctrl+Z)"
    }
    CoreButton {
        widgetName: "redobtn"
        glyph: "↷"
        implicitWidth: 34
        implicitHeight: 30
        color: down ? "#dfe4ea" : "#e6ffffff"
        toolTip: row.cn ? "重做 (Ctrl+Shift+Z)" : "Redo (Ctrl+Shift+Z)"
    }
}
