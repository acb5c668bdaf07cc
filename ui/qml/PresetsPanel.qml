import QtQuick
import QtQuick.Controls.Basic

// The material presets: a time and a power for nine materials and five of
// the user's own, for the machine model connected last. Choosing one fills
// the job's parameters and closes the panel.
Rectangle {
    id: overlay
    readonly property bool cn: W.language === 1
    readonly property QtObject panel: W.get("presetoj")
    color: "#8c000000"
    visible: panel.exists && panel.visible

    MouseArea { anchors.fill: parent }

    Rectangle {
        objectName: "presetsCard"
        anchors { fill: parent; margins: 16 }
        radius: 16
        color: Theme.surface

        Text {
            id: heading
            anchors { left: parent.left; top: parent.top; margins: 16 }
            text: overlay.cn ? "材料参数" : "Material presets"
            color: Theme.ink
            font.pixelSize: Theme.bodySize + 2
            font.bold: true
        }
        Row {
            id: columns
            anchors { left: parent.left; right: parent.right; top: heading.bottom; margins: 16; topMargin: 8 }
            spacing: 6
            Text { width: columns.width - 2 * 64 - 70 - 3 * 6; text: overlay.cn ? "材料" : "Material"; color: Theme.muted; font.pixelSize: Theme.smallSize }
            Text { width: 64; horizontalAlignment: Text.AlignHCenter; text: overlay.cn ? "时间 ms" : "Time ms"; color: Theme.muted; font.pixelSize: Theme.smallSize }
            Text { width: 64; horizontalAlignment: Text.AlignHCenter; text: overlay.cn ? "功率 %" : "Power %"; color: Theme.muted; font.pixelSize: Theme.smallSize }
        }
        Flickable {
            anchors { left: parent.left; right: parent.right; top: columns.bottom; bottom: footer.top; margins: 16; topMargin: 4 }
            contentHeight: rows.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: rows
                width: parent.width
                spacing: 4
                Repeater {
                    model: 9
                    PresetRow {
                        required property int index
                        width: rows.width
                        number: index + 1
                        nameWidget: "cs" + (index + 1)
                        timeWidget: "ct" + (index + 1)
                        powerWidget: "ca" + (index + 1)
                        selectWidget: "dkcanshuselect" + (index + 1)
                    }
                }
                SectionTitle { text: overlay.cn ? "我的参数" : "My presets" }
                Repeater {
                    model: 5
                    PresetRow {
                        required property int index
                        width: rows.width
                        number: index + 1
                        nameWidget: "ucs" + (index + 1)
                        nameEditable: true
                        timeWidget: "uct" + (index + 1)
                        powerWidget: "uca" + (index + 1)
                        selectWidget: "dkcanshuselect" + (index + 10)
                    }
                }
            }
        }
        Row {
            id: footer
            anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 14 }
            spacing: 12
            CoreButton { widgetName: "dkcanshuresbtn"; label: overlay.cn ? "恢复默认" : "Defaults" }
            CoreButton { widgetName: "dkcanshuclosebtn"; label: overlay.cn ? "关闭" : "Close"; primary: true }
        }
    }

    component PresetField: TextField {
        id: field
        property string widgetName
        readonly property QtObject w: W.get(widgetName)
        objectName: widgetName
        height: 34
        font.pixelSize: Theme.smallSize + 1
        function pull() { if (text !== w.text) text = w.text }
        onTextEdited: w.setText(text)
        onEditingFinished: { w.end(); pull() }
        Component.onCompleted: pull()
        Connections {
            target: field.w
            function onTextChanged() { field.pull() }
        }
        background: Rectangle {
            radius: 8
            color: Theme.surface
            border.color: field.activeFocus ? Theme.accent : Theme.line
        }
    }

    component PresetRow: Row {
        id: row
        property int number
        property string nameWidget
        property bool nameEditable: false
        property string timeWidget
        property string powerWidget
        property string selectWidget
        readonly property QtObject nameLabel: W.get(nameWidget)
        spacing: 6
        height: 40
        Item {
            width: row.width - 2 * 64 - 70 - 3 * 6
            height: parent.height
            Text {
                visible: !row.nameEditable
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
                text: row.nameLabel.text !== "" ? row.nameLabel.text : "#" + row.number
                color: row.nameLabel.text !== "" ? Theme.ink : Theme.muted
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: Theme.smallSize
            }
            PresetField {
                visible: row.nameEditable
                widgetName: row.nameEditable ? row.nameWidget : ""
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
                placeholderText: (overlay.cn ? "名称 " : "Name ") + row.number
            }
        }
        PresetField {
            width: 64
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: TextInput.AlignHCenter
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            widgetName: row.timeWidget
        }
        PresetField {
            width: 64
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: TextInput.AlignHCenter
            inputMethodHints: Qt.ImhDigitsOnly
            widgetName: row.powerWidget
        }
        CoreButton {
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 70
            implicitHeight: 34
            widgetName: row.selectWidget
            label: overlay.cn ? "选择" : "Use"
        }
    }
}
