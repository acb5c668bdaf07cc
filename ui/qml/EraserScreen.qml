import QtQuick
import OrvexCore

// The eraser: the selected picture fitted into the screen; a finger or the
// mouse wipes it with a round brush, drawn where it touches. The core works
// in the picture's pixels, so touches are sent in them.
Rectangle {
    id: screen
    readonly property bool cn: W.language === 1
    readonly property QtObject panel: W.get("eraseroj")
    readonly property QtObject picture: W.get("eraserimg")
    readonly property QtObject brush: W.get("erasersizeslider")
    readonly property int picW: picture.pictureWidth
    readonly property int picH: picture.pictureHeight
    color: "#1f2933"
    visible: panel.exists && panel.visible

    MouseArea { anchors.fill: parent }

    Text {
        id: title
        anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: 18 }
        text: screen.cn ? "擦除" : "Erase"
        color: "white"
        font.pixelSize: Theme.titleSize
        font.bold: true
    }

    Item {
        id: stage
        anchors { left: parent.left; right: parent.right; top: title.bottom; bottom: tools.top; margins: 24 }
        Item {
            id: canvas
            objectName: "eraserCanvas"
            readonly property real k: screen.picW > 0 && screen.picH > 0
                                      ? Math.min(stage.width / screen.picW, stage.height / screen.picH) : 1
            width: screen.picW * k
            height: screen.picH * k
            anchors.centerIn: parent
            Canvas {
                anchors.fill: parent
                onWidthChanged: requestPaint()
                onHeightChanged: requestPaint()
                onPaint: {
                    const g = getContext("2d")
                    g.reset()
                    g.fillStyle = "#f8f9fa"
                    g.fillRect(0, 0, width, height)
                    g.fillStyle = "#dee2e6"
                    for (let y = 0; y < height; y += 12)
                        for (let x = (y / 12) % 2 ? 12 : 0; x < width; x += 24) g.fillRect(x, y, 12, 12)
                }
            }
            CorePicture {
                anchors.fill: parent
                adapter: screen.picture
                pixelated: canvas.k >= 1
            }
            Rectangle {
                id: ring
                readonly property real r: (screen.brush.value || 0) * canvas.k
                visible: wipe.containsMouse || wipe.pressed
                x: wipe.mouseX - r
                y: wipe.mouseY - r
                width: 2 * r
                height: 2 * r
                radius: r
                color: "#33ffffff"
                border.color: Theme.accent
                border.width: 2
            }
            MouseArea {
                id: wipe
                objectName: "eraserSurface"
                anchors.fill: parent
                hoverEnabled: true
                onPressed: (m) => Tools.eraserDown(m.x / canvas.k, m.y / canvas.k)
                onPositionChanged: (m) => { if (pressed) Tools.eraserMove(m.x / canvas.k, m.y / canvas.k) }
                onReleased: Tools.eraserUp()
            }
        }
    }

    Column {
        id: tools
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 24 }
        spacing: 12
        Rectangle {
            width: parent.width
            // Room for the slider's caption above its track.
            height: brushSlider.implicitHeight + 16
            radius: 10
            color: Theme.surface
            CoreSlider {
                id: brushSlider
                anchors { fill: parent; margins: 8 }
                widgetName: "erasersizeslider"
                label: screen.cn ? "画笔大小" : "Brush size"
            }
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 18
            CoreButton { widgetName: "erasenobtn"; label: screen.cn ? "取消" : "Cancel"; implicitWidth: 130; implicitHeight: 46 }
            CoreButton {
                widgetName: "eraseokbtn"; label: screen.cn ? "确定" : "OK"; primary: true
                implicitWidth: 130; implicitHeight: 46
            }
        }
    }
}
