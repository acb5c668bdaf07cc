import QtQuick
import QtQuick.Controls.Basic

// The first window fits the screen: phone-shaped on a narrow or low one,
// wide (the work screen in two panes) where there is room; it resizes
// freely. The screens are rebuilt whenever the application context is
// replaced (the bridge's `ready` goes false, then true).
ApplicationWindow {
    id: window
    // Logical pixels, so a scale factor is already taken into account.
    readonly property int roomW: Screen.desktopAvailableWidth > 0 ? Screen.desktopAvailableWidth : 420
    readonly property int roomH: Screen.desktopAvailableHeight > 0 ? Screen.desktopAvailableHeight : 860
    readonly property bool roomForTwoPanes: roomW >= 1000 && roomH >= 600
    width: roomForTwoPanes ? Math.min(1280, roomW) : Math.min(420, roomW)
    height: roomForTwoPanes ? Math.min(800, roomH) : Math.min(860, roomH)
    minimumWidth: Math.min(320, roomW)
    minimumHeight: Math.min(480, roomH)
    visible: true
    title: "Orvex"
    color: Theme.background
    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodySize
    // Closing a desktop window is the core's to decide: it asks first while
    // a job runs, and quits through the driver when it may. A phone's
    // system closes the app as it will.
    onClosing: function(close) {
        if (Qt.platform.os !== "android" && W.ready && W.get("quitbtn").exists) {
            close.accepted = false
            W.get("quitbtn").press()
        }
    }
    Shortcut { sequences: ["Ctrl+Q"]; onActivated: if (W.ready) W.get("quitbtn").press() }
    // A rotation: the automatic notch margins are measured again.
    onHeightChanged: if (W.ready) Tools.screenResized()

    Loader {
        id: screens
        objectName: "screens"
        anchors.fill: parent
        // Clear of a display notch (the core's margins, in window units).
        anchors.topMargin: W.ready ? -W.get("screenoffsetmax").y : 0
        anchors.bottomMargin: W.ready ? W.get("screenoffsetmin").y : 0
        active: W.ready
        source: "Screens.qml"
    }
}
