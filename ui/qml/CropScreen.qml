import QtQuick
import OrvexCore

// The cropper: the selected picture with the chosen rectangle, which the
// user moves by its inside and resizes by its corners. The rectangle is the
// core's, in the picture's pixels from the top-left corner, y downward.
// Confirm and cancel are core buttons; the back key cancels too.
Rectangle {
    id: screen
    readonly property bool cn: W.language === 1
    readonly property QtObject panel: W.get("cropper")
    readonly property QtObject picture: W.get("cropimg")
    readonly property QtObject rect: W.get("croprect")
    readonly property int picW: picture.pictureWidth
    readonly property int picH: picture.pictureHeight
    color: "#1f2933"
    visible: panel.visible

    MouseArea { anchors.fill: parent }

    Text {
        id: title
        anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: 18 }
        text: screen.cn ? "裁剪图片" : "Crop picture"
        color: "white"
        font.pixelSize: Theme.titleSize
        font.bold: true
    }
    Text {
        anchors { horizontalCenter: parent.horizontalCenter; top: title.bottom; topMargin: 4 }
        text: screen.picW > 0 ? Math.round(screen.rect.width) + " × " + Math.round(screen.rect.height) : ""
        color: "#c8d1dc"
        font.pixelSize: Theme.smallSize
    }

    Item {
        id: stage
        anchors { left: parent.left; right: parent.right; top: title.bottom; bottom: buttons.top; margins: 24; topMargin: 34 }

        // The picture fitted into the stage, on a checkerboard so blank
        // pixels read as blank.
        Item {
            id: canvas
            objectName: "cropCanvas"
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

            // Shade outside the chosen rectangle.
            Rectangle { x: 0; y: 0; width: parent.width; height: box.y; color: "#99000000" }
            Rectangle { x: 0; y: box.y + box.height; width: parent.width; height: parent.height - y; color: "#99000000" }
            Rectangle { x: 0; y: box.y; width: box.x; height: box.height; color: "#99000000" }
            Rectangle { x: box.x + box.width; y: box.y; width: parent.width - x; height: box.height; color: "#99000000" }

            Rectangle {
                id: box
                objectName: "cropBox"
                x: screen.rect.x * canvas.k
                y: screen.rect.y * canvas.k
                width: screen.rect.width * canvas.k
                height: screen.rect.height * canvas.k
                color: "transparent"
                border.color: "white"
                border.width: 2

                MouseArea {
                    objectName: "cropMove"
                    anchors.fill: parent
                    property point start
                    property rect from
                    onPressed: (m) => {
                        start = mapToItem(canvas, m.x, m.y)
                        from = Qt.rect(screen.rect.x, screen.rect.y, screen.rect.width, screen.rect.height)
                    }
                    onPositionChanged: (m) => {
                        const p = mapToItem(canvas, m.x, m.y)
                        const dx = Math.round((p.x - start.x) / canvas.k)
                        const dy = Math.round((p.y - start.y) / canvas.k)
                        const x = Math.max(0, Math.min(screen.picW - from.width, from.x + dx))
                        const y = Math.max(0, Math.min(screen.picH - from.height, from.y + dy))
                        screen.rect.setGeometry(x, y, from.width, from.height)
                    }
                }
                Repeater {
                    model: 4
                    Rectangle {
                        id: corner
                        required property int index
                        readonly property bool atRight: index % 2 === 1
                        readonly property bool atBottom: index >= 2
                        objectName: "cropCorner" + index
                        width: 22
                        height: 22
                        radius: 11
                        x: (atRight ? box.width : 0) - width / 2
                        y: (atBottom ? box.height : 0) - height / 2
                        color: Theme.accent
                        border.color: "white"
                        border.width: 2
                        MouseArea {
                            anchors.fill: parent
                            anchors.margins: -8
                            onPositionChanged: (m) => {
                                const p = mapToItem(canvas, m.x, m.y)
                                const px = Math.round(Math.max(0, Math.min(screen.picW, p.x / canvas.k)))
                                const py = Math.round(Math.max(0, Math.min(screen.picH, p.y / canvas.k)))
                                let l = screen.rect.x, t = screen.rect.y
                                let r = l + screen.rect.width, b = t + screen.rect.height
                                if (corner.atRight) r = Math.max(l + 1, px); else l = Math.min(r - 1, px)
                                if (corner.atBottom) b = Math.max(t + 1, py); else t = Math.min(b - 1, py)
                                screen.rect.setGeometry(l, t, r - l, b - t)
                            }
                        }
                    }
                }
            }
        }
    }

    Row {
        id: buttons
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 28 }
        spacing: 18
        CoreButton {
            widgetName: "cropcancelbtn"
            label: screen.cn ? "取消" : "Cancel"
            implicitWidth: 130
            implicitHeight: 46
        }
        CoreButton {
            widgetName: "cropokbtn"
            label: screen.cn ? "裁剪" : "Crop"
            primary: true
            implicitWidth: 130
            implicitHeight: 46
        }
    }
}
