import QtQuick
import QtQuick.Layouts
import Vuzo

// The global show/hide hot key: the combination in force, recording a new
// one (saved at once), and "恢复默认". Recording ends on Esc, a recorded
// combination, "恢复默认" or the row going away.
ColumnLayout {
    id: row
    spacing: 8
    readonly property WindowShortcutRecorder recorder: recorderObject

    WindowShortcutRecorder {
        id: recorderObject
        objectName: "windowShortcutRecorder"
        controller: WindowShortcutController
    }
    KeyCaptureItem {
        Layout.preferredWidth: 0
        Layout.preferredHeight: 0
        handler: recorderObject
    }

    RowLayout {
        Layout.fillWidth: true
        AppText {
            text: "显示 / 隐藏整个窗口"
            font.pixelSize: 14
            font.weight: Font.Medium
            color: Theme.appTitle
        }
        Item { Layout.fillWidth: true }
        AppControl {
            id: comboButton
            objectName: "windowShortcutButton"
            implicitWidth: comboText.implicitWidth + 16
            implicitHeight: comboText.implicitHeight + 16
            opacity: recorderObject.canRecord || recorderObject.desktopKeepsKey ? 1 : 0.5
            enabled: recorderObject.canRecord
            text: comboText.text
            focusRadius: 7
            onClicked: recorderObject.startRecording()
            Rectangle {
                anchors.fill: parent
                radius: 7
                antialiasing: true
                color: "transparent"
                border.width: 1
                border.color: Theme.inkActive ? Theme.appSecondary : Qt.rgba(0.45, 0.48, 0.56, 1)
            }
            AppText {
                id: comboText
                decorative: true
                objectName: "windowShortcutLabel"
                anchors.centerIn: parent
                text: recorderObject.buttonTitle
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: Theme.appTitle
            }
        }
    }
    AppText {
        Layout.fillWidth: true
        text: recorderObject.note
        font.pixelSize: 11
        color: Theme.appTitle
        wrapMode: Text.Wrap
    }
    RowLayout {
        Layout.fillWidth: true
        AppText {
            objectName: "windowShortcutMessage"
            // Read out with the row: it tells whether the key works and where it is set.
            Layout.fillWidth: true
            text: recorderObject.messageText
            textFormat: Text.PlainText
            font.pixelSize: 10
            color: Theme.appTitle
            wrapMode: Text.Wrap
        }
        TextButton {
            objectName: "windowShortcutRestore"
            text: "恢复默认"
            font.pixelSize: 10
            color: Theme.appTitle
            onClicked: recorderObject.restoreDefault()
        }
    }
}
