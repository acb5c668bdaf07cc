import QtQuick
import OrvexCore

// One item of the work area: its displayed picture at its anchored place
// (x, -y) in points, its selection frame one point outside it, and the
// pointer handling of the core's drag handler.
Item {
    id: item
    property string prefix
    property real px: 1
    property Item area
    readonly property QtObject img: W.get(prefix + "img")
    readonly property QtObject tram: W.get(prefix + "tram")
    readonly property QtObject frame: W.get(prefix + "kuang")
    readonly property QtObject frameRect: W.get(prefix + "kuangtram")
    readonly property bool selected: frame.exists && frame.visible

    objectName: "item:" + prefix
    visible: img.exists && img.visible && tram.exists
    x: tram.x * px
    y: -tram.y * px
    width: tram.width * px
    height: tram.height * px

    CorePicture {
        anchors.fill: parent
        adapter: item.img
        pixelated: item.px >= 1
        visible: !runs.visible
    }
    // Zoomed in, every point is a pixel or more and the picture shows each
    // run as it is; zoomed out, the runs are drawn as lines.
    CoreRuns {
        id: runs
        objectName: "runs:" + item.prefix
        visible: active && item.px < 1
        anchors.fill: parent
        bridge: W
        prefix: item.prefix
        adapter: item.img
    }
    Rectangle {
        objectName: "frame:" + item.prefix
        visible: item.selected
        readonly property real fw: item.frameRect.exists && item.frameRect.width > 0 ? item.frameRect.width : item.tram.width + 2
        readonly property real fh: item.frameRect.exists && item.frameRect.height > 0 ? item.frameRect.height : item.tram.height + 2
        x: -(fw - item.tram.width) / 2 * item.px
        y: -(fh - item.tram.height) / 2 * item.px
        width: fw * item.px
        height: fh * item.px
        color: "transparent"
        border.color: Theme.accent
        border.width: 2
        Repeater {
            model: 4
            Rectangle {
                required property int index
                width: 8
                height: 8
                radius: 4
                x: (index % 2) * (parent.width - width)
                y: Math.floor(index / 2) * (parent.height - height)
                color: Theme.accent
            }
        }
    }
    MouseArea {
        id: pointer
        objectName: "drag:" + item.prefix
        anchors.fill: parent
        // Small items stay easy to catch.
        anchors.margins: Math.min(0, (item.width - 24) / 2)
        preventStealing: true
        property bool dragging: false
        property point start
        onPressed: (m) => {
            dragging = false
            start = Qt.point(m.x, m.y)
            W.itemDown(item.prefix)
        }
        onPositionChanged: (m) => {
            const p = item.area.toPoints(pointer, m.x, m.y)
            if (!dragging) {
                if (Math.abs(m.x - start.x) + Math.abs(m.y - start.y) < 4) return
                dragging = true
                const s = item.area.toPoints(pointer, start.x, start.y)
                W.dragBegin(item.prefix, s.x, s.y)
            }
            W.dragMove(p.x, p.y)
        }
        onReleased: {
            W.itemUp(item.prefix)
            if (dragging) W.dragEnd()
            dragging = false
        }
        onCanceled: {
            if (dragging) W.dragEnd()
            dragging = false
        }
    }
}
