import QtQuick
import Vuzo

// Collects or uncollects one question. It shows only what the service has
// confirmed; while a change is in flight it reads "处理中" and takes no
// clicks, yet keeps its tool tip. Keeps its full 86 × 32 size in a crowded
// row.
Item {
    id: button
    property string questionId
    property bool questionIsCollect: false
    property bool transparent: false
    readonly property CollectionButtonState buttonState: collectState

    implicitWidth: 86
    implicitHeight: 32
    width: 86
    height: 32

    CollectionButtonState {
        id: collectState
        model: AppModel
        questionId: button.questionId
        questionIsCollect: button.questionIsCollect
    }

    readonly property color tint: button.transparent ? Theme.appTitle : Theme.appPrimary

    // The tool tip follows the pointer over the whole frame, disabled or not.
    HoverHandler {
        id: hover
    }

    // The button proper: disabled while its change is in flight.
    AppControl {
        id: control
        objectName: "collectControl"
        anchors.fill: parent
        enabled: collectState.enabled
        // A neighbour page's (disabled with its page) is not in the tree. The
        // frame holds no accessible of its own: one without a role breaks the
        // chain a screen reader walks from the button up to the window.
        Accessible.ignored: !button.enabled
        opacity: enabled ? 1 : 0.5
        text: collectState.text
        Accessible.description: collectState.toolTip
        focusRadius: 8
        onClicked: collectState.toggle()

        Row {
            anchors.centerIn: parent
            spacing: 5
            SymbolIcon {
                objectName: "collectSymbol"
                anchors.verticalCenter: parent.verticalCenter
                width: 13
                height: 13
                name: collectState.symbol
                color: button.tint
            }
            AppText {
                decorative: true
                objectName: "collectText"
                anchors.verticalCenter: parent.verticalCenter
                text: collectState.text
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: button.tint
            }
        }
    }

    ControlToolTip {
        hovered: hover.hovered
        held: control.held
        text: collectState.toolTip
    }
}
