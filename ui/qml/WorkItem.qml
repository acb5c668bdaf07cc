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
        // Above the item's own drag area, so the handles catch the pointer.
        z: 2
        readonly property real fw: item.frameRect.exists && item.frameRect.width > 0 ? item.frameRect.width : item.tram.width + 2
        readonly property real fh: item.frameRect.exists && item.frameRect.height > 0 ? item.frameRect.height : item.tram.height + 2
        x: -(fw - item.tram.width) / 2 * item.px
        y: -(fh - item.tram.height) / 2 * item.px
        width: fw * item.px
        height: fh * item.px
        color: "transparent"
        border.color: Theme.accent
        border.width: 2
        // Handles: corners keep the proportions, sides change one size;
        // the ghost shows the new size until the handle is let go.
        Repeater {
            model: 8
            Rectangle {
                id: handle
                required property int index
                // 0 top-left, 1 top, 2 top-right, 3 right, 4 bottom-right, 5 bottom, 6 bottom-left, 7 left
                readonly property int col: [0, 1, 2, 2, 2, 1, 0, 0][index]
                readonly property int row: [0, 0, 0, 1, 2, 2, 2, 1][index]
                readonly property bool corner: index % 2 === 0
                objectName: "handle" + index + ":" + item.prefix
                // Centred on the frame's line, so they hide little of the item.
                width: 8
                height: 8
                radius: corner ? 4 : 1
                x: col * parent.width / 2 - width / 2
                y: row * parent.height / 2 - height / 2
                color: grip.pressed ? "white" : Theme.accent
                border.color: Theme.accent
                MouseArea {
                    id: grip
                    anchors.fill: parent
                    anchors.margins: -6
                    preventStealing: true
                    hoverEnabled: true
                    cursorShape: handle.corner ? (handle.index % 4 === 0 ? Qt.SizeFDiagCursor : Qt.SizeBDiagCursor)
                                 : handle.col === 1 ? Qt.SizeVerCursor : Qt.SizeHorCursor
                    property point start
                    onPressed: (m) => { start = mapToItem(item, m.x, m.y); ghost.from(handle) }
                    onPositionChanged: (m) => {
                        if (!pressed) return
                        const p = mapToItem(item, m.x, m.y)
                        ghost.follow(handle, (p.x - start.x) / item.px, (p.y - start.y) / item.px)
                    }
                    onReleased: {
                        if (ghost.visible && (ghost.w !== item.tram.width || ghost.h !== item.tram.height))
                            W.resizeSelected(handle.index, ghost.w * W.pointMm(), ghost.h * W.pointMm())
                        ghost.visible = false
                    }
                    onCanceled: ghost.visible = false
                }
            }
        }
        // The rotate handle above the frame: a click turns a quarter, a
        // drag turns the item live about its centre (Shift: 15° steps).
        Rectangle {
            id: rotor
            objectName: "rotateHandle:" + item.prefix
            width: 16
            height: 16
            radius: 8
            x: (parent.width - width) / 2
            y: -26
            color: "white"
            border.color: Theme.accent
            border.width: 2
            Text { anchors.centerIn: parent; text: "⟳"; color: Theme.accent; font.pixelSize: 11 }
            Rectangle { x: parent.width / 2 - 1; y: parent.height; width: 2; height: 10; color: Theme.accent }
            MouseArea {
                anchors.fill: parent
                anchors.margins: -6
                preventStealing: true
                cursorShape: Qt.PointingHandCursor
                property real startAngle
                property real startTurn
                property bool moved
                // The pointer's angle about the item's centre, taken in the
                // work area, which does not turn with the item.
                property point centre
                function angleAt(m) {
                    const p = mapToItem(item.parent, m.x, m.y)
                    return Math.atan2(p.y - centre.y, p.x - centre.x) * 180 / Math.PI
                }
                onPressed: (m) => {
                    centre = Qt.point(item.x + item.width / 2, item.y + item.height / 2)
                    startAngle = angleAt(m)
                    startTurn = W.selectedTurn()
                    moved = false
                }
                onPositionChanged: (m) => {
                    if (!pressed) return
                    let d = angleAt(m) - startAngle
                    if (!moved && Math.abs(d) < 2) return
                    if (!moved) W.turnBegin()
                    moved = true
                    let a = startTurn + d
                    if (m.modifiers & Qt.ShiftModifier) a = Math.round(a / 15) * 15
                    W.turnTo(a)
                }
                onReleased: {
                    if (moved) W.turnEnd()
                    else W.rotateSelected(1)
                    moved = false
                }
                onCanceled: {
                    if (moved) W.turnEnd()
                    moved = false
                }
            }
        }
    }
    // The size a handle is being dragged to, in points.
    Rectangle {
        id: ghost
        objectName: "resizeGhost:" + item.prefix
        visible: false
        z: 3
        property real w: 0
        property real h: 0
        property real ox: 0
        property real oy: 0
        x: ox * item.px
        y: oy * item.px
        width: w * item.px
        height: h * item.px
        color: "#1af76707"
        border.color: Theme.accent
        border.width: 1
        function from(handle) { w = item.tram.width; h = item.tram.height; ox = 0; oy = 0 }
        function follow(handle, dx, dy) {
            const w0 = item.tram.width, h0 = item.tram.height
            let nw = w0, nh = h0
            if (handle.col === 0) nw = w0 - dx
            if (handle.col === 2) nw = w0 + dx
            if (handle.row === 0) nh = h0 - dy
            if (handle.row === 2) nh = h0 + dy
            nw = Math.max(2, nw)
            nh = Math.max(2, nh)
            if (handle.corner) nh = nw * h0 / w0
            w = Math.round(nw)
            h = Math.round(nh)
            ox = handle.col === 0 ? w0 - w : 0
            oy = handle.row === 0 ? h0 - h : 0
            visible = true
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
