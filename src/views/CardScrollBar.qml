import QtQuick
import QtQuick.Templates as T
import Vuzo

// The scroll bar of a card's column that is taller than the card. It shows
// for as long as the column scrolls, not only while it moves, so that the
// user sees there is more below; in the secondary colour of either look
// (the ink's, in the transparent one), clear of the card's rounded corners.
// It can be dragged.
T.ScrollBar {
    id: bar
    policy: size < 1.0 ? T.ScrollBar.AlwaysOn : T.ScrollBar.AlwaysOff
    visible: policy === T.ScrollBar.AlwaysOn
    padding: 3
    topPadding: 14
    bottomPadding: 14
    minimumSize: 0.12
    implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
    implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding

    contentItem: Rectangle {
        objectName: "scrollBarHandle"
        implicitWidth: 5
        implicitHeight: 5
        radius: width / 2
        color: Theme.withOpacity(Theme.appSecondary, bar.pressed ? 0.62 : bar.hovered ? 0.5 : 0.36)
    }
}
