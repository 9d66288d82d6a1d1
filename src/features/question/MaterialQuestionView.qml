import QtQuick
import Vuzo

// A question of a reading material: the material above, the question card
// below, split by a handle whose position is kept per question. The card
// keeps the questions of the same material near the current one mounted as
// hidden pages; a sideways swipe over it moves between questions.
//
// Reads the AppModel singleton. The host (the question screen) builds one for
// the current question's material and, ahead of the move to it, one for the
// next question's, and sets:
//   controller      the screen controller
//   materialId, materialTitle, materialContent   the material shown
//   scrollOffsets   the screen's ScrollOffsetCache
//   panelRatios     the screen's MaterialPanelRatios
//   transparent, inkHex, inkIntensity            the look
//   neighboursWanted  false until the current question's content is on
//                   screen: until then only the current page loads (a view
//                   laid out ahead loads nothing); true when not set
// and may listen to currentLaidOut(), sent when the current question's page
// of this view has laid out its content, or becomes current with it laid out.
// A view for another material than the current question's shows its front
// page: the one a move by one shows.
Item {
    id: view
    property QuestionScreenController controller
    property string materialId: controller ? controller.currentMaterialId : ""
    property string materialTitle: controller ? controller.currentMaterialTitle : ""
    property string materialContent: controller ? controller.currentMaterialContent : ""
    property ScrollOffsetCache scrollOffsets: ownOffsets
    property MaterialPanelRatios panelRatios: ownRatios
    property bool transparent: false
    property string inkHex: ""
    property real inkIntensity: 1
    property bool neighboursWanted: true
    signal currentLaidOut()

    // Its questions make one stretch of the set: one profile for all its views.
    readonly property int contentGeneration: controller ? controller.contentGeneration(pageWindow.frontIndex) : 0

    // The view shows the current question (not a front page laid out ahead).
    readonly property bool showsCurrent: pageWindow.frontIndex >= 0 && pageWindow.frontIndex === pageWindow.currentIndex
    // Puts the focus on the current question's stop; false while its page
    // is still to come.
    function takeReadingFocus() {
        for (let i = 0; i < pageRepeater.count; ++i) {
            const page = pageRepeater.itemAt(i);
            if (page && page.isCurrent) { // qmllint disable missing-property
                page.body.takeReadingFocus(); // qmllint disable missing-property
                return true;
            }
        }
        return false;
    }
    // The pages a move left behind, hidden since a frame, go.
    function letLeavingGo() {
        pageWindow.letLeavingGo();
    }
    // Whether the current question's page has laid out its content.
    function currentContentShown() {
        for (let i = 0; i < pageRepeater.count; ++i) {
            const page = pageRepeater.itemAt(i);
            if (page && page.isCurrent && page.contentShown) // qmllint disable missing-property
                return true;
        }
        return false;
    }

    clip: true

    // Used only when the host gives none: then they live as long as this view.
    ScrollOffsetCache { id: ownOffsets }
    MaterialPanelRatios { id: ownRatios }

    MaterialPageWindow {
        id: pageWindow
        objectName: "materialPageWindow"
        model: AppModel
        materialId: view.materialId
    }

    MaterialSplitController {
        id: split
        objectName: "materialSplit"
        ratios: view.panelRatios
        questionId: pageWindow.frontQuestionId
        availableHeight: view.height
    }

    Rectangle {
        anchors.fill: parent
        color: view.transparent ? "transparent" : "white"
    }

    MaterialContentLayer {
        id: materialPane
        objectName: "materialPane"
        width: view.width
        height: split.top
        visible: height > 0
        materialId: view.materialId
        title: view.materialTitle
        html: view.materialContent
        scrollOffsets: view.scrollOffsets
        inkHex: view.transparent ? view.inkHex : ""
        inkIntensity: view.inkIntensity
        contentWanted: view.showsCurrent || view.neighboursWanted
        contentGeneration: view.contentGeneration
    }

    // The card's shadow falls upwards onto the material, in both looks.
    SoftShadow {
        x: card.x
        y: card.y
        width: card.width
        height: card.height
        radius: 18
        offsetY: -4
        color: Qt.rgba(0, 0, 0, 0.1)
        cornerRadius: 20
    }

    Item {
        id: card
        objectName: "questionCard"
        y: split.top
        width: view.width
        height: split.cardHeight

        Rectangle {
            anchors.fill: parent
            radius: 20
            color: view.transparent ? "transparent" : "white"
        }

        MaterialSplitHandle {
            id: handle
            width: parent.width
            splitController: split
            splitArea: view
            transparent: view.transparent
        }

        Item {
            id: pagesArea
            objectName: "materialPages"
            y: handle.height
            width: parent.width
            height: Math.max(0, parent.height - handle.height)
            clip: true

            Repeater {
                id: pageRepeater
                model: pageWindow
                delegate: Flickable {
                    id: page
                    required property int questionIndex
                    required property string questionId
                    required property bool leaving
                    readonly property bool isCurrent: questionIndex === pageWindow.currentIndex
                    readonly property bool isFront: questionIndex === pageWindow.frontIndex
                    property bool contentShown: false
                    readonly property QuestionBodyView body: pageBody
                    onIsCurrentChanged: if (isCurrent && contentShown) view.currentLaidOut()

                    objectName: "materialPage" + questionIndex
                    width: pagesArea.width
                    height: pagesArea.height
                    opacity: isFront ? 1 : 0
                    // The engine draws the pages next to the current one, so a move by
                    // one shows a finished page; pages further away stay loaded but
                    // undrawn, which spares their tiles (a tall one costs tens of MB).
                    visible: !leaving && Math.abs(questionIndex - pageWindow.currentIndex) <= 1
                    enabled: isCurrent
                    z: isFront ? 1 : 0
                    clip: true
                    contentWidth: width
                    contentHeight: pageBody.height + 60
                    boundsBehavior: Flickable.StopAtBounds

                    // A page not shown is out of a screen reader's reach.
                    ScreenReaderHidden {
                        x: 30
                        y: 30
                        width: page.width - 60
                        height: pageBody.height
                        hidden: !page.isCurrent

                        QuestionBodyView {
                            id: pageBody
                            width: parent.width
                            controller: view.controller
                            questionIndex: page.questionIndex
                            questionId: page.questionId
                            transparent: view.transparent
                            inkHex: view.inkHex
                            inkIntensity: view.inkIntensity
                            contentWanted: page.isCurrent || view.neighboursWanted
                            contentGeneration: view.contentGeneration
                            onContentReady: {
                                page.contentShown = true;
                                if (page.isCurrent)
                                    view.currentLaidOut();
                            }
                        }
                    }

                    ScrollMemory {
                        flickable: page
                        cache: view.scrollOffsets
                        key: view.scrollOffsets ? view.scrollOffsets.questionKey(page.questionId) : ""
                    }
                }
            }

            // Watches drags over the pages without taking them from the
            // buttons and web views beneath; a drag that begins on the text
            // of a web view selects it and moves nothing. The drag is
            // measured in this item's own points, whatever the panel's zoom.
            Item {
                anchors.fill: parent
                z: 2
                PointHandler {
                    id: swipe
                    objectName: "materialSwipe"
                    acceptedButtons: Qt.LeftButton
                    property point start
                    property point last
                    property bool selecting: false
                    onActiveChanged: {
                        if (active) {
                            start = point.pressPosition;
                            last = point.position;
                            selecting = ContentViewRules.isOverContent(pagesArea, point.scenePressPosition);
                            return;
                        }
                        if (!selecting)
                            pageWindow.swipe(last.x - start.x, last.y - start.y);
                    }
                    onPointChanged: if (active) last = point.position
                }
            }
        }
    }
}
