import QtQuick
import Vuzo

// The three window buttons: close, minimize, maximize/restore, 14 pt each
// and 22 pt apart. In the transparent look they fade and come back while
// the pointer is over them, easing over fadeMs.
Item {
    id: controls
    property bool transparent: false
    property int fadeMs: 140
    property bool maximized: false
    signal closeRequested()
    signal minimizeRequested()
    signal toggleMaximizeRequested()

    readonly property bool hovering: hover.hovered
    // Made while transparent, the buttons start opaque and fade to rest.
    property bool settled: false
    readonly property real buttonOpacity: settled ? Theme.windowControlsOpacity(transparent, hovering, Theme.level) : 1.0
    Component.onCompleted: settled = true

    implicitWidth: 58
    implicitHeight: 14

    HoverHandler { id: hover }

    component Button: AppControl {
        id: button
        property alias kind: glyph.kind
        property string label
        signal activated()
        y: Math.floor((controls.height - 14) * 0.5)
        width: 14
        height: 14
        text: label
        opacity: controls.buttonOpacity
        Behavior on opacity {
            enabled: controls.fadeMs > 0
            NumberAnimation { duration: controls.fadeMs; easing.type: Easing.OutCubic }
        }
        // The buttons are small: the ring keeps clear of the next one.
        focusSpread: 2
        onClicked: activated()
        WindowButton {
            id: glyph
            anchors.fill: parent
            maximized: controls.maximized
            // The glyph shows while the pointer is over the group, and on
            // the button the keyboard is on.
            showsSymbol: controls.hovering || button.focusVisible
            pressed: button.pressed
        }
        // Only the maximize button tells what it does.
        ControlToolTip { text: button.kind === WindowButton.Maximize ? button.label : "" }
    }

    Button {
        objectName: "closeButton"
        kind: WindowButton.Close
        x: 0
        label: "关闭窗口"
        onActivated: controls.closeRequested()
    }
    Button {
        objectName: "minimizeButton"
        kind: WindowButton.Minimize
        x: 22
        label: "最小化窗口"
        onActivated: controls.minimizeRequested()
    }
    Button {
        objectName: "maximizeButton"
        kind: WindowButton.Maximize
        x: 44
        label: controls.maximized ? "还原窗口" : "最大化窗口"
        onActivated: controls.toggleMaximizeRequested()
    }
}
