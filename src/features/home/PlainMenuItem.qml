import QtQuick
import QtQuick.Controls.Basic
import Vuzo

// A menu item whose text is never read as markup (names come from the
// service), with an optional leading symbol slot so texts line up. The row
// the keys or the pointer are on is drawn in the accent, its text white.
MenuItem {
    id: item
    property string symbol
    property bool reserveSymbolSlot: false

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 40
        x: 1
        y: 1
        width: item.width - 2
        height: item.height - 2
        radius: 4
        color: item.highlighted || item.down ? Qt.rgba(0.043, 0.518, 0.996, item.down ? 0.85 : 1) : "transparent"
    }

    contentItem: Row {
        spacing: 9
        leftPadding: 4
        Item {
            visible: item.symbol !== "" || item.reserveSymbolSlot
            width: 14
            height: label.height
            SymbolIcon {
                anchors.centerIn: parent
                width: 12
                height: 12
                visible: item.symbol !== ""
                name: item.symbol !== "" ? item.symbol : "checkmark"
                color: label.color
            }
        }
        AppText {
            id: label
            decorative: true
            text: item.text
            textFormat: Text.PlainText
            font.pixelSize: 13
            color: item.highlighted ? "white" : "#212636"
            elide: Text.ElideRight
        }
    }
}
