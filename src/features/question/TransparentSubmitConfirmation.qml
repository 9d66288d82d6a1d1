import QtQuick
import Vuzo

// The see-through confirmation card of the transparent look. Escape
// cancels and Return confirms, as on the opaque card.
Item {
    id: card
    property string message
    signal cancelled()
    signal confirmed()

    readonly property bool hoveringSubmit: submitButton.hovered

    // Where the focus lands as the card opens: read as the question it asks.
    Accessible.role: Accessible.Dialog
    Accessible.name: "确认交卷"
    Accessible.description: card.message

    Keys.onEscapePressed: card.cancelled()
    Keys.onReturnPressed: card.confirmed()
    Keys.onEnterPressed: card.confirmed()

    width: 300
    implicitHeight: column.implicitHeight + 30

    Column {
        id: column
        x: 18
        y: 15
        width: card.width - 36
        spacing: 12

        AppText {
            text: "确认交卷"
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: Theme.appTitle
            opacity: 0.72
        }
        AppText {
            objectName: "confirmationMessage"
            width: parent.width
            text: card.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: Theme.appSecondary
            opacity: 0.72
        }
        Row {
            anchors.right: parent.right
            spacing: 18
            TextButton {
                objectName: "confirmationCancel"
                text: "取消"
                font.pixelSize: 12
                font.weight: Font.Medium
                color: Theme.withOpacity(Theme.appSecondary, 0.72)
                hitMargin: 6
                onClicked: card.cancelled()
            }
            TextButton {
                id: submitButton
                objectName: "confirmationSubmit"
                text: "确认交卷"
                font.pixelSize: 12
                font.weight: Font.Medium
                color: Theme.transparentPrimary(card.hoveringSubmit, 1.0, Theme.level)
                Behavior on color { ColorAnimation { duration: 140; easing.type: Easing.OutCubic } }
                hitMargin: 6
                onClicked: card.confirmed()
            }
        }
    }
}
