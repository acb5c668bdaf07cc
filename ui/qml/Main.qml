import QtQuick
import QtQuick.Controls.Basic

// A phone-shaped window. The screens are rebuilt whenever the application
// context is replaced (the bridge's `ready` goes false, then true).
ApplicationWindow {
    id: window
    width: 420
    height: 860
    minimumWidth: 320
    minimumHeight: 560
    visible: true
    title: "Orvex"
    color: Theme.background
    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodySize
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
