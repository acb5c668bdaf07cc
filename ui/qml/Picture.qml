import QtQuick

// Draws a picture the core names: back arrows, signal bars, power icons,
// machine pictures and machine state icons. Unknown names draw nothing.
Item {
    id: pic
    property string source
    readonly property string base: source.endsWith("sprite") ? source.slice(0, -6) : source

    readonly property var machineColors: [
        "#e8590c", "#1c7ed6", "#2f9e44", "#c2255c", "#f59f00", "#495057", "#7048e8",
        "#0ca678", "#d6336c", "#1098ad", "#f76707", "#5c940d", "#364fc7", "#ae3ec9"]

    function kind() {
        if (base === "backgreen" || base === "backred") return arrow
        if (/^xinhao[0-5]$/.test(base)) return bars
        if (base === "usbdisconnect" || base === "usbcdg" || base === "usbcdr") return battery
        if (base === "usbconnect") return plug
        if (/^q1c_[0-9]+$/.test(base) || base === "modeunknowblk") return machine
        if (base.startsWith("zt")) return state
        return null
    }

    Loader {
        anchors.fill: parent
        sourceComponent: pic.kind()
    }

    Component {
        id: arrow
        Canvas {
            readonly property color tone: pic.base === "backgreen" ? Theme.online : Theme.offline
            onToneChanged: requestPaint()
            onWidthChanged: requestPaint()
            onHeightChanged: requestPaint()
            onPaint: {
                const c = getContext("2d")
                const s = Math.min(width, height)
                c.reset()
                c.fillStyle = tone
                c.beginPath()
                c.arc(width / 2, height / 2, s / 2, 0, 2 * Math.PI)
                c.fill()
                c.strokeStyle = "white"
                c.lineWidth = s * 0.11
                c.lineCap = "round"
                c.lineJoin = "round"
                c.beginPath()
                c.moveTo(width / 2 + s * 0.22, height / 2)
                c.lineTo(width / 2 - s * 0.22, height / 2)
                c.moveTo(width / 2 - s * 0.04, height / 2 - s * 0.2)
                c.lineTo(width / 2 - s * 0.24, height / 2)
                c.lineTo(width / 2 - s * 0.04, height / 2 + s * 0.2)
                c.stroke()
            }
        }
    }

    Component {
        id: bars
        Row {
            readonly property int level: Number(pic.base.charAt(6))
            spacing: width * 0.06
            Repeater {
                model: 5
                Rectangle {
                    required property int index
                    anchors.bottom: parent.bottom
                    width: (pic.width - 4 * pic.width * 0.06) / 5
                    height: pic.height * (0.3 + 0.175 * index)
                    radius: 1.5
                    color: index < parent.level ? (parent.level <= 1 ? Theme.offline : Theme.online) : "#c9d1da"
                }
            }
        }
    }

    Component {
        id: battery
        Item {
            readonly property bool external: pic.base !== "usbdisconnect"
            Rectangle {
                id: body
                x: 0
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width * 0.86
                height: parent.height * 0.8
                radius: 3
                color: "transparent"
                border.color: Theme.ink
                border.width: 2
                Rectangle {
                    anchors { fill: parent; margins: 4 }
                    radius: 1
                    color: pic.base === "usbcdr" ? Theme.offline : Theme.online
                    opacity: parent.parent.external ? 0.35 : 1
                }
            }
            Rectangle {
                anchors { left: body.right; verticalCenter: parent.verticalCenter }
                width: parent.width * 0.1
                height: parent.height * 0.36
                color: Theme.ink
            }
            Canvas {
                anchors.fill: body
                visible: parent.external
                onPaint: {
                    const c = getContext("2d")
                    c.reset()
                    c.fillStyle = pic.base === "usbcdr" ? Theme.offline : "#f08c00"
                    c.strokeStyle = "white"
                    c.lineWidth = 1
                    c.beginPath()
                    c.moveTo(width * 0.58, height * 0.08)
                    c.lineTo(width * 0.3, height * 0.56)
                    c.lineTo(width * 0.5, height * 0.56)
                    c.lineTo(width * 0.42, height * 0.94)
                    c.lineTo(width * 0.72, height * 0.42)
                    c.lineTo(width * 0.52, height * 0.42)
                    c.closePath()
                    c.fill()
                    c.stroke()
                }
            }
        }
    }

    Component {
        id: plug
        Canvas {
            onWidthChanged: requestPaint()
            onHeightChanged: requestPaint()
            onPaint: {
                const c = getContext("2d")
                const h = height, w = width
                c.reset()
                c.fillStyle = Theme.ink
                c.fillRect(w * 0.3, h * 0.28, w * 0.34, h * 0.44)
                c.fillRect(w * 0.64, h * 0.36, w * 0.16, h * 0.08)
                c.fillRect(w * 0.64, h * 0.56, w * 0.16, h * 0.08)
                c.fillRect(w * 0.06, h * 0.45, w * 0.24, h * 0.1)
            }
        }
    }

    Component {
        id: machine
        Item {
            readonly property bool unknown: pic.base === "modeunknowblk"
            readonly property int variant: unknown ? 0 : Math.max(1, Number(pic.base.slice(4)))
            readonly property color tone: unknown ? "#868e96"
                                                  : pic.machineColors[(variant - 1) % pic.machineColors.length]
            // Frame of the engraver, seen from above.
            Rectangle {
                id: frame
                anchors.fill: parent
                anchors.margins: 2
                radius: 8
                color: parent.tone
            }
            Rectangle {
                anchors { fill: frame; margins: frame.width * 0.14 }
                radius: 4
                color: "#f1f3f5"
                visible: !parent.unknown
                Rectangle {
                    // The laser head on its gantry.
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    height: parent.height * 0.14
                    color: "#ced4da"
                }
                Rectangle {
                    anchors.centerIn: parent
                    width: parent.width * 0.26
                    height: width
                    radius: 3
                    color: "#343a40"
                    Rectangle {
                        anchors.centerIn: parent
                        width: parent.width * 0.4
                        height: width
                        radius: width / 2
                        color: "#ff6b6b"
                    }
                }
            }
            Text {
                anchors.centerIn: parent
                visible: parent.unknown
                text: "?"
                color: "white"
                font.pixelSize: parent.height * 0.55
                font.bold: true
            }
        }
    }

    Component {
        id: state
        Rectangle {
            readonly property var looks: ({
                "ztide": ["#868e96", "■"], "ztlxdk": [Theme.accent, "▶"], "ztzxdk": ["#1c7ed6", "▶"],
                "ztzxpause": ["#1c7ed6", "❚❚"], "ztlxpause": [Theme.accent, "❚❚"], "ztdown": ["#2f9e44", "↓"],
                "ztpreview": ["#7048e8", "□"]
            })
            readonly property var look: looks[pic.base] || ["#ced4da", ""]
            width: Math.min(pic.width, pic.height)
            height: width
            radius: width / 2
            color: look[0]
            Text {
                anchors.centerIn: parent
                text: parent.look[1]
                color: "white"
                font.pixelSize: parent.height * 0.45
            }
        }
    }
}
