import QtQuick

// One machine of the list. Its parts are widgets named after the entry's
// prefix; the parts that do not exist are left out.
Rectangle {
    id: entry
    property string prefix
    readonly property QtObject bg: W.get(prefix + "bg")
    readonly property QtObject name: W.get(prefix + "name")
    readonly property QtObject addr: W.get(prefix + "addr")
    readonly property QtObject battery: W.get(prefix + "battery")
    readonly property QtObject signal: W.get(prefix + "signal")
    readonly property QtObject power: W.get(prefix + "power")
    readonly property QtObject model: W.get(prefix + "model")
    readonly property QtObject btn: W.get(prefix + "btn")

    objectName: "entry:" + prefix
    height: Math.max(92, texts.implicitHeight + 20)
    radius: 12
    visible: !btn.exists || btn.visible
    color: bg.exists ? bg.tint : Theme.surface
    border.color: tap.pressed ? Theme.accent : Theme.line
    border.width: tap.pressed ? 2 : 1

    Picture {
        id: machine
        anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
        width: 76
        height: 64
        visible: entry.model.exists && entry.model.visible
        source: entry.model.source
    }
    Column {
        id: texts
        anchors {
            left: machine.visible ? machine.right : parent.left; leftMargin: 14
            right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter
        }
        spacing: 8
        Text {
            width: parent.width
            visible: entry.name.exists && entry.name.visible
            text: entry.name.text
            color: entry.name.color
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: Theme.bodySize + 2
            font.bold: true
        }
        Text {
            width: parent.width
            visible: entry.addr.exists && entry.addr.visible
            text: entry.addr.text
            color: Theme.muted
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: Theme.smallSize
        }
        Row {
            spacing: 12
            Picture {
                width: 30
                height: 20
                visible: entry.signal.exists && entry.signal.visible
                source: entry.signal.source
            }
            Picture {
                width: 34
                height: 20
                visible: entry.power.exists && entry.power.visible
                source: entry.power.source
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                visible: entry.battery.exists && entry.battery.visible
                text: entry.battery.text
                color: entry.battery.color
                font.pixelSize: Theme.smallSize + 1
            }
        }
    }
    MouseArea {
        id: tap
        anchors.fill: parent
        enabled: entry.btn.exists && entry.btn.enabled
        onClicked: entry.btn.press()
    }
}
