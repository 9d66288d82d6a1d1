import QtQuick
import Vuzo

// The small brightness slider of the header. It edits the appearance level
// through `moved`; the owner writes the model. The arrow keys step it as a
// screen reader's increase and decrease do.
FocusControl {
    id: slider
    takesArrowKeys: true
    property real value: 1.0
    property bool transparent: false
    property real thumbDiameter: 12
    // How long fill and thumb ease into new colours.
    property int fadeMs: 140
    signal moved(real value)

    readonly property real travel: sliderState.travel(width, thumbDiameter)
    readonly property real thumbOffset: sliderState.thumbOffset(value, travel)

    implicitWidth: 80
    implicitHeight: 24

    AppearanceSliderState {
        id: sliderState
        transparent: slider.transparent
        hovering: mouse.containsMouse
    }

    // What a screen reader reads: the level in percent, as a number and as
    // its text.
    readonly property real accessibleValue: Theme.roundedPercent(value)
    readonly property real accessibleStep: Theme.roundedPercent(sliderState.step)
    // The range of a percentage: a screen reader works out the share it
    // says as value / (maximum - minimum), so only 0 to 100 gives the
    // figure shown (the level's own limits would give a second one).
    readonly property real accessibleMinimum: 0
    readonly property real accessibleMaximum: 100
    valueText: Theme.percentText(value)
    Accessible.role: Accessible.Slider
    Accessible.name: "明暗调节"
    Accessible.onIncreaseAction: slider.moved(sliderState.incremented(slider.value))
    Accessible.onDecreaseAction: slider.moved(sliderState.decremented(slider.value))
    Keys.onRightPressed: slider.moved(sliderState.incremented(slider.value))
    Keys.onUpPressed: slider.moved(sliderState.incremented(slider.value))
    Keys.onLeftPressed: slider.moved(sliderState.decremented(slider.value))
    Keys.onDownPressed: slider.moved(sliderState.decremented(slider.value))

    Rectangle {
        objectName: "sliderTrack"
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: 3
        radius: 1.5
        color: sliderState.trackColor
    }
    Rectangle {
        objectName: "sliderFill"
        anchors.verticalCenter: parent.verticalCenter
        width: slider.thumbOffset + slider.thumbDiameter * 0.5
        height: 3
        radius: 1.5
        color: sliderState.activeTrackColor
        Behavior on color {
            enabled: slider.fadeMs > 0
            ColorAnimation { duration: slider.fadeMs; easing.type: Easing.OutCubic }
        }
    }
    SoftShadow {
        x: thumb.x
        y: thumb.y
        width: thumb.width
        height: thumb.height
        visible: !slider.transparent
        radius: 2
        offsetY: 1
        color: sliderState.thumbShadowColor
        cornerRadius: width / 2
    }

    Rectangle {
        id: thumb
        objectName: "sliderThumb"
        anchors.verticalCenter: parent.verticalCenter
        x: slider.thumbOffset
        width: slider.thumbDiameter
        height: slider.thumbDiameter
        radius: width / 2
        antialiasing: true
        color: sliderState.thumbColor
        border.width: 1
        border.color: sliderState.thumbBorderColor
        Behavior on color {
            enabled: slider.fadeMs > 0
            ColorAnimation { duration: slider.fadeMs; easing.type: Easing.OutCubic }
        }
        Behavior on border.color {
            enabled: slider.fadeMs > 0
            ColorAnimation { duration: slider.fadeMs; easing.type: Easing.OutCubic }
        }
    }

    // A plain click counts: every press and move sets the level.
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        preventStealing: true
        onPressed: (event) => slider.moved(sliderState.valueForPointer(event.x, slider.travel, slider.thumbDiameter))
        onPositionChanged: (event) => {
            if (pressed)
                slider.moved(sliderState.valueForPointer(event.x, slider.travel, slider.thumbDiameter));
        }
    }

    FocusRing {
        z: 1000
        visible: slider.focusVisible
        radius: height / 2
        spread: 1
    }
}
