import QtQuick
import QtQuick.Controls.Basic

// Asks for a machine's access code. The core checks every edit and shakes
// the box (by its offset rectangle) when the code is wrong.
Rectangle {
    id: overlay
    readonly property bool cn: W.language === 1
    readonly property QtObject box: W.get("pswbox")
    readonly property QtObject input: W.get("pswinput")
    readonly property QtObject ok: W.get("pswok")
    readonly property QtObject tram: W.get("pswtram")
    color: "#8c000000"
    visible: box.visible
    onVisibleChanged: if (visible) field.forceActiveFocus()

    MouseArea { anchors.fill: parent }

    Rectangle {
        id: card
        objectName: "accessCodeCard"
        anchors.centerIn: parent
        anchors.horizontalCenterOffset: overlay.tram.x
        anchors.verticalCenterOffset: -overlay.tram.y
        width: parent.width - 64
        // As tall as its text, which wraps in a narrow window.
        height: column.implicitHeight + 44
        radius: 16
        color: Theme.surface

        Column {
            id: column
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 22 }
            spacing: 14
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: overlay.cn ? "请输入机器的访问码" : "Enter the machine's access code"
                wrapMode: Text.Wrap
                color: Theme.ink
                font.pixelSize: Theme.bodySize + 1
            }
            TextField {
                id: field
                objectName: "pswinput"
                width: parent.width
                height: 42
                horizontalAlignment: TextInput.AlignHCenter
                inputMethodHints: Qt.ImhDigitsOnly
                echoMode: TextInput.Password
                onTextEdited: overlay.input.setText(text)
                Component.onCompleted: text = overlay.input.text
                background: Rectangle {
                    radius: 8
                    border.color: field.activeFocus ? Theme.accent : Theme.line
                }
                Connections {
                    target: overlay.input
                    function onTextChanged() { if (field.text !== overlay.input.text) field.text = overlay.input.text }
                }
            }
            Button {
                objectName: "pswok"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 130
                height: 42
                visible: overlay.ok.exists && overlay.ok.visible
                text: overlay.cn ? "确定" : "OK"
                onClicked: overlay.ok.press()
            }
        }
    }
}
