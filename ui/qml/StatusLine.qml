import QtQuick

// The status line: the core sets its text and fades it out.
Rectangle {
    id: line
    property real maxWidth: 360
    readonly property QtObject w: W.get("zttext")
    width: Math.min(maxWidth, label.implicitWidth + 32)
    height: label.height + 20
    radius: 12
    color: "#e61f2933"
    opacity: w.opacity
    visible: w.visible && w.text !== "" && w.opacity > 0

    Text {
        id: label
        objectName: "statusText"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, line.maxWidth - 32)
        text: line.w.text
        color: "white"
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: Theme.bodySize
    }
}
