import QtQuick
import Vuzo

// A control that is only its words: a text button or, with the Link role, a
// link. The click area reaches a few points beyond the text.
AppControl {
    id: button
    property color color: Theme.appPrimary
    property alias font: label.font
    property alias label: label

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    hitMargin: 4
    focusRadius: 4
    focusSpread: 4

    AppText {
        id: label
        decorative: true
        anchors.fill: parent
        verticalAlignment: Text.AlignVCenter
        text: button.text
        textFormat: Text.PlainText
        color: button.color
    }
}
