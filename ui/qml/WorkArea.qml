import QtQuick
import OrvexCore

// The work area: the machine's engraving field in points, the items drawn
// at their places (last on top) with their selection frames, the guides of
// absolute coordinates, and the view's zoom and scrolling. Pointer work on
// an item goes to the core's drag handler; a tap on the background hides
// the frames.
Rectangle {
    id: view
    readonly property QtObject items: W.get("tpparent")
    readonly property QtObject zoom: W.get("viewslider")
    readonly property QtObject viewRect: W.get("viewtram")
    readonly property QtObject scrollX: W.get("scrollx")
    readonly property QtObject scrollY: W.get("scrolly")
    readonly property QtObject guides: W.get("xsline")
    readonly property QtObject guideBox: W.get("xskuang")
    // The range in points; the largest machine's until a model is known.
    readonly property int areaW: W.areaWidth > 0 ? W.areaWidth : 1020
    readonly property int areaH: W.areaHeight > 0 ? W.areaHeight : 1020
    // Screen pixels per point at zoom 1: the whole range fits the view.
    readonly property real basePx: Math.min(width, height) / Math.max(areaW, areaH)
    readonly property real zoomFactor: {
        const s = viewRect.exists ? viewRect.scale : 1
        return s > 0 ? s : 1
    }
    readonly property real px: basePx * zoomFactor
    readonly property real slackX: Math.max(0, content.width - width)
    readonly property real slackY: Math.max(0, content.height - height)
    // Horizontal 0 is the left edge; vertical 1 is the top.
    readonly property real sx: scrollX.exists && scrollX.value !== undefined ? Number(scrollX.value) : 0
    readonly property real sy: scrollY.exists && scrollY.value !== undefined ? Number(scrollY.value) : 1

    color: "#e4e8ee"
    clip: true

    // Work-area points (y downward) of a position in the view.
    function toPoints(item, x, y) {
        const p = item.mapToItem(content, x, y)
        return Qt.point(p.x / view.px, p.y / view.px)
    }
    // The wheel zooms about the pointer: the point under it stays under it.
    function zoomAt(x, y, steps) {
        if (!zoom.exists) return
        const z0 = zoomFactor
        const lo = zoom.maximum !== 1 ? zoom.minimum : 0.5
        const hi = zoom.maximum !== 1 ? zoom.maximum : 4
        const z1 = Math.max(lo, Math.min(hi, z0 * Math.pow(1.15, steps)))
        if (Math.abs(z1 - z0) < 1e-9) return
        const cx = (x - content.x) / px, cy = (y - content.y) / px
        const px1 = basePx * z1
        const slack1X = Math.max(0, areaW * px1 - width), slack1Y = Math.max(0, areaH * px1 - height)
        zoom.setValue(z1)
        if (slack1X > 0 && scrollX.exists) scrollX.setValue(Math.max(0, Math.min(1, (cx * px1 - x) / slack1X)))
        if (slack1Y > 0 && scrollY.exists) scrollY.setValue(Math.max(0, Math.min(1, 1 - (cy * px1 - y) / slack1Y)))
    }
    function scrollBy(dx, dy) {
        if (slackX > 0 && scrollX.exists) scrollX.setValue(Math.max(0, Math.min(1, sx - dx / slackX)))
        if (slackY > 0 && scrollY.exists) scrollY.setValue(Math.max(0, Math.min(1, sy + dy / slackY)))
    }

    // The background: a tap hides every frame; a drag pans a zoomed view.
    MouseArea {
        id: backgroundTap
        objectName: "workAreaBackground"
        anchors.fill: parent
        property point last
        property bool panned: false
        onPressed: (m) => { last = Qt.point(m.x, m.y); panned = false }
        onPositionChanged: (m) => {
            const dx = m.x - last.x, dy = m.y - last.y
            if (!panned && Math.abs(dx) + Math.abs(dy) < 6) return
            panned = true
            view.scrollBy(dx, dy)
            last = Qt.point(m.x, m.y)
        }
        onClicked: if (!panned) W.get("clickpanel").press()
    }

    Item {
        id: content
        objectName: "workAreaContent"
        x: -view.slackX * view.sx
        y: -view.slackY * (1 - view.sy)
        width: view.areaW * view.px
        height: view.areaH * view.px

        Rectangle {
            id: field
            anchors.fill: parent
            color: "white"
            border.color: Theme.line
        }
        // A 10 mm grid.
        Repeater {
            model: Math.floor(view.areaW / 100)
            Rectangle {
                required property int index
                x: (index + 1) * 100 * view.px
                width: 1
                height: content.height
                color: (index + 1) % 5 === 0 ? "#dde3ea" : "#eef1f5"
            }
        }
        Repeater {
            model: Math.floor(view.areaH / 100)
            Rectangle {
                required property int index
                y: (index + 1) * 100 * view.px
                height: 1
                width: content.width
                color: (index + 1) % 5 === 0 ? "#dde3ea" : "#eef1f5"
            }
        }

        // Guides of absolute coordinates: lines and the box, anchored (x, -y).
        Item {
            anchors.fill: parent
            visible: view.guides.exists && view.guides.visible
            Repeater {
                model: ["xslinex", "xsliney", "xslineright", "xslinedown"]
                Guide { required property string modelData; widgetName: modelData; tone: "#74c0fc" }
            }
        }
        Item {
            anchors.fill: parent
            visible: view.guideBox.exists && view.guideBox.visible
            Repeater {
                model: ["xskuangleft", "xskuangright", "xskuangup", "xskuangdown"]
                Guide { required property string modelData; widgetName: modelData; tone: "#f783ac" }
            }
        }

        Repeater {
            id: itemRepeater
            objectName: "workItems"
            model: view.items.entries
            WorkItem {
                required property string modelData
                required property int index
                prefix: modelData
                z: index
                px: view.px
                area: view
            }
        }
    }

    // Scroll bars of a zoomed view, dragged to pan.
    Rectangle {
        objectName: "scrollBarX"
        visible: view.slackX > 0
        anchors { bottom: parent.bottom; bottomMargin: 2 }
        height: 6
        radius: 3
        width: Math.max(24, view.width * view.width / content.width)
        x: (view.width - width) * view.sx
        color: "#99495057"
        MouseArea {
            anchors.fill: parent
            anchors.margins: -8
            property real startX
            onPressed: (m) => startX = m.x
            onPositionChanged: (m) => {
                const room = view.width - parent.width
                if (room > 0) view.scrollX.setValue(Math.max(0, Math.min(1, view.sx + (m.x - startX) / room)))
            }
        }
    }
    Rectangle {
        objectName: "scrollBarY"
        visible: view.slackY > 0
        anchors { right: parent.right; rightMargin: 2 }
        width: 6
        radius: 3
        height: Math.max(24, view.height * view.height / content.height)
        y: (view.height - height) * (1 - view.sy)
        color: "#99495057"
        MouseArea {
            anchors.fill: parent
            anchors.margins: -8
            property real startY
            onPressed: (m) => startY = m.y
            onPositionChanged: (m) => {
                const room = view.height - parent.height
                if (room > 0) view.scrollY.setValue(Math.max(0, Math.min(1, view.sy - (m.y - startY) / room)))
            }
        }
    }

    WheelHandler {
        objectName: "wheelZoom"
        target: null
        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
        onWheel: (event) => {
            view.zoomAt(event.x, event.y, event.angleDelta.y / 120)
            event.accepted = true
        }
    }

    Rulers {
        objectName: "rulers"
        anchors.fill: parent
        z: 9
        content: content
        px: view.px
        areaW: view.areaW
        areaH: view.areaH
        mmPerPoint: W.pointMm()
    }

    UndoButtons {
        objectName: "undoButtons"
        // Top right: new items arrive at the top-left corner.
        anchors { right: parent.right; top: parent.top; rightMargin: 10; topMargin: 22 }
        z: 10
    }

    component Guide: Rectangle {
        property string widgetName
        property color tone
        readonly property QtObject r: W.get(widgetName)
        visible: r.exists && r.visible
        x: r.x * view.px
        y: -r.y * view.px
        width: Math.max(1, r.width * view.px)
        height: Math.max(1, r.height * view.px)
        // A side of zero width is not drawn.
        opacity: r.width > 0 && r.height > 0 ? 1 : 0
        color: tone
    }
}
