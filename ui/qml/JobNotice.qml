import QtQuick

// What a job left behind when it ended (finished, stopped, failed or cut
// off): a card over the work screen that stays until it is closed. It
// covers nothing the job bar needs and moves nothing under the pointer.
Item {
    id: notice
    readonly property QtObject panel: W.get("jobnotice")
    readonly property bool cn: W.language === 1
    visible: panel.exists && panel.visible
    implicitHeight: card.height

    Rectangle {
        id: card
        objectName: "jobNoticeCard"
        anchors { left: parent.left; right: parent.right }
        height: Math.max(52, text.implicitHeight + 24)
        radius: 12
        color: "#1f2933"
        opacity: 0.96
        Text {
            id: text
            objectName: "jobnoticetext"
            anchors { left: parent.left; leftMargin: 14; right: ok.left; rightMargin: 10; verticalCenter: parent.verticalCenter }
            text: W.get("jobnoticetext").text
            color: "white"
            wrapMode: Text.Wrap
            font.pixelSize: Theme.bodySize
        }
        CoreButton {
            id: ok
            anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
            widgetName: "jobnoticeok"
            label: notice.cn ? "知道了" : "OK"
            primary: true
            implicitHeight: 36
            toolTip: notice.cn ? "关闭此通知" : "Close this notice"
        }
    }
}
