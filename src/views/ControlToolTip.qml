import QtQuick
import Vuzo

// The tool tip of the control it is put in (an AppControl, unless `hovered`
// and `held` are bound to something else): shown `delay` after the pointer
// comes onto the control, gone while the pointer holds the control down,
// and made afresh after that, so a click under a resting pointer hides it
// and it comes back after the delay telling what the control does now. Its
// words follow `text` while it waits and while it shows (the tip shared
// through ToolTip.text takes its words when it is asked for and shows
// those, even when the click has changed them meanwhile).
Loader {
    id: tip
    // What it says; no tip while empty.
    property string text
    property int delay: 700
    readonly property AppControl control: parent as AppControl
    property bool hovered: control ? control.hovered : false
    property bool held: control ? control.held : false

    // Centred over the control, as the tip places itself on its parent.
    anchors.fill: parent
    active: text !== "" && hovered && !held
    sourceComponent: PlainToolTip {
        // Hidden as the Loader lets it go, not when it is deleted later.
        visible: tip.active
        delay: tip.delay
        text: tip.text
    }
}
