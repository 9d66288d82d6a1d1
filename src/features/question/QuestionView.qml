import QtQuick
import QtQuick.Controls
import Vuzo

// The answering screen: top bar, the pager of plain pages (or the material
// view for a question of a reading material), the answer card column and
// the confirmation that hands the set in. It reads everything from the
// model and sends every action to a model operation.
//
// questionBodyComponent: the body of a plain question page (QuestionBodyView
// unless replaced). It is created with the properties controller,
// questionIndex, questionId, stem, transparent, inkHex, inkIntensity and
// contentWanted (false until the current page has loaded: neighbours load
// after it), and contentGeneration and contentReleased when it has them (the
// profile of its web views; true while it is to hold none: a page of
// another stretch than the current question's, unless it is the next), and
// may emit contentReady() once its first content is laid out.
//
// The next question is laid out and drawn ahead, whichever view shows it: a
// plain page in the pager (behind a material question too), another material
// in a view of its own (MaterialQuestionView, one per material), hidden until
// the move shows it. So the move to the next question, to another material
// or off one, shows a finished page.
//
// The screen keeps the scroll positions of its panes and the split ratios of
// its material questions for as long as it is shown.
Item {
    id: root
    objectName: "questionView"
    // The application model (a test may hand over another one).
    property AppModel model: AppModel
    property Component questionBodyComponent: defaultBody

    readonly property QuestionScreenController controller: controller
    readonly property bool transparent: model ? model.studyTransparencyEnabled : false
    readonly property string inkHex: model ? model.transparentInkHex : ""
    readonly property real inkIntensity: model ? model.transparentInkIntensity : 1
    property bool showingSubmitConfirmation: false
    // A move into another stretch: a moment later the last stretch's views
    // have gone; what they held in the script heap and the program's heap
    // goes back to the system, not to a reserve that only grows.
    readonly property int currentGeneration: controller.hasCurrentQuestion ? controller.contentGeneration(controller.currentIndex) : 0
    onCurrentGenerationChanged: heapRelease.restart()
    Timer {
        id: heapRelease
        interval: 1000
        onTriggered: {
            gc();
            HeapRelease.releaseFreePages();
        }
    }
    // The screen opens with the focus on the question, not on a control, so
    // that Space and Return are the answering keys until Tab goes to one.
    // The question's own stop takes it where there is one: a screen reader
    // then says which question it is and reads it. After a move the focus
    // goes to the new question, never staying on a control of the last.
    function takeInitialFocus() {
        moveReadingFocus();
        if (readingFocusPending)
            root.forceActiveFocus();
    }
    // Whether the current question's stop took the focus; false while the
    // view that shows it is still to come.
    function focusCurrentQuestion() {
        if (!controller.hasCurrentQuestion)
            return false;
        if (controller.currentMaterialId === "") {
            for (let i = 0; i < pages.count; ++i) {
                const page = pages.itemAt(i);
                if (page && page.isCurrent && page.body && page.body.takeReadingFocus) { // qmllint disable missing-property
                    page.body.takeReadingFocus(); // qmllint disable missing-property
                    return true;
                }
            }
            return false;
        }
        for (let i = 0; i < materialViews.count; ++i) {
            const slot = materialViews.itemAt(i);
            if (slot && slot.isCurrent) // qmllint disable missing-property
                return slot.view.takeReadingFocus(); // qmllint disable missing-property
        }
        return false;
    }
    // A move whose question's view was not there yet takes the focus once it is.
    property bool readingFocusPending: false
    function moveReadingFocus() {
        readingFocusPending = !focusCurrentQuestion();
    }
    // The focus never falls to the bare window while the screen shows: a
    // stop that went with its view (a page let go, a view built anew) hands
    // it back to the question. A window the user left (for another, or
    // hidden) has no focus item until it is back, and then the control it
    // had: that is no fall, and the focus stays where the user put it.
    Connections {
        target: root.Window.window
        enabled: root.visible
        function onActiveFocusItemChanged() {
            const item = root.Window.activeFocusItem;
            if (!item || item === root.Window.contentItem)
                Qt.callLater(root.restoreReadingFocus);
        }
    }
    function restoreReadingFocus() {
        const window = root.Window.window;
        const item = root.Window.activeFocusItem;
        if (root.visible && window && window.active && (!item || item === root.Window.contentItem))
            moveReadingFocus();
    }

    // The current question's content is on screen: what is laid out ahead
    // (neighbour pages, the next materials' views) loads only from then on,
    // so it never competes with the current page for the one renderer. A
    // page that reports nothing (an empty stem) lets it go after two seconds.
    property int shownIndex: -1
    readonly property bool currentShown: shownIndex >= 0 && model !== null && shownIndex === model.currentQuestionIndex
    // The current content has laid out: the rest waits for the frame that
    // shows it, not the turns before it.
    property int frameStage: 0
    function currentLaidOut() {
        if (currentShown || frameStage !== 0 || letGoStage !== 0)
            return;
        frameStage = 1;
        frameFallback.restart();
        if (Window.window)
            Window.window.update();
    }
    function currentDrawn() {
        if (frameStage === 0)
            return;
        frameStage = 0;
        frameFallback.stop();
        neighbourDelay.stop();
        showCurrent();
    }
    // The windows follow the move only now, so that what leaves them or is
    // built ahead never holds back the frame that shows the question. What
    // they left is hidden, not yet gone: the engine may still hand a view a
    // frame it was drawing. It goes once a frame has taken in that it is
    // hidden, so no view is destroyed while the engine draws it; and only
    // then does what waits ahead load, so that a stretch left ends its page
    // process before the next one of its profile starts.
    function showCurrent() {
        if (letGoStage !== 0)
            return;
        controller.settleWindows();
        letGoStage = 1;
        letGoFallback.restart();
        if (Window.window)
            Window.window.update();
    }
    property int letGoStage: 0
    function letLeavingGo() {
        if (letGoStage === 0)
            return;
        letGoStage = 0;
        letGoFallback.stop();
        controller.letLeavingGo();
        for (let i = 0; i < materialViews.count; ++i) {
            const slot = materialViews.itemAt(i);
            if (slot)
                slot.view.letLeavingGo(); // qmllint disable missing-property
        }
        shownIndex = model ? model.currentQuestionIndex : -1;
        if (readingFocusPending)
            moveReadingFocus();
    }
    // Another current question: a move, or a new set (even at the same
    // index). Content laid out before (a page or view made ahead) shows with
    // the move's frame; the delay runs from here, not from the screen's start.
    function awaitCurrent() {
        if (root.visible)
            moveReadingFocus();
        frameStage = 0;
        frameFallback.stop();
        // What this move hides waits for the frames after its own settling.
        letGoStage = 0;
        letGoFallback.stop();
        shownIndex = -1;
        let shownBefore = false;
        for (let i = 0; i < pages.count; ++i) {
            const page = pages.itemAt(i);
            if (page && page.isCurrent && page.contentShown) // qmllint disable missing-property
                shownBefore = true;
        }
        for (let i = 0; i < materialViews.count; ++i) {
            const slot = materialViews.itemAt(i);
            if (slot && slot.isCurrent && slot.view.currentContentShown()) // qmllint disable missing-property
                shownBefore = true;
        }
        if (shownBefore) {
            neighbourDelay.stop();
            currentLaidOut();
        } else {
            neighbourDelay.restart();
        }
    }
    Connections {
        target: root.Window.window
        enabled: root.frameStage !== 0
        // A frame that took the new layout in, then its swap.
        function onAfterSynchronizing() { if (root.frameStage === 1) root.frameStage = 2; }
        function onFrameSwapped() { if (root.frameStage === 2) Qt.callLater(root.currentDrawn); }
    }
    Connections {
        target: root.Window.window
        enabled: root.letGoStage !== 0
        function onAfterSynchronizing() { if (root.letGoStage === 1) root.letGoStage = 2; }
        function onFrameSwapped() { if (root.letGoStage === 2) Qt.callLater(root.letLeavingGo); }
    }
    // A window that draws nothing (hidden) lets them go anyway.
    Timer {
        id: frameFallback
        interval: 500
        onTriggered: root.currentDrawn()
    }
    Timer {
        id: letGoFallback
        interval: 500
        onTriggered: root.letLeavingGo()
    }
    Timer {
        id: neighbourDelay
        interval: 2000
        onTriggered: root.showCurrent()
    }
    // After the views have followed the move (each window listens to the
    // model on its own).
    Connections {
        target: root.model
        function onCurrentQuestionIndexChanged() { Qt.callLater(root.awaitCurrent); }
    }
    Connections {
        target: controller.pages
        // Before the new pages are built, so that none of them finds the old
        // set's readiness.
        function onModelAboutToBeReset() {
            root.shownIndex = -1;
            root.frameStage = 0;
            frameFallback.stop();
            neighbourDelay.stop();
        }
        function onModelReset() { Qt.callLater(root.awaitCurrent); }
    }
    Component.onCompleted: awaitCurrent()

    ScrollOffsetCache {
        id: screenScrollOffsets
    }
    MaterialPanelRatios {
        id: materialPanelRatios
    }

    QuestionScreenController {
        id: controller
        model: root.model
    }

    Rectangle {
        anchors.fill: parent
        color: root.transparent ? "transparent" : Theme.appBackground
    }

    ScreenReaderHidden {
        id: screenContent
        anchors.fill: parent
        hidden: transparentModal.covering || opaqueModal.covering
        layer.enabled: transparentModal.cutoutActive
        layer.effect: transparentModal.cutoutEffect

        QuestionTopBar {
            id: topBar
            objectName: "questionTopBar"
            width: parent.width
            controller: controller
            transparent: root.transparent
        }
        Rectangle {
            id: topDivider
            anchors.top: topBar.bottom
            width: parent.width
            height: 1
            color: Theme.separatorColor
            opacity: 0.18
        }

        Item {
            id: contentRow
            anchors.top: topDivider.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom

            EmptyStateView {
                objectName: "emptyQuestions"
                anchors.fill: parent
                visible: !controller.hasCurrentQuestion
                title: "暂无题目"
                systemImage: "doc.questionmark"
            }

            Item {
                id: questionArea
                objectName: "questionArea"
                visible: controller.hasCurrentQuestion
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.right: cardDivider.left

                // Plain pages: those within two places of the current question,
                // each kept while its index stays in the window. Behind a
                // material question the next one waits hidden, so the move off
                // the material finds its page laid out.
                Item {
                    id: pager
                    objectName: "pager"
                    anchors.fill: parent
                    readonly property bool showsCurrent: controller.currentMaterialId === ""
                    opacity: showsCurrent ? 1 : 0
                    enabled: showsCurrent
                    z: showsCurrent ? 1 : 0
                    readonly property bool currentReady: root.currentShown
                    readonly property int currentIndex: controller.currentIndex

                    Rectangle {
                        anchors.fill: parent
                        color: root.transparent ? "transparent" : Qt.rgba(0.985, 0.985, 0.99, 1)
                    }

                    Repeater {
                        id: pages
                        model: controller.pages
                        delegate: Flickable {
                            id: page
                            required property int questionIndex
                            required property string questionId
                            required property bool isSectionIntro
                            required property string sectionTitle
                            required property string sectionDescription
                            required property int sectionQuestionCount
                            required property string stem
                            required property bool holdsContent
                            required property bool leaving
                            readonly property bool isCurrent: questionIndex === pager.currentIndex
                            property bool contentShown: false
                            readonly property Item body: pageBody.item as Item

                            objectName: "page" + questionIndex
                            width: pager.width
                            height: pager.height
                            // Hidden pages stay mounted but take no input.
                            opacity: isCurrent ? 1 : 0
                            // The engine draws the pages next to the current one, so a move by
                            // one shows a finished page; pages further away stay loaded but
                            // undrawn, which spares their tiles (a tall one costs tens of MB).
                            visible: !leaving && Math.abs(questionIndex - pager.currentIndex) <= 1
                            enabled: isCurrent
                            z: isCurrent ? 1 : 0
                            clip: true
                            contentWidth: width
                            contentHeight: pageBody.height + 60
                            boundsBehavior: Flickable.StopAtBounds

                            ScrollMemory {
                                flickable: page
                                cache: screenScrollOffsets
                                key: screenScrollOffsets.questionKey(page.questionId)
                            }

                            // A page not shown is out of a screen reader's reach.
                            ScreenReaderHidden {
                                x: 30
                                y: 30
                                width: page.width - 60
                                height: pageBody.height
                                hidden: !page.isCurrent || !pager.showsCurrent

                                Loader {
                                    id: pageBody
                                    width: parent.width
                                    sourceComponent: page.isSectionIntro ? sectionIntroComponent : root.questionBodyComponent
                                    onLoaded: {
                                        if (page.isSectionIntro)
                                            return;
                                        item.controller = controller;
                                        item.questionIndex = Qt.binding(() => page.questionIndex);
                                        item.questionId = Qt.binding(() => page.questionId);
                                        item.stem = Qt.binding(() => page.stem);
                                        item.transparent = Qt.binding(() => root.transparent);
                                        item.inkHex = Qt.binding(() => root.inkHex);
                                        item.inkIntensity = Qt.binding(() => root.inkIntensity);
                                        if ("contentGeneration" in item)
                                            item.contentGeneration = controller.contentGeneration(page.questionIndex);
                                        item.contentWanted = Qt.binding(() => page.isCurrent || (root.currentShown && page.holdsContent));
                                        if ("contentReleased" in item) {
                                            item.contentReleased = Qt.binding(() => !page.isCurrent && !page.holdsContent);
                                            // Its content is gone: it shows nothing laid out any more.
                                            item.contentReleasedChanged.connect(() => {
                                                if (item.contentReleased)
                                                    page.contentShown = false;
                                            });
                                        }
                                        item.contentReady.connect(() => {
                                            page.contentShown = true;
                                            if (page.isCurrent)
                                                root.currentLaidOut();
                                        });
                                    }
                                }
                            }

                            Component {
                                id: sectionIntroComponent
                                QuestionSectionIntroView {
                                    // Nothing to load: the neighbours may start.
                                    Component.onCompleted: {
                                        page.contentShown = true;
                                        if (page.isCurrent)
                                            root.currentLaidOut();
                                    }
                                    controller: root.controller
                                    sectionTitle: page.sectionTitle
                                    sectionDescription: page.sectionDescription
                                    questionCount: page.sectionQuestionCount
                                    transparent: root.transparent
                                }
                            }
                        }
                    }

                    // A passive observer of drags over the pages: it never takes
                    // the press from the web views or buttons beneath. A drag
                    // that begins on the text of a web view selects it and
                    // turns no page.
                    Item {
                        anchors.fill: parent
                        z: 2
                        PointHandler {
                            id: swipe
                            objectName: "swipeHandler"
                            acceptedButtons: Qt.LeftButton
                            property point start
                            property point last
                            property bool selecting: false
                            onActiveChanged: {
                                if (active) {
                                    start = point.pressPosition;
                                    last = point.position;
                                    selecting = ContentViewRules.isOverContent(pager, point.scenePressPosition);
                                } else if (!selecting) {
                                    controller.swipe(last.x - start.x, last.y - start.y);
                                }
                            }
                            onPointChanged: if (active) last = point.position
                        }
                    }
                }

                // One view per material, kept by its material: the current
                // question's is shown; the next question's, when another,
                // waits hidden, drawn, with that question's page laid out.
                Repeater {
                    id: materialViews
                    model: controller.materials
                    delegate: Item {
                        id: slot
                        required property string materialId
                        required property string materialTitle
                        required property string materialContent
                        required property bool leaving
                        readonly property bool isCurrent: materialId === controller.currentMaterialId
                        readonly property alias view: materialView

                        objectName: isCurrent ? "materialView" : leaving ? "materialViewLeaving" : "materialViewAhead"
                        width: questionArea.width
                        height: questionArea.height
                        // One that waits ahead is drawn unseen; one that leaves is not drawn.
                        visible: !leaving
                        opacity: isCurrent ? 1 : 0
                        enabled: isCurrent
                        z: isCurrent ? 1 : 0

                        // The view laid out ahead is out of a screen reader's reach.
                        ScreenReaderHidden {
                            anchors.fill: parent
                            hidden: !slot.isCurrent

                            MaterialQuestionView {
                                id: materialView
                                anchors.fill: parent
                                controller: root.controller
                                materialId: slot.materialId
                                materialTitle: slot.materialTitle
                                materialContent: slot.materialContent
                                scrollOffsets: screenScrollOffsets
                                panelRatios: materialPanelRatios
                                transparent: root.transparent
                                inkHex: root.inkHex
                                inkIntensity: root.inkIntensity
                                neighboursWanted: root.currentShown
                                onCurrentLaidOut: if (slot.isCurrent) root.currentLaidOut()
                            }
                        }
                    }
                }
            }

            Rectangle {
                id: cardDivider
                visible: controller.hasCurrentQuestion
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.right: answerCard.left
                width: visible ? 1 : 0
                color: Theme.separatorColor
                opacity: 0.18
            }

            AnswerCardColumn {
                id: answerCard
                objectName: "answerCardColumn"
                visible: controller.hasCurrentQuestion
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.right: parent.right
                controller: controller
                transparent: root.transparent
                inkHex: root.inkHex
                onSubmitRequested: root.showingSubmitConfirmation = true
            }
        }
    }

    Component {
        id: defaultBody
        QuestionBodyView {}
    }

    // The confirmation, see-through or opaque by the look.
    AppModal {
        id: transparentModal
        objectName: "transparentConfirmation"
        isPresented: root.transparent && root.showingSubmitConfirmation
        transparent: true
        cornerRadius: 22
        onDismissed: root.showingSubmitConfirmation = false
        card: TransparentSubmitConfirmation {
            message: controller.submitConfirmationMessage
            onCancelled: root.showingSubmitConfirmation = false
            onConfirmed: root.confirmSubmission()
        }
    }

    AppModal {
        id: opaqueModal
        objectName: "opaqueConfirmation"
        isPresented: !root.transparent && root.showingSubmitConfirmation
        transparent: false
        cornerRadius: 22
        onDismissed: root.showingSubmitConfirmation = false
        card: AppConfirmationPanel {
            title: "确认交卷"
            message: controller.submitConfirmationMessage
            confirmTitle: "确认交卷"
            onCancelled: root.showingSubmitConfirmation = false
            onConfirmed: root.confirmSubmission()
        }
    }

    function confirmSubmission() {
        showingSubmitConfirmation = false;
        controller.submit();
    }
}
