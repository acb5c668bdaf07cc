import QtQuick

Text {
    topPadding: 8
    bottomPadding: 2
    color: Theme.accent
    font.pixelSize: Theme.smallSize
    font.bold: true
}
