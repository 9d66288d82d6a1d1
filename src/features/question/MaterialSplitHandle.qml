import QtQuick
import Vuzo

// The strip at the top of a material question's card: a small capsule, and
// the whole strip dragged up and down moves the boundary of the split.
Item {
    id: handle
    objectName: "splitHandle"
    property MaterialSplitController splitController
    // The item the split is laid out in: it stays put while the split moves,
    // and it measures in the content's points, whatever the panel's zoom.
    property Item splitArea
    property bool transparent: false

    height: 30

    Rectangle {
        anchors.centerIn: parent
        width: 44
        height: 5
        radius: 2.5
        color: handle.transparent ? Theme.appTitle : Qt.rgba(0.45, 0.48, 0.56, 0.45)
    }

    // The pointer goes to the controller in the split area's coordinates:
    // the strip itself moves with the split while it is dragged, and the
    // window's own pixels are the content's points times the zoom.
    MouseArea {
        objectName: "splitDrag"
        anchors.fill: parent
        preventStealing: true
        cursorShape: Qt.SizeVerCursor
        function areaPoint(mouse) { return mapToItem(handle.splitArea, mouse.x, mouse.y); }
        onPressed: (mouse) => {
            const p = areaPoint(mouse);
            if (handle.splitController)
                handle.splitController.pointerPressed(p.x, p.y);
        }
        onPositionChanged: (mouse) => {
            const p = areaPoint(mouse);
            if (handle.splitController)
                handle.splitController.pointerMoved(p.x, p.y);
        }
        onReleased: (mouse) => {
            const p = areaPoint(mouse);
            if (handle.splitController)
                handle.splitController.pointerReleased(p.x, p.y);
        }
        onCanceled: if (handle.splitController) handle.splitController.pointerCanceled()
    }
}
