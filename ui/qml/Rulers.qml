import QtQuick

// Millimetre rulers along the top and the left edge of the work area,
// following its zoom and scrolling: a tick every 10 mm (every 5 mm when
// zoomed in far enough), numbered where there is room.
Item {
    id: rulers
    // The work area's content (its top-left is the range's 0, 0) and its scale.
    property Item content
    property real px: 1
    property int areaW: 1020
    property int areaH: 1020
    property real mmPerPoint: 0.1
    readonly property real pxPerMm: px / mmPerPoint
    readonly property int step: pxPerMm * 5 >= 14 ? 5 : 10
    readonly property int labelEvery: pxPerMm * 10 >= 26 ? 10 : pxPerMm * 20 >= 26 ? 20 : 50
    readonly property int thickness: 16

    Rectangle {
        objectName: "rulerTop"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: rulers.thickness
        // Ticks and numbers only: the items near the edge stay in sight.
        color: "transparent"
        clip: true
        Repeater {
            model: Math.floor(rulers.areaW * rulers.mmPerPoint / rulers.step) + 1
            Item {
                required property int index
                readonly property int mm: index * rulers.step
                x: rulers.content.x + mm * rulers.pxPerMm
                Rectangle { width: 1; height: parent.mm % 10 === 0 ? 6 : 3; color: "#868e96" }
                Text {
                    visible: parent.mm % rulers.labelEvery === 0 && parent.mm > 0
                    x: 2
                    y: 5
                    text: parent.mm
                    color: "#495057"
                    font.pixelSize: 9
                }
            }
        }
    }
    Rectangle {
        objectName: "rulerLeft"
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom; topMargin: rulers.thickness }
        width: rulers.thickness
        color: "transparent"
        clip: true
        Repeater {
            model: Math.floor(rulers.areaH * rulers.mmPerPoint / rulers.step) + 1
            Item {
                required property int index
                readonly property int mm: index * rulers.step
                y: rulers.content.y + mm * rulers.pxPerMm - rulers.thickness
                Rectangle { height: 1; width: parent.mm % 10 === 0 ? 6 : 3; color: "#868e96" }
                Text {
                    visible: parent.mm % rulers.labelEvery === 0 && parent.mm > 0
                    x: 1
                    y: 2
                    text: parent.mm
                    color: "#495057"
                    font.pixelSize: 8
                }
            }
        }
    }
    Text {
        anchors { left: parent.left; top: parent.top; leftMargin: 2; topMargin: 2 }
        text: "mm"
        color: "#868e96"
        font.pixelSize: 8
    }
}
