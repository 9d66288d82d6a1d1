import QtQuick
import Vuzo

// A standard push button of the cards: a light rounded box with a dark
// label, or the accent box with a white label for the default choice.
AppControl {
    id: button
    property bool highlighted: false
    property int fontSize: Theme.fontBody

    implicitWidth: Math.max(64, label.implicitWidth + 28)
    implicitHeight: Math.max(28, label.implicitHeight + 12)
    focusRadius: 6

    Rectangle {
        anchors.fill: parent
        radius: 6
        antialiasing: true
        color: button.highlighted ? Theme.withOpacity(Theme.appPrimary, button.pressed ? 0.8 : 1)
                                  : (button.pressed ? Qt.rgba(0.9, 0.9, 0.92, 1) : "white")
        border.width: button.highlighted ? 0 : 1
        border.color: Qt.rgba(0, 0, 0, button.hovered ? 0.28 : 0.18)
    }
    AppText {
        id: label
        decorative: true
        anchors.centerIn: parent
        text: button.text
        textFormat: Text.PlainText
        font.pixelSize: button.fontSize
        color: button.highlighted ? "white" : Theme.appTitle
    }
}
