import QtQuick

// Small line icons drawn on a canvas, by name. Unknown names draw nothing.
Canvas {
    id: icon
    property string kind
    property color tone: Theme.ink
    implicitWidth: 22
    implicitHeight: 22
    onKindChanged: requestPaint()
    onToneChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const c = getContext("2d")
        c.reset()
        const s = Math.min(width, height)
        c.translate((width - s) / 2, (height - s) / 2)
        c.scale(s / 24, s / 24)
        c.strokeStyle = tone
        c.fillStyle = tone
        c.lineWidth = 2
        c.lineCap = "round"
        c.lineJoin = "round"
        const line = (pts) => {
            c.beginPath()
            c.moveTo(pts[0], pts[1])
            for (let i = 2; i < pts.length; i += 2) c.lineTo(pts[i], pts[i + 1])
            c.stroke()
        }
        const box = (x, y, w, h) => { c.beginPath(); c.rect(x, y, w, h); c.stroke() }
        const dot = (x, y, r) => { c.beginPath(); c.arc(x, y, r, 0, 2 * Math.PI); c.fill() }
        const arrowHead = (x, y, dx, dy) => {
            const l = 4, w = 3
            const n = Math.sqrt(dx * dx + dy * dy), ux = dx / n, uy = dy / n
            line([x - ux * l + uy * w, y - uy * l - ux * w, x, y, x - ux * l - uy * w, y - uy * l + ux * w])
        }
        switch (kind) {
        case "picture":
            box(3, 5, 18, 14)
            line([5, 17, 10, 11, 13, 14, 16, 10, 20, 16])
            dot(8, 9, 1.6)
            break
        case "samples":
            box(3, 3, 7.5, 7.5); box(13.5, 3, 7.5, 7.5); box(3, 13.5, 7.5, 7.5); box(13.5, 13.5, 7.5, 7.5)
            break
        case "text":
            line([5, 6, 5, 4, 19, 4, 19, 6]); line([12, 4, 12, 20]); line([9, 20, 15, 20])
            break
        case "edit":
            line([5, 19, 6, 14, 16, 4, 20, 8, 10, 18, 5, 19]); line([14, 6, 18, 10])
            break
        case "frame":
            box(3, 3, 18, 18); box(7, 7, 10, 10)
            break
        case "more":
            dot(5, 12, 2); dot(12, 12, 2); dot(19, 12, 2)
            break
        case "start":
            c.beginPath(); c.moveTo(7, 4); c.lineTo(20, 12); c.lineTo(7, 20); c.closePath(); c.fill()
            break
        case "offline":
            line([12, 3, 12, 14]); arrowHead(12, 14, 0, 1); line([4, 16, 4, 20, 20, 20, 20, 16])
            break
        case "pause":
            c.fillRect(6, 4, 4, 16); c.fillRect(14, 4, 4, 16)
            break
        case "stop":
            c.fillRect(5, 5, 14, 14)
            break
        case "preview":
            c.setLineDash([3, 2.5]); box(4, 4, 16, 16); c.setLineDash([]); dot(12, 12, 2)
            break
        case "sd":
            line([7, 3, 18, 3, 18, 21, 5, 21, 5, 6, 7, 3]); line([9, 6, 9, 9]); line([12, 6, 12, 9]); line([15, 6, 15, 9])
            break
        case "rotate":
            c.beginPath(); c.arc(12, 12, 7, -Math.PI * 0.35, Math.PI * 1.3); c.stroke(); arrowHead(17.5, 7.5, 0.7, -1)
            break
        case "flipx":
            line([12, 3, 12, 21]); line([9, 7, 3, 12, 9, 17, 9, 7]); line([15, 7, 21, 12, 15, 17, 15, 7])
            break
        case "flipy":
            line([3, 12, 21, 12]); line([7, 9, 12, 3, 17, 9, 7, 9]); line([7, 15, 12, 21, 17, 15, 7, 15])
            break
        case "invert":
            c.beginPath(); c.arc(12, 12, 8, 0, 2 * Math.PI); c.stroke()
            c.beginPath(); c.arc(12, 12, 8, -Math.PI / 2, Math.PI / 2); c.closePath(); c.fill()
            break
        case "zoomin":
        case "zoomout":
        case "zoomone":
            c.beginPath(); c.arc(10, 10, 6.5, 0, 2 * Math.PI); c.stroke(); line([15, 15, 21, 21])
            if (kind === "zoomone") line([9, 8, 10.5, 7, 10.5, 13])
            else { line([7, 10, 13, 10]); if (kind === "zoomin") line([10, 7, 10, 13]) }
            break
        case "copy":
            box(8, 8, 12, 12); line([5, 16, 4, 16, 4, 4, 16, 4, 16, 5])
            break
        case "top":
            box(4, 11, 16, 9); line([12, 9, 12, 2]); arrowHead(12, 2, 0, -1)
            break
        case "bottom":
            box(4, 4, 16, 9); line([12, 15, 12, 22]); arrowHead(12, 22, 0, 1)
            break
        case "centre":
            c.beginPath(); c.arc(12, 12, 6, 0, 2 * Math.PI); c.stroke()
            line([12, 2, 12, 8]); line([12, 16, 12, 22]); line([2, 12, 8, 12]); line([16, 12, 22, 12])
            break
        case "delete":
            line([4, 6, 20, 6]); line([9, 6, 9, 3, 15, 3, 15, 6]); line([6, 6, 7, 21, 17, 21, 18, 6])
            line([10, 10, 10, 17]); line([14, 10, 14, 17])
            break
        case "crop":
            line([6, 2, 6, 18, 22, 18]); line([2, 6, 18, 6, 18, 22])
            break
        case "merge":
            box(3, 3, 11, 11); box(10, 10, 11, 11)
            break
        case "save":
            line([12, 3, 12, 14]); arrowHead(12, 14, 0, 1); box(3, 17, 18, 4)
            break
        case "folder":
            line([3, 6, 3, 19, 21, 19, 21, 8, 11, 8, 9, 5, 3, 5, 3, 6])
            break
        case "gcode":
            line([3, 18, 7, 8, 11, 15, 15, 5, 21, 16])
            break
        case "laser":
            dot(12, 12, 3); line([12, 2, 12, 5]); line([12, 19, 12, 22]); line([2, 12, 5, 12]); line([19, 12, 22, 12])
            line([5, 5, 7, 7]); line([17, 17, 19, 19]); line([5, 19, 7, 17]); line([17, 7, 19, 5])
            break
        case "power":
            c.beginPath(); c.arc(12, 13, 7.5, -Math.PI * 0.3, Math.PI * 1.3); c.stroke(); line([12, 2, 12, 11])
            break
        case "fan":
            for (let a = 0; a < 3; ++a) {
                c.save(); c.translate(12, 12); c.rotate(a * 2 * Math.PI / 3)
                c.beginPath(); c.moveTo(0, 0); c.quadraticCurveTo(7, -2, 6, -9); c.quadraticCurveTo(1, -7, 0, 0); c.fill()
                c.restore()
            }
            break
        case "settings":
            c.beginPath(); c.arc(12, 12, 3.5, 0, 2 * Math.PI); c.stroke()
            for (let a = 0; a < 8; ++a) {
                const t = a * Math.PI / 4
                line([12 + Math.cos(t) * 6.5, 12 + Math.sin(t) * 6.5, 12 + Math.cos(t) * 9.5, 12 + Math.sin(t) * 9.5])
            }
            break
        case "fullscreen":
            line([3, 8, 3, 3, 8, 3]); line([16, 3, 21, 3, 21, 8]); line([21, 16, 21, 21, 16, 21]); line([8, 21, 3, 21, 3, 16])
            break
        case "close":
            line([6, 6, 18, 18]); line([18, 6, 6, 18])
            break
        }
    }
}
