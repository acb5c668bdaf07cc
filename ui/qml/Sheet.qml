import QtQuick

// A pop-up menu of the work screen, bound to a core panel: it rises above
// the toolbar while the panel is shown. Its content scrolls when taller than
// the room it has.
Rectangle {
    id: sheet
    property string panelName
    property string title
    property real maxHeight: 420
    default property alias content: column.data
    readonly property QtObject panel: W.get(panelName)
    objectName: panelName
    visible: panel.exists && panel.visible
    // Never taller than the room it rises in: the rest scrolls.
    height: Math.min(maxHeight, column.implicitHeight + heading.height + 24, parent ? parent.height : maxHeight)
    radius: 16
    color: Theme.surface
    border.color: Theme.line

    // Taps on the sheet stay on the sheet.
    MouseArea { anchors.fill: parent }

    Text {
        id: heading
        anchors { left: parent.left; top: parent.top; leftMargin: 16; topMargin: 12 }
        height: 22
        text: sheet.title
        font.pixelSize: Theme.bodySize
        font.bold: true
        color: Theme.ink
    }
    Flickable {
        anchors { left: parent.left; right: parent.right; top: heading.bottom; bottom: parent.bottom
                  leftMargin: 14; rightMargin: 14; topMargin: 6; bottomMargin: 10 }
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: column
            width: parent.width
            spacing: 2
        }
    }
}
