import QtQuick
import Vuzo

// The standard yes/no card: a title, a message and two buttons. Escape
// cancels, Return confirms unless the confirmation is one that a stray
// Return must not set off (a button that has the keyboard focus takes
// Return itself). It never dismisses itself.
FocusScope {
    id: panel
    property string title
    property string message
    property string confirmTitle
    property bool confirmsOnReturn: true
    signal cancelled()
    signal confirmed()

    width: 340
    implicitHeight: column.implicitHeight + 48
    focus: true
    // Where the focus lands as the card opens: read as the question it asks.
    Accessible.role: Accessible.Dialog
    Accessible.name: title
    Accessible.description: message

    // Shown in a modal card, it takes the keyboard at once.
    Component.onCompleted: forceActiveFocus()

    Keys.onEscapePressed: panel.cancelled()
    // Taken either way, so a Return never reaches the screen behind the card.
    Keys.onReturnPressed: if (panel.confirmsOnReturn) panel.confirmed()
    Keys.onEnterPressed: if (panel.confirmsOnReturn) panel.confirmed()

    Rectangle {
        anchors.fill: parent
        radius: 16
        antialiasing: true
        color: Qt.rgba(0.975, 0.975, 0.98, 0.94)
    }

    Column {
        id: column
        x: 24
        y: 24
        width: panel.width - 48
        spacing: Theme.spacingXL

        AppText {
            width: parent.width
            text: panel.title
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontSubhead
            font.weight: Font.DemiBold
            color: Theme.appTitle
            wrapMode: Text.Wrap
        }
        AppText {
            width: parent.width
            text: panel.message
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontBody
            color: Theme.appTitle
            wrapMode: Text.Wrap
        }
        Row {
            anchors.right: parent.right
            spacing: Theme.spacingL
            PushButton {
                objectName: "confirmationCancel"
                text: "取消"
                onClicked: panel.cancelled()
            }
            PushButton {
                objectName: "confirmationConfirm"
                text: panel.confirmTitle
                highlighted: true
                onClicked: panel.confirmed()
            }
        }
    }
}
