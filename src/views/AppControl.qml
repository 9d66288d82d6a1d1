import QtQuick
import Vuzo

// A control made the one way: Tab and Shift+Tab reach it, Space and Return
// press it while its focus shows, a screen reader's press action does what a
// click does (FocusControl), the pointer clicks it anywhere inside (or inside
// containmentMask), and a ring shows where the keyboard focus is. Its
// accessible name is `text`, the words it shows; the role is a button
// unless set otherwise. What it looks like is its children's business.
FocusControl {
    id: control
    property string text
    readonly property bool hovered: mouse.containsMouse
    readonly property bool pressed: mouse.pressed && mouse.containsMouse
    // The pointer holds it down, over it or not.
    readonly property bool held: mouse.pressed
    property alias containmentMask: mouse.containmentMask
    property alias cursorShape: mouse.cursorShape
    // The click area reaches this far beyond the control's edges.
    property real hitMargin: 0
    property real hitMarginBottom: hitMargin
    // A press that travels further than a drag starts is no click (a swipe).
    property bool dragCancelsClick: false
    // The ring's corners: a capsule by default.
    property real focusRadius: Math.min(width, height) / 2
    property real focusSpread: 3
    // The pointer moved over the control.
    signal pointerMoved()

    Accessible.role: Accessible.Button
    Accessible.name: text

    MouseArea {
        id: mouse
        objectName: "controlMouse"
        anchors.fill: parent
        anchors.margins: -control.hitMargin
        anchors.bottomMargin: -control.hitMarginBottom
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        property point pressedAt
        onPressed: (event) => pressedAt = Qt.point(event.x, event.y)
        onPositionChanged: control.pointerMoved()
        onClicked: (event) => {
            if (control.dragCancelsClick
                    && Math.max(Math.abs(event.x - pressedAt.x), Math.abs(event.y - pressedAt.y)) > Qt.styleHints.startDragDistance) // qmllint disable missing-property
                return;
            control.activate();
        }
    }

    FocusRing {
        objectName: "focusRing"
        z: 1000
        visible: control.focusVisible
        radius: control.focusRadius
        spread: control.focusSpread
    }
}
