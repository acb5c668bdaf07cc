import QtQuick

// Everything bound to one application context.
Item {
    id: screens
    readonly property QtObject languagebox: W.get("languagebox")
    readonly property QtObject dk: W.get("dk")

    MachineListScreen {
        objectName: "machineList"
        anchors.fill: parent
        visible: !screens.languagebox.visible && !screens.dk.visible
    }
    WorkScreen {
        objectName: "workScreen"
        anchors.fill: parent
        visible: screens.dk.visible && !screens.languagebox.visible
    }
    LanguageChooser {
        objectName: "languageChooser"
        anchors.fill: parent
        visible: screens.languagebox.visible
    }
    CropScreen {
        objectName: "cropScreen"
        anchors.fill: parent
    }
    PathPreviewScreen {
        objectName: "pathPreviewScreen"
        anchors.fill: parent
    }
    TextToolScreen {
        objectName: "textToolScreen"
        anchors.fill: parent
    }
    EraserScreen {
        objectName: "eraserScreen"
        anchors.fill: parent
    }
    ManualScreen {
        objectName: "manualScreen"
        anchors.fill: parent
    }
    FirmwarePanel {
        objectName: "firmwarePanel"
        anchors.fill: parent
    }
    PresetsPanel {
        objectName: "presetsPanel"
        anchors.fill: parent
    }
    VersionBox {
        objectName: "versionBox"
        anchors.fill: parent
    }
    SettingsPanel {
        objectName: "settingsPanel"
        anchors.fill: parent
    }
    AccessCodeBox {
        objectName: "accessCodeBox"
        anchors.fill: parent
    }
    MessageBox {
        objectName: "messageBox"
        anchors.fill: parent
    }
    JobNotice {
        objectName: "jobNotice"
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 10; topMargin: 64 }
        z: 5
    }
    StatusLine {
        objectName: "statusLine"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 72
        maxWidth: parent.width - 32
    }
}
