// The question page and the material view loaded offscreen on a real model
// against the fake service: what the user sees and what a click does.

#include "PracticeTestSupport.h"
#include "ViewTestSupport.h"

#include "AppModelSingleton.h"
#include "ContentEngineSetup.h"
#include "MaterialPageWindow.h"
#include "MaterialPanelRatios.h"
#include "MaterialSplitController.h"

#include <QApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

// Imports the statically linked QML plugin so that the "import Vuzo" line in each host document
// resolves without a plugin on disk.
Q_IMPORT_QML_PLUGIN(VuzoPlugin)

using namespace PracticeTest;

namespace {

// Builds a question through the shared question() helper with four options by default. It also
// adds a source line and, for every type except subjective answers, an analysis paragraph.
Question make(const QString &id, QuestionType type, const QString &answer, int options = 4)
{
    QJsonObject json = question(id, int(type), answer, options);
    json.insert(QStringLiteral("questionFrom"), QStringLiteral("2023年国考"));
    // Subjective questions get an empty analysis here, so subjectiveReveal checks the reveal path
    // on a question that has no analysis text.
    json.insert(QStringLiteral("analysis"), type == QuestionType::answer ? QString() : QStringLiteral("<p>解析</p>"));
    return Question::fromJson(json);
}

// A single-choice question answered "A" that belongs to the given material.
// materialViewSplitsAndPages passes " m1 " with spaces against a view for "m1" and still expects
// all four questions as pages.
Question inMaterial(const QString &id, const QString &materialsId)
{
    QJsonObject json = question(id, 1, QStringLiteral("A"));
    json.insert(QStringLiteral("materialsId"), materialsId);
    return Question::fromJson(json);
}

} // namespace

// Each test builds a fresh environment, engine and host window in init() and tears them down in
// cleanup(). Items are reached by objectName, so the tests do not depend on how the QML nests
// them.
class TestQuestionBodyView : public QObject
{
    Q_OBJECT

private:
    // Owns the fake service and the AppModel that the engine's singleton points at. It must
    // outlive the engine and everything the engine creates.
    std::unique_ptr<Environment> env;
    // Owned by hand: created in init() and deleted in cleanup() only after the window it created
    // is gone.
    QQmlEngine *engine = nullptr;
    // The host Window that the component creates; resetting it destroys the whole loaded tree.
    std::unique_ptr<QObject> root;
    // Non-owning view of root as a window, used to send input and grab frames; it is null when
    // creation fails.
    QQuickWindow *window = nullptr;

    AppModel &model() { return *env->model; }

    // A window of 760 × 900 holding the given item.
    bool show(const QByteArray &content)
    {
        // The component belongs to the test's engine, so the host sees the AppModel singleton
        // installed in init().
        QQmlComponent component(engine);
        // Every test item sits inside a 760 × 900 window. Material layouts derive from that
        // height: the default split top is 0.46 × 900 = 414.
        component.setData("import QtQuick\nimport QtQuick.Window\nimport Vuzo\n"
                          "Window { id: root; width: 760; height: 900; visible: true\n"
                              + content + "\n}",
                          QUrl(QStringLiteral("qrc:/test/Host.qml")));
        // A failed create leaves root null and the component's error string explains why, so the
        // caller's QVERIFY fails with the QML error in the log.
        root.reset(component.create());
        if (!root) {
            qWarning() << component.errorString();
            return false;
        }
        window = qobject_cast<QQuickWindow *>(root.get());
        // Waits until the window is exposed, so that later clicks and grabs land on a laid-out,
        // drawn scene.
        return window && QTest::qWaitForWindowExposed(window);
    }
    // Looks through object children and visual children alike: items a
    // Repeater makes are only the latter.
    static QObject *search(QObject *from, const QString &name)
    {
        if (!from)
            return nullptr;
        if (from->objectName() == name)
            return from;
        // Depth-first: object children first, then visual children. The first match wins, so a
        // name that occurs twice resolves to the earlier one in this order.
        for (QObject *child : from->children())
            if (QObject *found = search(child, name))
                return found;
        if (auto *item = qobject_cast<QQuickItem *>(from)) {
            for (QQuickItem *child : item->childItems())
                if (QObject *found = search(child, name))
                    return found;
        }
        // A window's items hang under its contentItem, which the object walk may not reach on its
        // own.
        if (auto *win = qobject_cast<QQuickWindow *>(from))
            return search(win->contentItem(), name);
        return nullptr;
    }
    // qobject_cast yields null when the named object is not a T. A lookup of a controller type
    // therefore fails visibly instead of returning a wrong item.
    template<class T = QQuickItem>
    T *find(const QString &name, QObject *from = nullptr) const
    {
        // Without a starting object the search covers the whole host window.
        return qobject_cast<T *>(search(from ? from : root.get(), name));
    }
    void click(QQuickItem *item)
    {
        // A failing QVERIFY returns only from this helper; the test is marked failed, but its
        // caller goes on.
        QVERIFY(item);
        // The item's centre in scene coordinates. For a QQuickWindow these are the window
        // coordinates that QTest expects.
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    }
    QString textOf(const QString &name) const
    {
        auto *item = find(name);
        // A missing item yields a marker naming it, so a failed QCOMPARE says which item was
        // absent rather than comparing an empty string.
        return item ? item->property("text").toString() : QStringLiteral("<missing %1>").arg(name);
    }
    bool shown(const QString &name) const
    {
        auto *item = find(name);
        // The height check also counts a visible but collapsed item (height 0) as not shown.
        return item && item->isVisible() && item->height() > 0;
    }
    void screenshot(const QString &name)
    {
        // Screenshots are taken only when VUZO_SCREENSHOT_DIR is set; otherwise this does nothing.
        const QString dir = qEnvironmentVariable("VUZO_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            window->grabWindow().save(dir + u'/' + name + QStringLiteral(".png"));
    }

private Q_SLOTS:
    void init()
    {
        // Set before anything loads, so warnings raised while a document is built also count.
        ViewTest::failOnQmlWarnings();
        env = std::make_unique<Environment>();
        // The model exists before the engine, because the singleton installed below needs it.
        env->makeModel();
        engine = new QQmlEngine;
        // Adds qrc:/ to the import paths, so QML modules stored in resources are found.
        engine->addImportPath(QStringLiteral("qrc:/"));
        AppModelSingleton::install(engine, env->model.get());
    }
    void cleanup()
    {
        // Teardown runs in reverse order of creation. The window goes first while its engine still
        // exists, then the engine, then the model that the engine's singleton referred to.
        root.reset();
        delete engine;
        engine = nullptr;
        env.reset();
    }

    void singleChoiceInReviewMode()
    {
        // Review mode reveals the result as soon as a single-choice option is picked.
        model().setExamMode(ExamMode::review);
        model().setQuestions({make(QStringLiteral("1"), QuestionType::single, QStringLiteral("A")),
                              make(QStringLiteral("2"), QuestionType::single, QStringLiteral("B"))});
        // The Flickable gives the body room to grow to its full content height inside the fixed
        // window.
        QVERIFY(show("Flickable { anchors.fill: parent; contentHeight: body.height + 60\n"
                     "QuestionBodyView { id: body; objectName: \"body\"; x: 30; y: 30; width: 700; questionId: \"1\"; contentWanted: true } }"));
        QCOMPARE(textOf(QStringLiteral("sourceLine")), QStringLiteral("来源：2023年国考"));
        // Option D exists because make() defaults to four options.
        QVERIFY(shown(QStringLiteral("optionD")));
        QVERIFY(!shown(QStringLiteral("reviewResult")));

        click(find(QStringLiteral("optionB")));
        QCOMPARE(model().answers().value(QStringLiteral("1")), QStringLiteral("B"));
        // The review result appears asynchronously after the answer is recorded, hence the
        // retrying check.
        QTRY_VERIFY(shown(QStringLiteral("reviewResult")));
        QCOMPARE(textOf(QStringLiteral("correctAnswerText")), QStringLiteral("正确答案：A"));
        // Each option has its own "optionMark", so the search starts from that option.
        auto *markB = find(QStringLiteral("optionMark"), find(QStringLiteral("optionB")));
        auto *markC = find(QStringLiteral("optionMark"), find(QStringLiteral("optionC")));
        QVERIFY(markB && markB->isVisible());
        QVERIFY(markC && !markC->isVisible());
        // The review analysis waits for its web view's height, at least 40.
        QVERIFY(find(QStringLiteral("reviewAnalysis"))->height() >= 40);
        screenshot(QStringLiteral("single-review"));

        // Revealed: another click changes nothing.
        click(find(QStringLiteral("optionC")));
        QCOMPARE(model().answers().value(QStringLiteral("1")), QStringLiteral("B"));
        // The navigation in the analysis header moves the model.
        click(find(QStringLiteral("nextQuestionButton"), find(QStringLiteral("reviewResult"))));
        QCOMPARE(model().currentQuestionIndex(), qint64(1));
    }

    void multipleChoiceConfirm()
    {
        model().setExamMode(ExamMode::review);
        model().setQuestions({make(QStringLiteral("m"), QuestionType::multiple, QStringLiteral("A,C")),
                              make(QStringLiteral("n"), QuestionType::single, QStringLiteral("B"))});
        // A multiple-choice question answered "A,C", followed by a single-choice one.
        QVERIFY(show("QuestionBodyView { width: 700; questionId: \"m\"; contentWanted: true }"));
        auto *confirm = find(QStringLiteral("confirmButton"));
        QVERIFY(confirm);
        QCOMPARE(confirm->property("text").toString(), QStringLiteral("确定"));
        QVERIFY(!confirm->isEnabled());
        // Before any pick the confirm button is disabled and drawn dimmed at 0.42 opacity.
        QCOMPARE(confirm->opacity(), 0.42);
        QVERIFY(shown(QStringLiteral("multipleHint")));

        click(find(QStringLiteral("optionC")));
        click(find(QStringLiteral("optionA")));
        // The picks were C then A, yet the stored answer reads "A,C", so the model keeps letters
        // in option order rather than click order.
        QCOMPARE(model().answers().value(QStringLiteral("m")), QStringLiteral("A,C"));
        QVERIFY(confirm->isEnabled());
        click(confirm);
        QVERIFY(model().revealedQuestionIDs().contains(QStringLiteral("m")));
        QTRY_VERIFY(!confirm->isVisible());
        QVERIFY(shown(QStringLiteral("reviewResult")));
        click(find(QStringLiteral("optionB")));
        // After the reveal, a click on another option leaves the answer unchanged.
        QCOMPARE(model().answers().value(QStringLiteral("m")), QStringLiteral("A,C"));
        screenshot(QStringLiteral("multiple-review"));
    }

    void subjectiveReveal()
    {
        // Zero options for a subjective question; its analysis is empty (see make()).
        model().setQuestions({make(QStringLiteral("s"), QuestionType::answer, QStringLiteral("要点"), 0),
                              make(QStringLiteral("t"), QuestionType::single, QStringLiteral("A"))});
        model().setStudyTransparencyEnabled(true);
        QVERIFY(show("QuestionBodyView { width: 700; questionId: \"s\"; contentWanted: true }"));
        auto *reveal = find(QStringLiteral("revealButton"));
        QVERIFY(reveal && reveal->isVisible());
        QCOMPARE(reveal->property("text").toString(), QStringLiteral("查看解析"));
        QVERIFY(!shown(QStringLiteral("analysisCard")));
        click(reveal);
        QTRY_VERIFY(shown(QStringLiteral("analysisCard")));
        QVERIFY(!reveal->isVisible());
        // The review result stays hidden for subjective questions even after the reveal.
        QVERIFY(!shown(QStringLiteral("reviewResult")));
        screenshot(QStringLiteral("subjective-transparent"));
    }

    void collectButtonShowsOnlyConfirmedState()
    {
        model().setQuestions({make(QStringLiteral("1"), QuestionType::single, QStringLiteral("A"))});
        // The fake service is set to answer the collect request with true. Its replies are then
        // held, so the request stays pending until released.
        answerWith(env->service, collectPath, true);
        env->service.holdReplies(collectPath);
        QVERIFY(show("QuestionBodyView { width: 700; questionId: \"1\"; contentWanted: true }"));
        auto *button = find(QStringLiteral("collectButton"));
        QCOMPARE(button->width(), 86.0);
        QCOMPARE(textOf(QStringLiteral("collectText")), QStringLiteral("收藏"));
        click(button);
        // The second click lands while the first request is pending; sendCount at the end shows it
        // sent nothing.
        click(button);
        QCOMPARE(textOf(QStringLiteral("collectText")), QStringLiteral("处理中"));
        // While pending, the symbol keeps the unconfirmed outline star; only the reply turns it
        // filled.
        QCOMPARE(find(QStringLiteral("collectSymbol"))->property("name").toString(), QStringLiteral("star"));
        // Busy, it still follows the pointer with what a click would do.
        QTest::mouseMove(window, QPoint(2, 2));
        QTRY_COMPARE(ViewTest::shownToolTip(window), QString());
        QTest::mouseMove(window, button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
        QTRY_COMPARE(ViewTest::shownToolTip(window), QStringLiteral("收藏这道题"));
        // Confirms the pending request actually reached the service before it is released.
        QTRY_COMPARE(env->service.heldReplyCount(collectPath), 1);
        env->service.releaseReplies(collectPath);
        QTRY_COMPARE(textOf(QStringLiteral("collectText")), QStringLiteral("已收藏"));
        QCOMPARE(find(QStringLiteral("collectSymbol"))->property("name").toString(), QStringLiteral("star.fill"));
        // The tip under the resting pointer follows what a click now does.
        QTRY_COMPARE(ViewTest::shownToolTip(window), QStringLiteral("取消收藏这道题"));
        // Exactly one request was sent, despite two clicks.
        QCOMPARE(env->service.sendCount(collectPath), 1);
    }

    // A page not yet wanted builds no web view; once wanted it keeps them.
    // The source comes from the service: its tool tip shows it as it is,
    // markup and all, and never renders it (nor fetches an image it names).
    void sourceToolTipShowsTheTextAsIs()
    {
        // Markup in the source must reach the tip as literal characters.
        const QString source = QStringLiteral("<b>粗体</b><img src=\"http://127.0.0.1:9/x.png\">真题");
        QJsonObject json = question(QStringLiteral("1"), 1, QStringLiteral("A"));
        json.insert(QStringLiteral("questionFrom"), source);
        model().setQuestions({Question::fromJson(json)});
        QVERIFY(show("QuestionBodyView { width: 700; questionId: \"1\"; contentWanted: true }"));
        QQuickItem *line = find(QStringLiteral("sourceLine"));
        QVERIFY(line);
        // The visible line is the source prefixed with "来源：".
        QCOMPARE(textOf(QStringLiteral("sourceLine")), QStringLiteral("来源：") + source);
        QVERIFY(!ViewTest::shownToolTipText(window));
        QTest::mouseMove(window, ViewTest::centreOf(line));
        QTRY_VERIFY(ViewTest::shownToolTipText(window));
        QQuickItem *tip = ViewTest::shownToolTipText(window);
        QCOMPARE(tip->property("text").toString(), source);
        QCOMPARE(tip->property("textFormat").toInt(), int(Qt::PlainText));
        // A point near the bottom-left of the 900-high window, away from the source line, so the
        // tip closes.
        QTest::mouseMove(window, QPoint(2, 890));
        QTRY_VERIFY(!ViewTest::shownToolTipText(window));
    }

    void contentLoadsOnlyWhenWanted()
    {
        model().setQuestions({make(QStringLiteral("1"), QuestionType::single, QStringLiteral("A"))});
        // With contentWanted false, the loader exists but has built no item.
        QVERIFY(show("QuestionBodyView { objectName: \"body\"; width: 700; questionId: \"1\"; contentWanted: false }"));
        auto *stem = find(QStringLiteral("stemLoader"));
        QVERIFY(!stem->property("item").value<QObject *>());
        find(QStringLiteral("body"))->setProperty("contentWanted", true);
        QTRY_VERIFY(stem->property("item").value<QObject *>());
        find(QStringLiteral("body"))->setProperty("contentWanted", false);
        // Withdrawing contentWanted keeps the built item; there is no retrying check, because
        // nothing is expected to change.
        QVERIFY(stem->property("item").value<QObject *>());
    }

    void materialViewSplitsAndPages()
    {
        QList<Question> set{make(QStringLiteral("0"), QuestionType::single, QStringLiteral("A"))};
        // Questions 1 to 4 share the material, and the view shows 2 of the 5 at first.
        for (int i = 1; i <= 4; ++i)
            set.append(inMaterial(QString::number(i), QStringLiteral(" m1 ")));
        model().setQuestions(set);
        model().setCurrentQuestionIndex(2);
        QVERIFY(show("MaterialQuestionView { anchors.fill: parent; materialId: \"m1\"\n"
                     "materialTitle: \"阅读材料\"; materialContent: \"<p>材料正文</p>\" }"));
        auto *split = find<MaterialSplitController>(QStringLiteral("materialSplit"));
        auto *pages = find<MaterialPageWindow>(QStringLiteral("materialPageWindow"));
        QVERIFY(split && pages);
        QCOMPARE(pages->count(), 4); // 1 … 4; question 0 has no material
        // 0.46 × 900 = 414, the default split for a window 900 high.
        QCOMPARE(split->top(), 0.46 * 900);
        QCOMPARE(find(QStringLiteral("questionCard"))->y(), split->top());
        QVERIFY(shown(QStringLiteral("materialTitle")));
        screenshot(QStringLiteral("material"));

        // Drag the handle 100 up: the ratio of question 2 follows.
        auto *handle = find(QStringLiteral("splitHandle"));
        // Pressed 15 units down inside the handle, at its horizontal centre.
        const QPoint start = handle->mapToScene(QPointF(handle->width() / 2, 15)).toPoint();
        QTest::mousePress(window, Qt::LeftButton, {}, start);
        // Ten steps of 10 move 100 up in all, so the split should settle at 414 − 100 = 314.
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(window, start - QPoint(0, step * 10), 5);
        QTest::mouseRelease(window, Qt::LeftButton, {}, start - QPoint(0, 100));
        QTRY_COMPARE(qRound(split->top()), qRound(0.46 * 900 - 100));
        QVERIFY(!split->dragging());

        // A swipe to the left over the card moves to the next question,
        // whose own split is the default.
        auto *area = find(QStringLiteral("materialPages"));
        // Starts 100 right of the pages' centre and moves 200 left in steps of 20, a clear
        // leftward swipe.
        const QPoint from = area->mapToScene(QPointF(area->width() / 2 + 100, area->height() / 2)).toPoint();
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(window, from - QPoint(step * 20, 0), 5);
        QTest::mouseRelease(window, Qt::LeftButton, {}, from - QPoint(200, 0));
        QTRY_COMPARE(model().currentQuestionIndex(), qint64(3));
        // The swipe moved, not an answer's own move on: nothing was answered.
        QVERIFY(model().answers().isEmpty());
        // Question 3 has no stored split, so it shows the default 414.
        QCOMPARE(split->top(), 0.46 * 900);
        // Back again: question 2 keeps its split.
        model().moveQuestion(-1);
        // moveQuestion(-1) returns to index 2, whose stored 314 comes back.
        QCOMPARE(qRound(split->top()), qRound(0.46 * 900 - 100));

        // A sideways drag that begins on the stem's text is a selection: it
        // moves to no other question. (The swipe above ended on an option,
        // whose answer moves on by itself a moment later: its timer is due
        // before this wait ends.)
        QTest::qWait(300);
        model().setCurrentQuestionIndex(2);
        auto *page = find(QStringLiteral("materialPage2"));
        QVERIFY(page);
        QQuickItem *stem = nullptr;
        // The stem's page may be built only after the index change, so the check retries until it
        // exists.
        QTRY_VERIFY((stem = find(QStringLiteral("stemView"), page)) != nullptr);
        auto *html = stem->property("view").value<QQuickItem *>();
        // The web view loads its HTML asynchronously; up to 20 s is allowed before its content has
        // height.
        QTRY_VERIFY_WITH_TIMEOUT(html->property("contentHeight").toDouble() > 10, 20000);
        const QPoint on = stem->mapToScene(QPointF(8, 18)).toPoint();
        QTest::mouseMove(window, on);
        QTest::mousePress(window, Qt::LeftButton, {}, on);
        // Fifteen steps of 20 move 300 right, well past any swipe threshold, yet the press began
        // on text.
        for (int step = 1; step <= 15; ++step)
            QTest::mouseMove(window, on + QPoint(step * 20, 0), 5);
        QTest::mouseRelease(window, Qt::LeftButton, {}, on + QPoint(300, 0));
        // Nothing may happen within this time: no move to another question.
        QTest::qWait(250);
        QCOMPARE(model().currentQuestionIndex(), qint64(2));
    }

    // Each drag of the handle measures from its own press, and the 6 pt it
    // takes to start count in any direction.
    void handleDragStartsAnewAndInAnyDirection()
    {
        // Two questions in one material, so the handle exists and index 0 has a default split.
        model().setQuestions({inMaterial(QStringLiteral("1"), QStringLiteral("m1")),
                              inMaterial(QStringLiteral("2"), QStringLiteral("m1"))});
        model().setCurrentQuestionIndex(0);
        QVERIFY(show("MaterialQuestionView { anchors.fill: parent; materialId: \"m1\"\n"
                     "materialContent: \"<p>材料正文</p>\" }"));
        auto *split = find<MaterialSplitController>(QStringLiteral("materialSplit"));
        auto *handle = find(QStringLiteral("splitHandle"));
        QVERIFY(split && handle);
        const double top0 = split->top();
        // The handle moves with the split, so the grip is read afresh before each drag.
        const auto grip = [&] { return handle->mapToScene(QPointF(handle->width() / 2, 15)).toPoint(); };
        // A drag made of the given moves (from the press), released at the last one.
        const auto drag = [&](const QList<QPoint> &moves) {
            const QPoint press = grip();
            QTest::mousePress(window, Qt::LeftButton, {}, press);
            for (const QPoint &move : moves)
                QTest::mouseMove(window, press + move, 5);
            // The release repeats the last move's position with the same 5 ms delay, so no extra
            // motion is added.
            QTest::mouseRelease(window, Qt::LeftButton, {}, press + moves.last(), 5);
        };

        // The moves are measured from the press: the last one, −100, sets the split.
        drag({{0, -30}, {0, -60}, {0, -100}});
        QTRY_COMPARE(qRound(split->top()), qRound(top0 - 100));
        QVERIFY(!split->dragging());

        // A short drag right after: 8 down from its own press, not from the last one.
        drag({{0, 8}});
        // +8 from the new press on top0 − 100 gives top0 − 92.
        QTRY_COMPARE(qRound(split->top()), qRound(top0 - 92));

        // 4 + 4 is less than 6 away: no drag; 5 + 5 is more: the split follows
        // the vertical part.
        drag({{4, 4}});
        QCOMPARE(qRound(split->top()), qRound(top0 - 92));
        drag({{5, 5}});
        QTRY_COMPARE(qRound(split->top()), qRound(top0 - 87));

        // A drag that starts sideways still drags the split.
        drag({{10, 0}, {12, 20}});
        QTRY_COMPARE(qRound(split->top()), qRound(top0 - 67));
        QVERIFY(!split->dragging());
    }

    // On the question screen: a page scrolled down and unmounted comes back
    // where it was; the material view keeps each question's split.
    void screenRemembersScrollAndSplit()
    {
        QList<Question> set;
        for (int i = 0; i < 8; ++i)
            set.append(make(QString::number(i), QuestionType::single, QStringLiteral("A"), 20)); // tall pages
        set[6].materialsId = QStringLiteral("m1");
        set[7].materialsId = QStringLiteral("m1");
        QuestionModel questionModel;
        questionModel.questionList = set;
        questionModel.materialsList = {Material{QStringLiteral("m1"), QStringLiteral("材料"), QStringLiteral("<p>材料</p>")}};
        // The materials come through the question model, so the screen can give questions 6 and 7
        // their material.
        model().setQuestionModel(questionModel);
        model().setQuestions(set);
        model().setScreen(AppScreen::questions);
        QVERIFY(show("QuestionView { anchors.fill: parent }"));

        auto *page = find<QQuickItem>(QStringLiteral("page0"));
        QVERIFY(page);
        // Waits until the page is tall enough for contentY 420 to be a reachable position.
        QTRY_VERIFY(page->property("contentHeight").toDouble() > 1500);
        page->setProperty("contentY", 420.0);
        // Index 5 is far enough from 0 that page 0 is unmounted.
        model().setCurrentQuestionIndex(5); // page 0 leaves the window
        QTRY_VERIFY(!find(QStringLiteral("page0")));
        model().setCurrentQuestionIndex(0);
        QTRY_VERIFY(find(QStringLiteral("page0")));
        // A remounted page reaches its old position only after it has been laid out again, hence
        // the retrying compare.
        QTRY_COMPARE(find(QStringLiteral("page0"))->property("contentY").toDouble(), 420.0);
        // A page mounted beside it keeps its own position untouched.
        QTRY_VERIFY(find(QStringLiteral("page1")));
        QCOMPARE(find(QStringLiteral("page1"))->property("contentY").toDouble(), 0.0);

        model().setCurrentQuestionIndex(6);
        QTRY_VERIFY(find<MaterialSplitController>(QStringLiteral("materialSplit")));
        auto *split = find<MaterialSplitController>(QStringLiteral("materialSplit"));
        QVERIFY(find(QStringLiteral("materialPage6")));
        QVERIFY(find(QStringLiteral("materialPage7")));
        // Ends a drag directly on the controller, 50 from its start, without pointer input.
        split->dragEnded(-50);
        const double top6 = split->top();
        model().setCurrentQuestionIndex(7);
        // Question 7 has its own split, which differs from question 6's dragged one.
        QVERIFY(split->top() != top6);
        model().setCurrentQuestionIndex(6);
        QCOMPARE(split->top(), top6);
        // Leaving the material and coming back builds a new view with the
        // screen's ratios.
        model().setCurrentQuestionIndex(0);
        QTRY_VERIFY(!find(QStringLiteral("materialSplit")));
        model().setCurrentQuestionIndex(6);
        QTRY_VERIFY(find<MaterialSplitController>(QStringLiteral("materialSplit")));
        QCOMPARE(find<MaterialSplitController>(QStringLiteral("materialSplit"))->top(), top6);
        screenshot(QStringLiteral("screen-material"));
    }
};

int main(int argc, char *argv[])
{
    // The content engine is prepared and QtWebEngineQuick initialized before the application
    // object exists; the web engine must be initialized before the application is constructed.
    ContentEngineSetup::prepareBeforeEngineStarts();
    QtWebEngineQuick::initialize();
    // QApplication rather than QGuiApplication, so widget-based parts used by the views can also
    // run.
    QApplication app(argc, argv);
    TestQuestionBodyView test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_questionbodyview.moc"
