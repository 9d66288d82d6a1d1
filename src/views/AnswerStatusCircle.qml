import QtQuick
import Vuzo

// The numbered circle of an answer overview, tinted by the answer's status;
// a button named by its number that tells the status in words too (its
// description: "答对", "答错" or "未答", "，当前题" on the current one).
AppControl {
    id: circle
    property int number: 0
    // AnswerStatusCircleStyle.Correct, .Incorrect or .Unanswered
    property int status: AnswerStatusCircleStyle.Unanswered
    property bool isCurrent: false
    property bool transparent: false
    // The owner says when the pointer lights it.
    property bool hovering: false

    width: 36
    height: 36

    // Nothing eases: hover, status and the current circle show at once.
    AnswerStatusCircleStyle {
        id: style
        status: circle.status
        isCurrent: circle.isCurrent
        transparent: circle.transparent
        hovering: circle.hovering
    }
    text: String(number)
    Accessible.description: style.accessibleDescription
    containmentMask: QtObject {
        function contains(point: point): bool {
            const dx = point.x - circle.width / 2;
            const dy = point.y - circle.height / 2;
            return dx * dx + dy * dy <= (circle.width / 2) * (circle.width / 2);
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        antialiasing: true
        color: style.fillColor
    }

    AppText {
        decorative: true
        objectName: "answerNumber"
        anchors.centerIn: parent
        // The badge needs room: an answered number moves up and left.
        anchors.horizontalCenterOffset: style.badgeSymbol === "" ? 0 : -1.5
        anchors.verticalCenterOffset: style.badgeSymbol === "" ? 0 : -1.5
        text: String(circle.number)
        font.pixelSize: Theme.fontBody
        font.weight: Font.DemiBold
        color: style.numberColor
    }

    SymbolIcon {
        objectName: "answerBadge"
        visible: style.badgeSymbol !== ""
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 1
        anchors.bottomMargin: 1
        width: 12
        height: 12
        name: style.badgeSymbol === "" ? "checkmark" : style.badgeSymbol
        color: style.statusColor
    }

    Rectangle {
        objectName: "answerRing"
        anchors.fill: parent
        radius: width / 2
        antialiasing: true
        color: "transparent"
        border.width: style.outlineWidth
        border.color: style.outlineColor
    }
}
