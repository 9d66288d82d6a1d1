import QtQuick
import Vuzo

// The keyboard focus ring around a control: a 2-px ring in the accent (the
// ink at full strength in the transparent look) with a light halo inside
// it, so it shows on a white card, on the page and over any desktop.
Item {
    id: ring
    // The shape it follows: the control's corner radius.
    property real radius: 0
    // How far outside the control it lies.
    property real spread: 3

    anchors.fill: parent
    anchors.margins: -spread

    Rectangle {
        objectName: "focusRingStroke"
        anchors.fill: parent
        radius: ring.radius + ring.spread
        antialiasing: true
        color: "transparent"
        border.width: 2
        border.color: Theme.focusRing
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: 2
        radius: Math.max(0, ring.radius + ring.spread - 2)
        antialiasing: true
        color: "transparent"
        border.width: 1
        border.color: Theme.focusHalo
    }
}
