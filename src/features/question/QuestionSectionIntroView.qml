import QtQuick
import Vuzo

// A past paper's section heading in place of a question: title, number of
// questions, description and the button that enters the section.
Item {
    id: intro
    required property QuestionScreenController controller
    property string sectionTitle
    property string sectionDescription
    property int questionCount: 0
    property bool transparent: false

    readonly property bool hoveringEnter: enterArea.hovered
    readonly property color enterAccent: Theme.transparentPrimary(hoveringEnter, 1.0, Theme.level)

    implicitHeight: stack.implicitHeight

    // Puts the focus on the section's title, which a screen reader reads
    // with the count and the description under it.
    function takeReadingFocus() {
        reading.forceActiveFocus(Qt.OtherFocusReason);
    }

    Column {
        id: stack
        width: Math.min(700, intro.width)
        spacing: 18

        AppText {
            id: title
            objectName: "sectionTitle"
            // Read by the stop over it.
            decorative: true
            width: parent.width
            text: intro.sectionTitle
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 24
            font.weight: Font.DemiBold
            color: Theme.appTitle

            // Where the focus rests on the section, as on a question: its
            // title, then what the page says of it, from one object.
            ContentText {
                id: reading
                objectName: "sectionReading"
                anchors.fill: parent
                activeFocusOnTab: true
                heading: intro.sectionTitle
                plainText: countText.text + "\n" + descriptionText.text
                FocusRing {
                    z: 1000
                    visible: reading.focusVisible
                    radius: 6
                }
            }
        }
        Row {
            spacing: 6
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                name: "list.number"
                color: Theme.appSecondary
            }
            AppText {
                id: countText
                objectName: "sectionCount"
                decorative: true
                anchors.verticalCenter: parent.verticalCenter
                text: intro.controller.sectionCountText(intro.questionCount)
                textFormat: Text.PlainText
                font.pixelSize: 15
                font.weight: Font.Medium
                color: Theme.appSecondary
            }
        }
        AppText {
            id: descriptionText
            objectName: "sectionDescription"
            decorative: true
            width: parent.width
            text: intro.controller.sectionDescriptionText(intro.sectionDescription)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 14
            color: Theme.appSecondary
        }
        // The button sits 8 below the row spacing.
        Item {
            width: parent.width
            height: 52
            AppControl {
                id: enterArea
                objectName: "enterSection"
                y: 8
                width: parent.width
                height: 44
                text: "进入本题型"
                onClicked: intro.controller.move(1)
                Rectangle {
                    anchors.fill: parent
                    radius: 22
                    antialiasing: true
                    color: intro.transparent ? "transparent" : Theme.appPrimary
                    border.width: intro.transparent ? 1 : 0
                    border.color: intro.enterAccent
                    AppText {
                        decorative: true
                        anchors.centerIn: parent
                        text: "进入本题型"
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        color: intro.transparent ? intro.enterAccent : "white"
                    }
                }
            }
        }
    }
}
