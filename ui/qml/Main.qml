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

    Loader {
        id: screens
        objectName: "screens"
        anchors.fill: parent
        active: W.ready
        source: "Screens.qml"
    }
}
