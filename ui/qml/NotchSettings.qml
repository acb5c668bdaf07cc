import QtQuick

// Screen-notch margins: automatic from the display's safe area, or the top
// and bottom margins set by hand (moving a slider switches to manual).
Column {
    id: notch
    readonly property bool cn: W.language === 1
    spacing: 2
    CoreToggle {
        width: parent.width
        widgetName: "notchautocheckbox"
        label: notch.cn ? "自动刘海屏边距" : "Automatic notch margins"
    }
    CoreSlider {
        width: parent.width
        widgetName: "notchupslider"
        textName: "notchuptext"
        label: notch.cn ? "上边距" : "Top margin"
    }
    CoreSlider {
        width: parent.width
        widgetName: "notchdownslider"
        textName: "notchdowntext"
        label: notch.cn ? "下边距" : "Bottom margin"
    }
}
