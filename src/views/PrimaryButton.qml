import QtQuick
import Vuzo

// The app's main text button: filled (white on the accent), light (accent
// on a pale capsule) or transparent (accent text and outline on nothing).
AppControl {
    id: button
    property bool filled: false
    property bool transparent: false
    property real transparentParentOpacity: 1
    // The plain button style: no scale and no darkening while pressed.
    property bool plain: false
    // A symbol before the text, when given.
    property string symbol
    readonly property bool hovering: hovered
    // Shown pressed from the press to the release, wherever the pointer goes meanwhile.
    readonly property bool showsPressed: held

    // Only the hover eases (0.14 s); a press, a new ink or a new level shows
    // at once.
    property real hoverMix: hovering ? 1 : 0
    Behavior on hoverMix { NumberAnimation { duration: 140; easing.type: Easing.OutCubic } }
    readonly property color transparentColor: Theme.mix(Theme.transparentPrimary(false, transparentParentOpacity, Theme.level),
                                                        Theme.transparentPrimary(true, transparentParentOpacity, Theme.level),
                                                        showsPressed ? 1 : hoverMix)

    implicitWidth: content.implicitWidth + 44
    implicitHeight: Math.max(42, content.implicitHeight)
    scale: showsPressed && !plain ? 0.98 : 1.0

    // The capsule is the hit area: a click in a corner outside it is not the button's.
    containmentMask: RoundedRectShape { width: button.width; height: button.height; radius: button.height / 2 }

    Rectangle {
        id: capsule
        objectName: "primaryCapsule"
        anchors.fill: parent
        radius: height / 2
        antialiasing: true
        color: {
            if (button.transparent)
                return "transparent";
            if (button.filled)
                return Theme.withOpacity(Theme.appPrimary, button.showsPressed && !button.plain ? 0.78 : 1.0);
            return Theme.inkActive ? Theme.appPrimarySoft : Qt.rgba(0.894, 0.941, 1.0, 1);
        }
        border.width: button.transparent ? 1 : 0
        border.color: button.transparentColor
    }

    readonly property color labelColor: transparent ? transparentColor : (filled ? "white" : Theme.appPrimary)

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 6
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: button.symbol !== ""
            width: Theme.fontSubhead
            height: Theme.fontSubhead
            name: button.symbol === "" ? "checkmark" : button.symbol
            color: button.labelColor
        }
        AppText {
            id: label
            decorative: true
            objectName: "primaryLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            font.pixelSize: Theme.fontSubhead
            font.weight: Font.DemiBold
            color: button.labelColor
        }
    }

}
