#include "AppModelSingleton.h"
#include "ContentEngineSetup.h"
#include "ModalKeyGuard.h"
#include "ModelTestEnvironment.h"
#include "QuestionScreenController.h"
#include "QuestionScreenRules.h"
#include "SceneSettling.h"
#include "app/TransparentAppearanceScale.h"
#include "app/TransparentInkPalette.h"
#include "platform/gui/KeyEventAdapter.h"
#include "ViewTestSupport.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QSet>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <tuple>

Q_IMPORT_QML_PLUGIN(VuzoPlugin)

struct AppModelTestProbe
{
    static void setActiveHistoryRecordID(AppModel &model, const std::optional<QString> &id)
    {
        model.m_activeHistoryRecordID = id;
    }
    static void setIsExportingPDF(AppModel &model, bool value) { model.setIsExportingPDF(value); }
};

namespace {

Question question(const QString &id, QuestionType type = QuestionType::single)
{
    Question q;
    q.id = id;
    q.context = QStringLiteral("<p>题干 %1</p>").arg(id);
    q.questionType = type;
    q.questionOptions = {QStringLiteral("甲"), QStringLiteral("乙")};
    return q;
}

Question intro(const QString &id, qint64 count = 2)
{
    Question q;
    q.id = id;
    q.sectionIntro = QuestionSectionIntro{QStringLiteral("一、常识判断"), QString(), count};
    return q;
}

QList<Question> plainSet(int n)
{
    QList<Question> set;
    for (int i = 0; i < n; ++i)
        set << question(QStringLiteral("q%1").arg(i));
    return set;
}

// The pager's window: its rows, less those marked leaving.
QList<int> indices(const PagerWindowModel &pages)
{
    QList<int> result;
    for (int row = 0; row < pages.rowCount(); ++row) {
        if (!pages.data(pages.index(row), PagerWindowModel::LeavingRole).toBool())
            result << pages.data(pages.index(row), PagerWindowModel::QuestionIndexRole).toInt();
    }
    return result;
}

// Finds an item by object name anywhere in the visual tree under root
// (delegates of a Repeater are visual children only).
QQuickItem *find(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = find(child, name))
            return found;
    }
    return nullptr;
}

// The answer card's number buttons, in the order of their numbers.
QList<QQuickItem *> numberButtons(QQuickItem *root)
{
    QList<QQuickItem *> buttons;
    QList<QQuickItem *> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeFirst();
        // The button, in the grid's cell, which holds the number.
        if (item->objectName() == QLatin1String("answerNumberButton") && item->parentItem()
            && item->parentItem()->isVisible())
            buttons << item;
        pending.append(item->childItems());
    }
    std::sort(buttons.begin(), buttons.end(), [](QQuickItem *a, QQuickItem *b) {
        return a->parentItem()->property("number").toInt() < b->parentItem()->property("number").toInt();
    });
    return buttons;
}

// The web views built under an item (none under no item).
int webViewsUnder(QQuickItem *root)
{
    int count = 0;
    QList<QQuickItem *> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeFirst();
        if (!item)
            continue;
        if (item->inherits("QQuickWebEngineView"))
            ++count;
        pending.append(item->childItems());
    }
    return count;
}

// The profiles of the web views built under an item.
QSet<QObject *> profilesUnder(QQuickItem *root)
{
    QSet<QObject *> profiles;
    QList<QQuickItem *> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeFirst();
        if (!item)
            continue;
        if (item->inherits("QQuickWebEngineView"))
            profiles.insert(item->property("profile").value<QObject *>());
        pending.append(item->childItems());
    }
    return profiles;
}

// The process type a web engine process was started as ("zygote",
// "renderer"), "" for another process.
QByteArray engineProcessType(qint64 pid)
{
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!cmdline.open(QIODevice::ReadOnly))
        return {};
    // A process may retitle itself: then its arguments are one text with blanks.
    const QList<QByteArray> words = cmdline.readAll().replace('\0', ' ').split(' ');
    for (const QByteArray &word : words) {
        if (word.startsWith("--type="))
            return word.mid(7);
    }
    return {};
}

// The web engine's page (renderer) processes started by this process: they
// descend from it through the engine's zygote, which forks them; one says
// so on its command line unless it kept the zygote's.
QSet<qint64> pageProcesses()
{
    QHash<qint64, QList<qint64>> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!ok || !stat.open(QIODevice::ReadOnly))
            continue;
        // The parent follows the name, which may hold blanks and parentheses.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            children[fields.at(1).toLongLong()].append(pid);
    }
    QSet<qint64> renderers;
    QList<qint64> pending = children.value(QCoreApplication::applicationPid());
    while (!pending.isEmpty()) {
        const qint64 parent = pending.takeFirst();
        const bool zygote = engineProcessType(parent) == "zygote";
        for (const qint64 pid : children.value(parent)) {
            pending.append(pid);
            const QByteArray type = engineProcessType(pid);
            if (type == "renderer" || (zygote && type == "zygote"))
                renderers.insert(pid);
        }
    }
    return renderers;
}

// Every web view under root that has a page to show has loaded it.
bool webViewsLoaded(QQuickItem *root)
{
    QList<QQuickItem *> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeFirst();
        if (item->inherits("QQuickWebEngineView") && !item->property("url").toUrl().isEmpty()
            && (item->property("loading").toBool() || item->property("loadProgress").toInt() < 100))
            return false;
        pending.append(item->childItems());
    }
    return true;
}

// The web views built on the pager's page for a question index.
int webViewsOnPage(QQuickItem *view, int index)
{
    return webViewsUnder(find(view, QStringLiteral("page%1").arg(index)));
}

// Until the current page is ready, no neighbour (within two places, inside a
// set of n) builds a web view; afterwards every one of them does.
void verifyCurrentLoadsFirst(QQuickItem *view, int current, int n)
{
    QQuickItem *pager = find(view, QStringLiteral("pager"));
    QVERIFY(pager);
    QList<int> neighbours;
    for (int i : {current - 2, current - 1, current + 1, current + 2}) {
        if (i >= 0 && i < n)
            neighbours << i;
    }
    int checked = 0;
    QElapsedTimer clock;
    clock.start();
    while (!pager->property("currentReady").toBool()) {
        QVERIFY2(clock.elapsed() < 20000, "the current page never became ready");
        for (int i : neighbours) {
            QVERIFY2(webViewsOnPage(view, i) == 0,
                     qPrintable(QStringLiteral("page %1 built a web view before page %2 was ready").arg(i).arg(current)));
        }
        if (find(view, QStringLiteral("page%1").arg(current)))
            ++checked;
        // One turn of the event loop between looks, so that each state the
        // pager passes through is seen; the loop ends on the state, with a deadline.
        QTest::qWait(5);
    }
    QVERIFY(checked > 0);
    QVERIFY(webViewsOnPage(view, current) > 0);
    for (int i : neighbours)
        QTRY_VERIFY2(webViewsOnPage(view, i) > 0, qPrintable(QStringLiteral("page %1 never loaded").arg(i)));
}

// The panel hands every key press to the model's answering keys before any
// item sees it, unless an open card or a focused text field holds the keys;
// this window does the same.
class AnsweringWindow : public QQuickWindow
{
public:
    explicit AnsweringWindow(AppModel &model)
        : m_model(model)
    {
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && !ModalKeyGuard::keysBelongToScene(this)
            && m_model.handleQuestionKeyEvent(keyEventInfo(*static_cast<QKeyEvent *>(event)))) {
            event->accept();
            return true;
        }
        return QQuickWindow::event(event);
    }

private:
    AppModel &m_model;
};

// The question screen in an answering window, with a way to run script in
// one of its web views.
struct ScreenWindow
{
    AnsweringWindow window;
    QQmlEngine engine;
    std::unique_ptr<QQuickItem> view;
    std::unique_ptr<QObject> runner;

    explicit ScreenWindow(AppModel &model)
        : window(model)
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        AppModelSingleton::install(&engine, &model);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Vuzo\nQuestionView {}", QUrl(QStringLiteral("qrc:/test/View.qml")));
        view.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!view)
            qWarning() << component.errorString();
        QQmlComponent script(&engine);
        script.setData("import QtQuick\nQtObject {\n property var last\n property int results: 0\n"
                       " function run(web, text) { web.runJavaScript(text, function (r) { last = r; results += 1; }); }\n}",
                       QUrl(QStringLiteral("qrc:/test/Runner.qml")));
        runner.reset(script.create());
        window.resize(1100, 760);
        if (view) {
            view->setParentItem(window.contentItem());
            view->setSize(QSizeF(1100, 760));
        }
        window.show();
    }
    ~ScreenWindow() { view.reset(); }

    // The result of a script run in the page of an HtmlWebView.
    QVariant evaluate(QQuickItem *htmlView, const QString &text)
    {
        auto *web = htmlView->property("webView").value<QObject *>();
        const int before = runner->property("results").toInt();
        QMetaObject::invokeMethod(runner.get(), "run", Q_ARG(QVariant, QVariant::fromValue(web)),
                                  Q_ARG(QVariant, text));
        if (!QTest::qWaitFor([&] { return runner->property("results").toInt() > before; }, 10000))
            return QStringLiteral("<no result>");
        return runner->property("last");
    }

    // The stem's HTML view of a plain page, once its page is loaded and laid out.
    QQuickItem *loadedStem(const QString &page)
    {
        QQuickItem *found = nullptr;
        if (!QTest::qWaitFor([&] { return (found = find(view.get(), page)) != nullptr; }, 5000))
            return nullptr;
        QQuickItem *stem = nullptr;
        if (!QTest::qWaitFor([&] { return (stem = find(found, QStringLiteral("stemView"))) != nullptr; }, 5000))
            return nullptr;
        auto *html = stem->property("view").value<QQuickItem *>();
        if (!QTest::qWaitFor([&] { return html->property("contentHeight").toDouble() > 10; }, 20000))
            return nullptr;
        return stem;
    }
};

// Eight questions: two plain, two of material m1, two of m2, two plain.
QuestionModel twoMaterialsSet()
{
    QuestionModel set;
    set.materialsList = {Material{QStringLiteral("m1"), QStringLiteral("材料一"), QStringLiteral("<p>材料一正文</p>")},
                         Material{QStringLiteral("m2"), QStringLiteral("材料二"), QStringLiteral("<p>材料二正文</p>")}};
    set.questionList = plainSet(8);
    for (int i : {2, 3})
        set.questionList[i].materialsId = QStringLiteral("m1");
    for (int i : {4, 5})
        set.questionList[i].materialsId = QStringLiteral("m2");
    return set;
}

// A set laid out by a text, a letter a question: '-' a plain question, any
// other letter a question of the material of that name.
QuestionModel laidOutSet(const QString &layout)
{
    QuestionModel set;
    set.questionList = plainSet(int(layout.size()));
    for (int i = 0; i < layout.size(); ++i) {
        const QString name = layout.at(i);
        if (name == QLatin1String("-"))
            continue;
        set.questionList[i].materialsId = name;
        if (std::none_of(set.materialsList.cbegin(), set.materialsList.cend(),
                         [&](const Material &m) { return m.id == name; }))
            set.materialsList.append(Material{name, QStringLiteral("材料") + name, QStringLiteral("<p>材料%1正文</p>").arg(name)});
    }
    return set;
}

// A 200 x 120 red PNG as a data address.
QString redPicture()
{
    QImage image(200, 120, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// A drag of the left button across the window in small steps, as a hand makes it.
void drag(QWindow *window, QPoint from, QPoint to)
{
    QTest::mouseMove(window, from);
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    constexpr int steps = 15;
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(window, from + (to - from) * i / steps);
    QTest::mouseRelease(window, Qt::LeftButton, {}, to);
}

} // namespace

// Takes the count of a window's frames when a signal comes.
class FrameMark : public QObject
{
    Q_OBJECT

public:
    explicit FrameMark(const std::atomic<int> &frames)
        : m_frames(frames)
    {
    }
    int at = -1;

public Q_SLOTS:
    void take()
    {
        if (at < 0)
            at = m_frames;
    }

private:
    const std::atomic<int> &m_frames;
};

// Counts the web views under an item that went while the engine could still
// hand them a frame: shown in the window until they went, or hidden with no
// frame drawn since. The frame counts are kept apart from this object, as
// the render thread may report a frame after the test is over.
class WebViewsGoing : public QObject
{
public:
    WebViewsGoing(QQuickWindow &window, QQuickItem *root)
    {
        auto ticks = m_ticks;
        connect(&window, &QQuickWindow::afterSynchronizing, &window, [ticks] { ticks->synced = ++ticks->tick; },
                Qt::DirectConnection);
        connect(&window, &QQuickWindow::frameSwapped, &window, [ticks] { ticks->drawn = ticks->synced.load(); },
                Qt::DirectConnection);
        QList<QQuickItem *> pending{root};
        while (!pending.isEmpty()) {
            QQuickItem *item = pending.takeFirst();
            if (item->inherits("QQuickWebEngineView"))
                watch(item);
            pending.append(item->childItems());
        }
    }
    int watched = 0;
    int gone = 0;
    int goneWhileDrawn = 0;

private:
    struct Ticks
    {
        std::atomic<int> tick{0};
        std::atomic<int> synced{0};
        std::atomic<int> drawn{0};
    };
    void watch(QQuickItem *view)
    {
        ++watched;
        const auto hide = [this, view] { m_hiddenAt.insert(view, view->isVisible() ? -1 : ++m_ticks->tick); };
        hide();
        connect(view, &QQuickItem::visibleChanged, this, [view, hide] {
            // Torn down, a view out of any window turns visible again: no
            // frame can reach it by then.
            if (view->window())
                hide();
        });
        connect(view, &QObject::destroyed, this, [this, view] {
            ++gone;
            const int hiddenAt = m_hiddenAt.value(view, -1);
            if (hiddenAt < 0 || m_ticks->drawn <= hiddenAt)
                ++goneWhileDrawn;
        });
    }
    std::shared_ptr<Ticks> m_ticks = std::make_shared<Ticks>();
    QHash<QQuickItem *, int> m_hiddenAt;
};

class TestQuestionScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<ModelTestEnvironment> m_env;

    AppModel &model() { return *m_env->model; }

    void open(const QList<Question> &set, qint64 index = 0)
    {
        model().setQuestions(set);
        model().setCurrentQuestionIndex(index);
        model().setScreen(AppScreen::questions);
    }

    // A set of count plain questions, all reading one material when asked,
    // opened at index.
    void openWithMaterial(int count, bool material, qint64 index)
    {
        QuestionModel set;
        set.materialsList = {Material{QStringLiteral("m1"), QStringLiteral("材料"), QStringLiteral("<p>材料正文</p>")}};
        set.questionList = plainSet(count);
        if (material) {
            for (Question &q : set.questionList)
                q.materialsId = QStringLiteral("m1");
        }
        model().setQuestionModel(set);
        open(set.questionList, index);
    }

    std::unique_ptr<QQmlEngine> m_engine;

    // The question screen in a window of the given width, on this model,
    // zoomed as the panel zooms its content: laid out in the window's size
    // divided by the zoom and drawn scaled from the top-left corner.
    std::unique_ptr<QObject> loadScreen(int width, int height = 760, double zoom = 1.0)
    {
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/"));
        AppModelSingleton::install(m_engine.get(), &model());
        QQmlComponent component(m_engine.get());
        component.setData(QStringLiteral(R"(
import QtQuick
import QtQuick.Window
import Vuzo
Window {
    id: window
    width: %1; height: %2; visible: true
    property alias view: view
    Item {
        width: window.width / %3; height: window.height / %3
        scale: %3
        transformOrigin: Item.TopLeft
        QuestionView { id: view; anchors.fill: parent }
    }
}
)")
                              .arg(width)
                              .arg(height)
                              .arg(zoom)
                              .toUtf8(),
                          QUrl(QStringLiteral("qrc:/test/Screen.qml")));
        std::unique_ptr<QObject> window(component.create());
        if (!window) {
            qWarning() << component.errorString();
            return window;
        }
        auto *quickWindow = qobject_cast<QQuickWindow *>(window.get());
        if (!quickWindow || !QTest::qWaitForWindowExposed(quickWindow))
            return {};
        window->property("view").value<QQuickItem *>()->setProperty("model", QVariant::fromValue<QObject *>(&model()));
        return window;
    }

private Q_SLOTS:
    void init()
    {
        ViewTest::failOnQmlWarnings();
        m_env = std::make_unique<ModelTestEnvironment>();
        m_env->storeToken();
        m_env->model = std::make_unique<AppModel>(*m_env->client, *m_env->defaults, m_env->clock);
    }

    void cleanup()
    {
        m_engine.reset();
        m_env.reset();
    }

    // Moving by one inserts and removes only the pages that enter and leave
    // the window; a new set is one reset, built once its index is in.
    void pagerWindowMovesByRows()
    {
        QuestionScreenController controller(*m_env->defaults);
        QAbstractItemModelTester tester(controller.pages(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        controller.setModel(&model());
        QSignalSpy resets(controller.pages(), &QAbstractItemModel::modelReset);
        open(plainSet(10), 5);
        QTRY_COMPARE(resets.count(), 1);
        QCOMPARE(indices(*controller.pages()), (QList<int>{3, 4, 5, 6, 7}));

        QSignalSpy inserted(controller.pages(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(controller.pages(), &QAbstractItemModel::rowsRemoved);
        // Until the view has drawn the question moved to (settleWindows),
        // the window only gains that question's page.
        model().moveQuestion(1);
        QCOMPARE(indices(*controller.pages()), (QList<int>{3, 4, 5, 6, 7}));
        controller.settleWindows();
        QCOMPARE(indices(*controller.pages()), (QList<int>{4, 5, 6, 7, 8}));
        QCOMPARE(inserted.count(), 1);
        // The page that left stays a row, hidden, until the view lets it go.
        QCOMPARE(removed.count(), 0);
        QCOMPARE(controller.pages()->rowCount(), 6);
        QVERIFY(controller.pages()->data(controller.pages()->index(0), PagerWindowModel::LeavingRole).toBool());
        controller.letLeavingGo();
        QCOMPARE(removed.count(), 1);
        QCOMPARE(controller.pages()->rowCount(), 5);
        model().setCurrentQuestionIndex(0);
        QCOMPARE(indices(*controller.pages()), (QList<int>{0, 4, 5, 6, 7, 8}));
        controller.settleWindows();
        QCOMPARE(indices(*controller.pages()), (QList<int>{0, 1, 2}));
        // Moves faster than the frames: only the last one's page is added
        // to what the screen showed; a leaving page back in the window stays.
        model().setCurrentQuestionIndex(5);
        model().setCurrentQuestionIndex(9);
        QCOMPARE(indices(*controller.pages()), (QList<int>{0, 1, 2, 9}));
        controller.settleWindows();
        QCOMPARE(indices(*controller.pages()), (QList<int>{7, 8, 9}));
        model().setCurrentQuestionIndex(6);
        controller.settleWindows();
        controller.letLeavingGo();
        QCOMPARE(indices(*controller.pages()), (QList<int>{4, 5, 6, 7, 8}));
        QCOMPARE(controller.pages()->rowCount(), 5);
        QCOMPARE(resets.count(), 1);
    }

    // A page that left and comes back before it went is told its holding
    // again: while it was leaving, a change of it reached nobody.
    void aPageBackFromLeavingTellsItsHolding()
    {
        PagerWindowModel pages;
        QAbstractItemModelTester tester(&pages, QAbstractItemModelTester::FailureReportingMode::QtTest);
        pages.resetWindow(plainSet(10), {3, 4, 5}, {3, 4, 5});
        pages.moveWindow({4, 5, 6}, {4, 5, 6});
        QVERIFY(pages.data(pages.index(0), PagerWindowModel::LeavingRole).toBool());
        QSignalSpy changed(&pages, &QAbstractItemModel::dataChanged);
        pages.moveWindow({3, 4, 5}, {4, 5});
        QCOMPARE(pages.rowCount(), 4);
        const auto told = [&](int role) {
            return std::any_of(changed.cbegin(), changed.cend(), [role](const QList<QVariant> &args) {
                return args.at(0).toModelIndex().row() == 0 && args.at(2).value<QList<int>>().contains(role);
            });
        };
        QVERIFY(told(PagerWindowModel::LeavingRole));
        QVERIFY(told(PagerWindowModel::HoldsContentRole));
        QVERIFY(!pages.data(pages.index(0), PagerWindowModel::HoldsContentRole).toBool());
    }

    void materialQuestionsAreNoPlainPages()
    {
        QuestionScreenController controller(*m_env->defaults);
        controller.setModel(&model());
        QuestionModel set;
        set.materialsList = {Material{QStringLiteral("12"), QStringLiteral("材料"), QStringLiteral("<p>材料</p>")}};
        QList<Question> questions = plainSet(4);
        questions[1].materialsId = QStringLiteral(" 12");
        questions[2].materialsId = QStringLiteral("12");
        set.questionList = questions;
        model().setQuestionModel(set);
        open(questions, 0);
        QTRY_COMPARE(indices(*controller.pages()), QList<int>{0});
        QCOMPARE(controller.currentMaterialId(), QString());
        model().setCurrentQuestionIndex(1);
        QCOMPARE(controller.currentMaterialId(), QStringLiteral("12"));
        QCOMPARE(controller.currentMaterialContent(), QStringLiteral("<p>材料</p>"));
        model().setCurrentQuestionIndex(3);
        controller.settleWindows();
        QCOMPARE(indices(*controller.pages()), QList<int>{3});
    }

    // The material views follow the current question by rows: the next
    // material's comes one question ahead, the one left behind goes, and the
    // one that stays keeps its row; a new set is one reset.
    void materialViewsMoveByRows()
    {
        QuestionScreenController controller(*m_env->defaults);
        QAbstractItemModelTester tester(controller.materials(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        controller.setModel(&model());
        QuestionModel set;
        set.materialsList = {Material{QStringLiteral("m1"), QStringLiteral("材料一"), QStringLiteral("<p>一</p>")},
                             Material{QStringLiteral(" m2 "), QStringLiteral("材料二"), QStringLiteral("<p>二</p>")}};
        QList<Question> questions = plainSet(5);
        questions[1].materialsId = QStringLiteral("m1");
        questions[2].materialsId = QStringLiteral("m1");
        questions[3].materialsId = QStringLiteral("m2");
        set.questionList = questions;
        model().setQuestionModel(set);
        QSignalSpy resets(controller.materials(), &QAbstractItemModel::modelReset);
        open(questions, 0);
        QTRY_COMPARE(resets.count(), 1);
        QCOMPARE(controller.materials()->materialIds(), QStringList{"m1"});
        QSignalSpy inserted(controller.materials(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(controller.materials(), &QAbstractItemModel::rowsRemoved);
        // Each move: the views right after it (what the screen showed, and
        // the current question's material), then once the view has drawn it.
        const QList<std::tuple<int, QStringList, QStringList>> steps{{1, {"m1"}, {"m1"}},
                                                                     {2, {"m1"}, {"m1", "m2"}},
                                                                     {3, {"m1", "m2"}, {"m2"}},
                                                                     {4, {"m2"}, {}},
                                                                     {3, {"m2"}, {"m2"}}};
        for (const auto &[index, moved, settled] : steps) {
            model().setCurrentQuestionIndex(index);
            QCOMPARE(controller.materials()->materialIds(), moved);
            controller.settleWindows();
            QCOMPARE(controller.materials()->materialIds(), settled);
            controller.letLeavingGo();
            QCOMPARE(controller.materials()->rowCount(), settled.size());
        }
        QCOMPARE(inserted.count(), 2);
        QCOMPARE(removed.count(), 2);
        QCOMPARE(resets.count(), 1);
        QCOMPARE(controller.materials()->data(controller.materials()->index(0), MaterialWindowModel::MaterialTitleRole)
                     .toString(),
                 QStringLiteral("材料二"));
    }

    // Numbers skip introductions; an answer touches its own row only.
    void answerCardFollowsAnswers()
    {
        QuestionScreenController controller(*m_env->defaults);
        QAbstractItemModelTester tester(controller.answerCard(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        controller.setModel(&model());
        QList<Question> set{intro(QStringLiteral("s1")), question(QStringLiteral("a")), question(QStringLiteral("b")),
                            question(QStringLiteral("c"), QuestionType::answer)};
        open(set, 0);
        AnswerCircleModel &card = *controller.answerCard();
        QTRY_COMPARE(card.rowCount(), 3);
        QCOMPARE(card.data(card.index(0), AnswerCircleModel::NumberRole).toInt(), 1);
        QCOMPARE(card.data(card.index(0), AnswerCircleModel::SourceIndexRole).toInt(), 1);
        // On an introduction no number is current.
        for (int row = 0; row < 3; ++row)
            QVERIFY(!card.data(card.index(row), AnswerCircleModel::CurrentRole).toBool());

        QSignalSpy changes(&card, &QAbstractItemModel::dataChanged);
        model().setAnswers({{QStringLiteral("b"), QStringLiteral("A")}});
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(card.data(card.index(1), AnswerCircleModel::StatusRole).toInt(), int(AnswerCircleModel::Answered));
        // A revealed subjective question counts as answered with nothing stored.
        model().setRevealedQuestionIDs({QStringLiteral("c")});
        QCOMPARE(card.data(card.index(2), AnswerCircleModel::StatusRole).toInt(), int(AnswerCircleModel::Answered));
        QCOMPARE(controller.answeredCountText(), QStringLiteral("已答 2 / 3"));
        QCOMPARE(controller.submitConfirmationMessage(), QStringLiteral("还有 1 道题未作答，确认提交吗？"));

        controller.jumpTo(1);
        QCOMPARE(model().currentQuestionIndex(), 1);
        QVERIFY(card.data(card.index(0), AnswerCircleModel::CurrentRole).toBool());
        controller.jumpTo(17);
        QCOMPARE(model().currentQuestionIndex(), 1);
    }

    void topBarFollowsTheSet()
    {
        QuestionScreenController controller(*m_env->defaults);
        controller.setModel(&model());
        QCOMPARE(controller.progressText(), QStringLiteral("0 / 0"));
        QVERIFY(!controller.hasCurrentQuestion());
        QVERIFY(!controller.exportEnabled());
        open({intro(QStringLiteral("s")), question(QStringLiteral("a")), question(QStringLiteral("b"))}, 0);
        QCOMPARE(controller.progressText(), QStringLiteral("题型说明"));
        QCOMPARE(controller.progressFraction(), 0.0);
        QVERIFY(controller.currentIsSectionIntro());
        QVERIFY(!controller.canGoPrevious());
        model().setCurrentQuestionIndex(2);
        QCOMPARE(controller.progressText(), QStringLiteral("2 / 2"));
        QCOMPARE(controller.progressFraction(), 1.0);
        QVERIFY(!controller.canGoNext());
        QCOMPARE(controller.title(), QStringLiteral("专项练习"));
        QCOMPARE(controller.modeLabel(), QStringLiteral("做题模式"));

        model().setSelectedExamBank(ExamBank{QStringLiteral("7"), QStringLiteral("行测题库"), 1});
        QVERIFY(controller.exportVisible());
        QVERIFY(controller.exportEnabled());
        AppModelTestProbe::setIsExportingPDF(model(), true);
        QVERIFY(!controller.exportEnabled());
    }

    void backGoesHomeOrToTheHistory_data()
    {
        QTest::addColumn<bool>("exporting");
        QTest::addColumn<bool>("fromHistory");
        QTest::addColumn<int>("screen");
        QTest::newRow("from home") << false << false << int(AppScreen::home);
        QTest::newRow("resumed from the history") << false << true << int(AppScreen::history);
        QTest::newRow("during an export") << true << true << int(AppScreen::questions);
    }

    void backGoesHomeOrToTheHistory()
    {
        QFETCH(bool, exporting);
        QFETCH(bool, fromHistory);
        QFETCH(int, screen);
        QuestionScreenController controller(*m_env->defaults);
        controller.setModel(&model());
        open(plainSet(3), 1);
        if (fromHistory)
            AppModelTestProbe::setActiveHistoryRecordID(model(), QString());
        AppModelTestProbe::setIsExportingPDF(model(), exporting);
        controller.goBack();
        QCOMPARE(int(model().screen()), screen);
        QCOMPARE(model().questions().isEmpty(), screen != int(AppScreen::questions));
    }

    // The submission's outcome must not be pulled away from under it.
    void backDuringASubmissionDoesNothing()
    {
        const QString commitPath = QStringLiteral("/exam/commitExam");
        QuestionScreenController controller(*m_env->defaults);
        controller.setModel(&model());
        QuestionModel set;
        set.userExamId = QStringLiteral("ue-1");
        set.questionList = plainSet(2);
        model().setQuestionModel(set);
        open(set.questionList, 1);
        m_env->service.holdReplies(commitPath);
        controller.submit();
        QTRY_VERIFY_WITH_TIMEOUT(m_env->service.heldReplyCount(commitPath) > 0, 10000);
        QVERIFY(model().isSubmittingPractice());
        controller.goBack();
        QCOMPARE(model().screen(), AppScreen::questions);
        QCOMPARE(model().questions().size(), 2);
        m_env->service.releaseReplies(commitPath);
        QTRY_VERIFY_WITH_TIMEOUT(!model().isSubmittingPractice(), 10000);
    }

    void swipeMovesWithinTheSet()
    {
        QuestionScreenController controller(*m_env->defaults);
        controller.setModel(&model());
        open(plainSet(3), 0);
        controller.swipe(100, 0); // previous on the first: stays
        QCOMPARE(model().currentQuestionIndex(), 0);
        controller.swipe(-100, 50);
        QCOMPARE(model().currentQuestionIndex(), 1);
        controller.swipe(-100, 80);
        QCOMPARE(model().currentQuestionIndex(), 1);
    }

    // Views that recolour on the model's announcement read the shared ink
    // and level, so those must already hold the new values.
    void sharedInkIsSetBeforeTheModelAnnounces()
    {
        QStringList seen;
        connect(&model(), &AppModel::transparentInkHexChanged, this,
                [&] { seen << TransparentInkPalette::currentHex(); });
        connect(&model(), &AppModel::transparentInkIntensityChanged, this,
                [&] { seen << QString::number(TransparentInkPalette::currentIntensity()); });
        connect(&model(), &AppModel::transparentAppearanceLevelChanged, this,
                [&] { seen << QString::number(TransparentAppearanceScale::currentValue()); });
        model().setTransparentInkHexValue(QStringLiteral("#FF0000"));
        model().setTransparentInkIntensityValue(0.5);
        model().setTransparentAppearanceLevel(1.25);
        QCOMPARE(seen, (QStringList{QStringLiteral("#FF0000"), QStringLiteral("0.5"), QStringLiteral("1.25")}));
    }

    void answerCardSwitchIsStored()
    {
        {
            QuestionScreenController first(*m_env->defaults);
            QVERIFY(first.answerCardCollapsed());
            first.toggleAnswerCard();
            QVERIFY(!first.answerCardCollapsed());
        }
        QCOMPARE(m_env->defaults->object(QuestionScreenController::answerCardCollapsedKey), QVariant(false));
        QuestionScreenController again(*m_env->defaults);
        QVERIFY(!again.answerCardCollapsed());
    }

    // The screen itself, offscreen: empty state, answer card and the
    // confirmation's two roads.
    void screenShowsAndHandsIn()
    {
        std::unique_ptr<QObject> window = loadScreen(1100);
        QVERIFY(window);
        auto *view = window->property("view").value<QQuickItem *>();

        QVERIFY(find(view, QStringLiteral("emptyQuestions"))->isVisible());
        QVERIFY(!find(view, QStringLiteral("answerCardColumn"))->isVisible());

        open(plainSet(4), 0);
        QTRY_VERIFY(!find(view, QStringLiteral("emptyQuestions"))->isVisible());
        QVERIFY(find(view, QStringLiteral("answerCardColumn"))->isVisible());
        QTRY_VERIFY(find(view, QStringLiteral("page0")));
        QVERIFY(find(view, QStringLiteral("page2")));
        QVERIFY(!find(view, QStringLiteral("page3")));
        QCOMPARE(find(view, QStringLiteral("progressText"))->property("text").toString(), QStringLiteral("1 / 4"));

        // The pages next to the current one are drawn (under it, unseen), so a
        // move by one shows a finished page; one two places away is loaded but
        // not drawn by the engine until it comes next.
        QVERIFY(find(view, QStringLiteral("page1"))->isVisible());
        QVERIFY(!find(view, QStringLiteral("page2"))->isVisible());
        QTRY_VERIFY(find(find(view, QStringLiteral("page2")), QStringLiteral("stemLoader"))->property("active").toBool());
        model().moveQuestion(1);
        QTRY_VERIFY(find(view, QStringLiteral("page2"))->isVisible());
        QVERIFY(find(view, QStringLiteral("page0"))->isVisible());
        model().moveQuestion(-1);

        // The card's numbers: the current one filled, an answered one soft.
        const auto fillOf = [&](int number) {
            QList<QQuickItem *> pending{view};
            while (!pending.isEmpty()) {
                QQuickItem *item = pending.takeFirst();
                // The number's circle, in its button, in the grid's cell.
                QQuickItem *cell = item->parentItem() ? item->parentItem()->parentItem() : nullptr;
                if (item->objectName() == QLatin1String("answerNumber") && cell
                    && cell->property("number").toInt() == number)
                    return item->property("fillKind").toInt();
                pending.append(item->childItems());
            }
            return -1;
        };
        QTRY_COMPARE(fillOf(1), int(QuestionScreenRules::numberFill(false, true, false)));
        QCOMPARE(fillOf(2), int(QuestionScreenRules::numberFill(false, false, false)));
        model().setAnswers({{QStringLiteral("q1"), QStringLiteral("A")}});
        QTRY_COMPARE(fillOf(2), int(QuestionScreenRules::numberFill(false, false, true)));
        model().setAnswers({});
        QTRY_COMPARE(fillOf(2), int(QuestionScreenRules::numberFill(false, false, false)));

        // 交卷 asks first; cancel leaves everything as it was.
        view->setProperty("showingSubmitConfirmation", true);
        auto *modal = find(view, QStringLiteral("opaqueConfirmation"));
        QTRY_VERIFY(modal->property("cardItem").value<QQuickItem *>());
        auto *panel = modal->property("cardItem").value<QQuickItem *>();
        QCOMPARE(panel->property("message").toString(), QStringLiteral("还有 4 道题未作答，确认提交吗？"));
        QMetaObject::invokeMethod(panel, "cancelled");
        QVERIFY(!view->property("showingSubmitConfirmation").toBool());
        QCOMPARE(model().screen(), AppScreen::questions);

        // The transparent look swaps the form at once.
        model().setStudyTransparencyEnabled(true);
        view->setProperty("showingSubmitConfirmation", true);
        auto *seeThrough = find(view, QStringLiteral("transparentConfirmation"));
        QTRY_VERIFY(seeThrough->property("cardItem").value<QQuickItem *>());
        QVERIFY(!modal->property("isPresented").toBool());
        QCOMPARE(seeThrough->property("cardItem").value<QQuickItem *>()->width(), 300.0);
    }

    // The answer card's handle tells what a click does: open the card while
    // it is closed, close it while it is open.
    void answerCardHandleToolTipFollowsTheCard()
    {
        std::unique_ptr<QObject> window = loadScreen(1100);
        QVERIFY(window);
        auto *quickWindow = qobject_cast<QQuickWindow *>(window.get());
        auto *view = window->property("view").value<QQuickItem *>();
        open(plainSet(4), 0);
        QQuickItem *handle = find(view, QStringLiteral("answerCardHandle"));
        QTRY_VERIFY(handle && handle->isVisible());
        QVERIFY(SceneSettling::waitForStillFrame(quickWindow));
        const auto tipOverHandle = [&] {
            QTest::mouseMove(quickWindow, ViewTest::centreOf(handle));
            return ViewTest::shownToolTip(quickWindow);
        };
        QTRY_COMPARE(tipOverHandle(), QStringLiteral("展开答题卡"));
        QTest::mouseClick(quickWindow, Qt::LeftButton, {}, ViewTest::centreOf(handle));
        QVERIFY(SceneSettling::waitForStillFrame(quickWindow));
        QTRY_COMPARE(tipOverHandle(), QStringLiteral("收起答题卡"));
        QTest::mouseClick(quickWindow, Qt::LeftButton, {}, ViewTest::centreOf(handle));
        QVERIFY(SceneSettling::waitForStillFrame(quickWindow));
        QTRY_COMPARE(tipOverHandle(), QStringLiteral("展开答题卡"));
    }

    // The answer card's numbers tell in words what their fill shows
    // (answered or not, the current question), named by the number alone,
    // and follow what the user does: a click on an option, its answer key, a
    // move by the arrow key.
    void answerCardNumbersTellTheirState_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("after");
        const QString open = QStringLiteral("未答");
        const QString answered = QStringLiteral("已答");
        const QString openCurrent = QStringLiteral("未答，当前题");
        const QString answeredCurrent = QStringLiteral("已答，当前题");
        // A multiple choice stays on its question; a single choice moves on.
        QTest::newRow("option clicked, multiple choice")
            << int(QuestionType::multiple) << QStringLiteral("click") << QStringList{answeredCurrent, open, open};
        QTest::newRow("option clicked, single choice")
            << int(QuestionType::single) << QStringLiteral("click") << QStringList{answered, openCurrent, open};
        QTest::newRow("answer key, single choice")
            << int(QuestionType::single) << QStringLiteral("key") << QStringList{answered, openCurrent, open};
        QTest::newRow("answer key, multiple choice")
            << int(QuestionType::multiple) << QStringLiteral("key") << QStringList{answeredCurrent, open, open};
        QTest::newRow("arrow key") << int(QuestionType::single) << QStringLiteral("move")
                                   << QStringList{open, openCurrent, open};
    }
    void answerCardNumbersTellTheirState()
    {
        QFETCH(int, type);
        QFETCH(QString, action);
        QFETCH(QStringList, after);
        QList<Question> set;
        for (int i = 0; i < 3; ++i)
            set << question(QStringLiteral("q%1").arg(i), QuestionType(type));
        open(set, 0);
        ScreenWindow screen(model());
        QQuickItem *view = screen.view.get();
        QVERIFY(view);
        QVERIFY(QTest::qWaitForWindowExposed(&screen.window));
        QVERIFY(screen.loadedStem(QStringLiteral("page0")));

        // The card opened as the user opens it.
        QQuickItem *handle = find(view, QStringLiteral("answerCardHandle"));
        QVERIFY(handle);
        QTest::mouseClick(&screen.window, Qt::LeftButton, {}, ViewTest::centreOf(handle));
        QTRY_VERIFY(find(view, QStringLiteral("answerCard"))->isEnabled());
        QList<QQuickItem *> numbers;
        QTRY_VERIFY((numbers = numberButtons(view)).size() == 3);
        const auto read = [&] {
            QStringList descriptions;
            for (int i = 0; i < numbers.size(); ++i) {
                QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(numbers.at(i));
                if (!accessible || accessible->text(QAccessible::Name) != QString::number(i + 1))
                    return QStringList{QStringLiteral("<number %1 is not named %1>").arg(i + 1)};
                descriptions << accessible->text(QAccessible::Description);
            }
            return descriptions;
        };
        QCOMPARE(read(), (QStringList{QStringLiteral("未答，当前题"), QStringLiteral("未答"), QStringLiteral("未答")}));

        if (action == QLatin1String("click")) {
            QQuickItem *option = nullptr;
            QTRY_VERIFY((option = find(find(view, QStringLiteral("page0")), QStringLiteral("optionA"))) != nullptr);
            QTest::mouseClick(&screen.window, Qt::LeftButton, {}, ViewTest::centreOf(option));
        } else if (action == QLatin1String("key")) {
            QTest::keyClick(&screen.window, Qt::Key_Z);
        } else {
            QTest::keyClick(&screen.window, Qt::Key_Right);
        }
        QTRY_COMPARE(read(), after);
        // The same buttons, told of the change in place.
        QCOMPARE(numberButtons(view), numbers);
    }

    // The swipe's 60 points are the content's own: under the panel's zoom a
    // drag covers its distance in the window divided by the zoom, on the
    // plain pages as over a material question's card.
    void swipeIsMeasuredInTheZoomedContent_data()
    {
        QTest::addColumn<bool>("material");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("windowPixels");
        QTest::addColumn<bool>("turns");
        for (const bool material : {false, true}) {
            const char *where = material ? "material" : "page";
            QTest::addRow("%s, zoom 1.5, 60 px = 40 pt", where) << material << 1.5 << 60 << false;
            QTest::addRow("%s, zoom 1.5, 90 px = 60 pt", where) << material << 1.5 << 90 << true;
            QTest::addRow("%s, zoom 0.5, 30 px = 60 pt", where) << material << 0.5 << 30 << true;
            QTest::addRow("%s, zoom 0.5, 28 px = 56 pt", where) << material << 0.5 << 28 << false;
            QTest::addRow("%s, zoom 1, 58 px", where) << material << 1.0 << 58 << false;
            QTest::addRow("%s, zoom 1, 62 px", where) << material << 1.0 << 62 << true;
        }
    }
    void swipeIsMeasuredInTheZoomedContent()
    {
        QFETCH(bool, material);
        QFETCH(double, zoom);
        QFETCH(int, windowPixels);
        QFETCH(bool, turns);
        std::unique_ptr<QObject> window = loadScreen(1100, 760, zoom);
        QVERIFY(window);
        auto *view = window->property("view").value<QQuickItem *>();
        openWithMaterial(3, material, 1);
        // Low on the right of the pages, below the question's content.
        QQuickItem *area = nullptr;
        QTRY_VERIFY((area = find(view, material ? QStringLiteral("materialPages") : QStringLiteral("pager"))));
        QTRY_VERIFY(area->height() > 100);
        auto *quickWindow = qobject_cast<QQuickWindow *>(window.get());
        QVERIFY(SceneSettling::waitForStillFrame(quickWindow));
        const QPoint start = area->mapToScene(QPointF(area->width() - 20, area->height() - 20)).toPoint();
        drag(quickWindow, start, start - QPoint(windowPixels, 0));
        QCOMPARE(model().currentQuestionIndex(), turns ? 2 : 1);
        drag(quickWindow, start - QPoint(windowPixels, 0), start);
        QCOMPARE(model().currentQuestionIndex(), 1);
    }

    // The split's boundary follows the pointer at every zoom: a drag of the
    // handle over some window pixels moves the boundary by as many pixels
    // (the content's points times the zoom), up as down.
    void splitHandleFollowsThePointerAtEveryZoom_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("windowPixels");
        QTest::newRow("zoom 0.5, 80 px down") << 0.5 << 80;
        QTest::newRow("zoom 0.5, 60 px up") << 0.5 << -60;
        QTest::newRow("zoom 1, 80 px down") << 1.0 << 80;
        QTest::newRow("zoom 1.5, 90 px down") << 1.5 << 90;
        QTest::newRow("zoom 1.5, 120 px up") << 1.5 << -120;
    }
    void splitHandleFollowsThePointerAtEveryZoom()
    {
        QFETCH(double, zoom);
        QFETCH(int, windowPixels);
        std::unique_ptr<QObject> window = loadScreen(1100, 760, zoom);
        QVERIFY(window);
        auto *view = window->property("view").value<QQuickItem *>();
        openWithMaterial(2, true, 0);
        QQuickItem *handle = nullptr;
        QTRY_VERIFY((handle = find(view, QStringLiteral("splitHandle"))));
        QQuickItem *card = find(view, QStringLiteral("questionCard"));
        QVERIFY(card);
        QTRY_VERIFY(card->height() > 200);
        const auto boundary = [card] { return card->mapToScene(QPointF(0, 0)).y(); };
        const double before = boundary();

        auto *quickWindow = qobject_cast<QQuickWindow *>(window.get());
        const QPoint grip = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
        drag(quickWindow, grip, grip + QPoint(0, windowPixels));
        QTRY_VERIFY2(std::abs(boundary() - (before + windowPixels)) <= 1.0,
                     qPrintable(QStringLiteral("the boundary moved %1 px for a drag of %2 px")
                                    .arg(boundary() - before)
                                    .arg(windowPixels)));
    }

    // A sideways drag that begins on the stem's text selects it and keeps the
    // question; the same drag begun elsewhere on the page turns it.
    void dragOnTheStemSelects()
    {
        QList<Question> set = plainSet(3);
        set[1].context = QStringLiteral("<p>") + QString(120, QChar(u'材')) + QStringLiteral("</p>");
        open(set, 1);
        ScreenWindow screen(model());
        QVERIFY(screen.view);
        QVERIFY(QTest::qWaitForWindowExposed(&screen.window));
        QQuickItem *stem = screen.loadedStem(QStringLiteral("page1"));
        QVERIFY(stem);
        auto *html = stem->property("view").value<QQuickItem *>();
        QCOMPARE(screen.evaluate(html, QStringLiteral("window.getSelection().toString().length")).toInt(), 0);

        const QPoint start = stem->mapToScene(QPointF(8, 18)).toPoint();
        drag(&screen.window, start, start + QPoint(300, 0));
        QCOMPARE(model().currentQuestionIndex(), 1);
        QTRY_VERIFY(screen.evaluate(html, QStringLiteral("window.getSelection().toString().length")).toInt() >= 5);

        // Down across lines (on a page that could scroll): still a selection,
        // and the page stays where it is.
        screen.evaluate(html, QStringLiteral("window.getSelection().removeAllRanges(); 1"));
        QQuickItem *page = find(screen.view.get(), QStringLiteral("page1"));
        page->setProperty("contentHeight", 3000);
        drag(&screen.window, start, start + QPoint(120, 60));
        QCOMPARE(page->property("contentY").toDouble(), 0.0);
        QTRY_VERIFY(screen.evaluate(html, QStringLiteral("window.getSelection().toString().length")).toInt() > 40);
        QCOMPARE(model().currentQuestionIndex(), 1);

        // Below the content, on the page itself, the same drag leftward is a swipe.
        QQuickItem *pager = find(screen.view.get(), QStringLiteral("pager"));
        const QPoint open = pager->mapToScene(QPointF(pager->width() - 40, pager->height() - 30)).toPoint();
        drag(&screen.window, open, open - QPoint(300, 0));
        QCOMPARE(model().currentQuestionIndex(), 2);
    }

    // A clicked image opens the sheet: while it is up the answering and arrow
    // keys reach nothing behind it; Escape, its close button and a move to
    // another question close it.
    void imageSheetIsModal()
    {
        QList<Question> set = plainSet(3);
        set[1].context = QStringLiteral("<p>看图</p><p><img id=\"pic\" src=\"%1\"></p>").arg(redPicture());
        open(set, 1);
        ScreenWindow screen(model());
        QVERIFY(screen.view);
        QVERIFY(QTest::qWaitForWindowExposed(&screen.window));
        screen.window.requestActivate();
        QQuickItem *stem = screen.loadedStem(QStringLiteral("page1"));
        QVERIFY(stem);
        auto *html = stem->property("view").value<QQuickItem *>();
        QTRY_VERIFY_WITH_TIMEOUT(
            screen.evaluate(html, QStringLiteral("document.getElementById('pic').getBoundingClientRect().width")).toDouble()
                > 100,
            15000);

        // The keys work while no sheet is up.
        QTest::keyClick(&screen.window, Qt::Key_Right);
        QCOMPARE(model().currentQuestionIndex(), 2);
        QTest::keyClick(&screen.window, Qt::Key_Left);
        QCOMPARE(model().currentQuestionIndex(), 1);

        const auto openSheet = [&]() -> QQuickItem * {
            const QVariantList centre = screen.evaluate(html, QStringLiteral(
                "(function(){var r=document.getElementById('pic').getBoundingClientRect();"
                "return [r.x + r.width / 2, r.y + r.height / 2];})()")).toList();
            if (centre.size() != 2)
                return nullptr;
            const QPoint at = html->mapToScene(QPointF(centre[0].toDouble(), centre[1].toDouble())).toPoint();
            QTest::mouseMove(&screen.window, at);
            QTest::mouseClick(&screen.window, Qt::LeftButton, {}, at);
            QQuickItem *sheet = nullptr;
            const bool shown = QTest::qWaitFor(
                [&] { return (sheet = stem->property("imageViewer").value<QQuickItem *>()) != nullptr; }, 10000);
            return shown ? sheet : nullptr;
        };
        QQuickItem *sheet = openSheet();
        QVERIFY(sheet);
        QQuickItem *card = find(sheet, QStringLiteral("imageViewerCard"));
        QVERIFY(card);
        QCOMPARE(card->size(), QSizeF(640, 480));

        for (Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Z, Qt::Key_X, Qt::Key_Return})
            QTest::keyClick(&screen.window, key);
        // Nothing may happen within this time, in which a pick's move to the
        // next question would come.
        QTest::qWait(250);
        QCOMPARE(model().currentQuestionIndex(), 1);
        QVERIFY(model().answers().isEmpty());
        QCOMPARE(stem->property("imageViewer").value<QQuickItem *>(), sheet);

        QTest::keyClick(&screen.window, Qt::Key_Escape);
        QTRY_VERIFY(!stem->property("imageViewer").value<QQuickItem *>());
        QTest::keyClick(&screen.window, Qt::Key_Right);
        QCOMPARE(model().currentQuestionIndex(), 2);
        QTest::keyClick(&screen.window, Qt::Key_Left);

        sheet = openSheet();
        QVERIFY(sheet);
        QQuickItem *close = find(sheet, QStringLiteral("imageViewerClose"));
        QVERIFY(close);
        QTest::mouseClick(&screen.window, Qt::LeftButton, {},
                          close->mapToScene(QPointF(close->width() / 2, close->height() / 2)).toPoint());
        QTRY_VERIFY(!stem->property("imageViewer").value<QQuickItem *>());

        QVERIFY(openSheet());
        model().setCurrentQuestionIndex(0);
        QTRY_VERIFY(!stem->property("imageViewer").value<QQuickItem *>());
    }

    // While the current question reads a material, the next question's plain
    // page stays mounted behind it, hidden and taking no input, loaded once
    // the material question is on screen (not before: beyond the material it
    // is another stretch's); the move off the material finds the same page.
    void plainPagesWaitBehindAMaterialQuestion()
    {
        std::unique_ptr<QObject> window = loadScreen(1100);
        QVERIFY(window);
        auto *view = window->property("view").value<QQuickItem *>();
        QuestionModel set;
        set.materialsList = {Material{QStringLiteral("m1"), QStringLiteral("材料"), QStringLiteral("<p>材料正文</p>")}};
        set.questionList = plainSet(6);
        set.questionList[2].materialsId = QStringLiteral("m1");
        model().setQuestionModel(set);
        open(set.questionList, 1);
        auto *pager = find(view, QStringLiteral("pager"));
        QVERIFY(pager);
        const auto mounted = [&] {
            QStringList found;
            for (QQuickItem *item : pager->childItems()) {
                if (item->objectName().startsWith(QLatin1String("page")))
                    found << item->objectName();
            }
            found.sort();
            return found;
        };
        QTRY_COMPARE(mounted(), (QStringList{"page0", "page1", "page3"}));
        // Beyond the material, page 3 belongs to another stretch: mounted,
        // but it loads nothing while the material's view is what comes next.
        QTRY_VERIFY(webViewsOnPage(view, 0) > 0 && webViewsUnder(find(view, QStringLiteral("materialViewAhead"))) > 0);
        QCOMPARE(webViewsOnPage(view, 3), 0);
        QQuickItem *page3 = find(view, QStringLiteral("page3"));

        model().setCurrentQuestionIndex(2);
        QTRY_VERIFY(find(view, QStringLiteral("materialView")));
        QTRY_COMPARE(mounted(), QStringList{"page3"});
        QCOMPARE(find(view, QStringLiteral("page3")), page3);
        QCOMPARE(pager->opacity(), 0.0);
        QVERIFY(!pager->isEnabled());
        QTRY_VERIFY(webViewsOnPage(view, 3) > 0);

        model().setCurrentQuestionIndex(3);
        QCOMPARE(find(view, QStringLiteral("page3")), page3);
        QCOMPARE(pager->opacity(), 1.0);
        QVERIFY(pager->isEnabled());
        QTRY_COMPARE(mounted(), (QStringList{"page1", "page3", "page4", "page5"}));
        // The material's view is let go once behind.
        QTRY_VERIFY(!find(view, QStringLiteral("questionCard")));
    }

    // A move shows the question it comes to before the screen lets go of
    // what it left: letting a material's views go holds the main thread for
    // tens of milliseconds, which the move's frame would wait for.
    // What a move leaves goes only after a frame has shown the question, and
    // only once it has been hidden for a frame: the engine may hand a frame
    // to a view it still draws, and a view torn down meanwhile crashes it.
    void whatAMoveLeavesGoesAfterTheFrameThatShowsIt_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("materialLeaves");
        QTest::newRow("off a material, onto the page behind it") << QStringLiteral("--AA---") << 3 << true;
        QTest::newRow("along plain pages") << QStringLiteral("-------") << 3 << false;
        QTest::newRow("onto a material, from the page before it") << QStringLiteral("-AA----") << 0 << false;
    }

    void whatAMoveLeavesGoesAfterTheFrameThatShowsIt()
    {
        QFETCH(QString, layout);
        QFETCH(int, from);
        QFETCH(bool, materialLeaves);
        ScreenWindow screen(model());
        QQuickItem *view = screen.view.get();
        QVERIFY(view);
        const QuestionModel set = laidOutSet(layout);
        model().setQuestionModel(set);
        open(set.questionList, from);
        QTRY_VERIFY_WITH_TIMEOUT(view->property("currentShown").toBool() && webViewsLoaded(view), 30000);
        auto *controller = view->property("controller").value<QuestionScreenController *>();
        QVERIFY(controller);
        QAbstractItemModel *views = materialLeaves ? static_cast<QAbstractItemModel *>(controller->materials())
                                                   : static_cast<QAbstractItemModel *>(controller->pages());
        // Counted on the render thread, read after the test function: shared.
        const auto frames = std::make_shared<std::atomic<int>>(0);
        connect(&screen.window, &QQuickWindow::frameSwapped, &screen.window, [frames] { ++*frames; },
                Qt::DirectConnection);
        FrameMark moved(*frames);
        FrameMark letGo(*frames);
        connect(&model(), &AppModel::currentQuestionIndexChanged, &moved, &FrameMark::take);
        connect(views, &QAbstractItemModel::rowsRemoved, &letGo, &FrameMark::take);
        WebViewsGoing going(screen.window, view);
        QVERIFY(going.watched > 0);

        QTest::keyClick(&screen.window, Qt::Key_Right);
        QCOMPARE(model().currentQuestionIndex(), qint64(from + 1));
        QTRY_VERIFY2(letGo.at >= 0, "nothing the move left was let go");
        QVERIFY2(letGo.at > moved.at, "what the move left went before a frame showed the question");
        QTRY_VERIFY(going.gone > 0);
        QCOMPARE(going.goneWhileDrawn, 0);
        QTRY_VERIFY(view->property("currentShown").toBool());
    }

    // Once the shop has been opened its profile stays alive beside the
    // content's. Moving on at once from a material whose views were just
    // built, their pages still loading, then crashed the engine: it asked
    // the views, already torn down, about their pages' navigation. The
    // moves come as fast as the model takes them (keys give the engine turns
    // in between, and the fault hides), in a few rounds, as one round
    // crashed only now and then.
    void movingOnAtOnceAfterTheShopWasOpened()
    {
        std::unique_ptr<QObject> window = loadScreen(1100);
        QVERIFY(window);
        QQmlComponent shop(m_engine.get());
        shop.setData("import QtQuick\nimport Vuzo\nQtObject { property QtObject profile: PurchaseWebProfile.profile }",
                     QUrl(QStringLiteral("qrc:/test/Shop.qml")));
        std::unique_ptr<QObject> shopProfile(shop.create());
        QVERIFY2(shopProfile && shopProfile->property("profile").value<QObject *>(), qPrintable(shop.errorString()));
        auto *view = window->property("view").value<QQuickItem *>();
        QVERIFY(view);
        QuestionModel set;
        set.materialsList = {Material{QStringLiteral("m1"), QStringLiteral("材料"), QStringLiteral("<p>材料正文</p>")}};
        set.questionList = plainSet(6);
        set.questionList[2].materialsId = QStringLiteral("m1");
        model().setQuestionModel(set);
        open(set.questionList, 1);
        for (int round = 0; round < 5; ++round) {
            // The material's view is built ahead once the question shows.
            QTRY_VERIFY(webViewsUnder(find(view, QStringLiteral("materialViewAhead"))) > 0);
            model().setCurrentQuestionIndex(2);
            model().setCurrentQuestionIndex(3);
            QTRY_VERIFY(!find(view, QStringLiteral("questionCard")));
            QTRY_VERIFY(webViewsOnPage(view, 3) > 0);
            model().setCurrentQuestionIndex(1);
        }
        // And the screen is left at once (the window goes with the test).
    }

    // A move to another material, and a move off one, shows content laid out
    // before the key was pressed: the next material's view is built ahead
    // with its material and its front question loaded, and the plain page
    // after a material waits behind it.
    void movesAcrossMaterialsShowContentLaidOutAhead()
    {
        ScreenWindow screen(model());
        QQuickItem *view = screen.view.get();
        QVERIFY(view);
        const QuestionModel set = twoMaterialsSet();
        model().setQuestionModel(set);
        open(set.questionList, 3);
        QTRY_VERIFY(find(view, QStringLiteral("materialView")));

        QQuickItem *ahead = nullptr;
        QTRY_VERIFY((ahead = find(view, QStringLiteral("materialViewAhead"))) != nullptr);
        QCOMPARE(ahead->opacity(), 0.0);
        QVERIFY(!ahead->isEnabled());
        QQuickItem *stem4 = screen.loadedStem(QStringLiteral("materialPage4"));
        QVERIFY(stem4);
        QQuickItem *materialText = nullptr;
        QTRY_VERIFY((materialText = find(ahead, QStringLiteral("materialContent"))->property("item").value<QQuickItem *>()));
        QTRY_VERIFY(materialText->property("contentHeight").toDouble() > 10);

        QTest::keyClick(&screen.window, Qt::Key_Right);
        QCOMPARE(model().currentQuestionIndex(), qint64(4));
        // The same view shows at once, its text already laid out.
        QCOMPARE(find(view, QStringLiteral("materialView")), ahead);
        QCOMPARE(ahead->opacity(), 1.0);
        QVERIFY(ahead->isEnabled());
        QCOMPARE(find(ahead, QStringLiteral("stemView")), stem4);
        QVERIFY(materialText->property("contentHeight").toDouble() > 10);

        QTest::keyClick(&screen.window, Qt::Key_Right);
        QCOMPARE(model().currentQuestionIndex(), qint64(5));
        QQuickItem *stem6 = screen.loadedStem(QStringLiteral("page6"));
        QVERIFY(stem6);
        QQuickItem *page6 = find(view, QStringLiteral("page6"));

        QTest::keyClick(&screen.window, Qt::Key_Right);
        QCOMPARE(model().currentQuestionIndex(), qint64(6));
        QCOMPARE(find(view, QStringLiteral("page6")), page6);
        QCOMPARE(page6->opacity(), 1.0);
        QCOMPARE(find(view, QStringLiteral("pager"))->opacity(), 1.0);
        QCOMPARE(find(page6, QStringLiteral("stemView")), stem6);
        QVERIFY(page6->property("contentShown").toBool());

        // A click on an option answers the question shown, not one waiting
        // beneath it.
        QQuickItem *option = nullptr;
        QTRY_VERIFY((option = find(page6, QStringLiteral("optionA"))) != nullptr);
        QTest::mouseClick(&screen.window, Qt::LeftButton, {},
                          option->mapToScene(QPointF(option->width() / 2, option->height() / 2)).toPoint());
        QTRY_COMPARE(model().answers().value(QStringLiteral("q6")), QStringLiteral("A"));
        QVERIFY(!model().answers().contains(QStringLiteral("q5")));
    }

    // Each stretch of the set (the questions of one material, a run of plain
    // ones) loads in the other profile than the stretch before, so that the
    // views laid out ahead never keep the page process of the stretch that
    // is left: it ends once that stretch's views go.
    void eachStretchLoadsInTheOtherProfile()
    {
        ScreenWindow screen(model());
        QQuickItem *view = screen.view.get();
        QVERIFY(view);
        const QuestionModel set = twoMaterialsSet();
        model().setQuestionModel(set);
        open(set.questionList, 3);
        QQuickItem *current = nullptr;
        QQuickItem *ahead = nullptr;
        QTRY_VERIFY((current = find(view, QStringLiteral("materialView"))) != nullptr);
        QTRY_VERIFY((ahead = find(view, QStringLiteral("materialViewAhead"))) != nullptr);
        // The material and the front page's stem.
        QTRY_VERIFY(webViewsUnder(ahead) >= 2);
        auto *profiles = screen.engine.singletonInstance<QObject *>(qmlTypeId("Vuzo", 1, 0, "ContentWebProfile"));
        QVERIFY(profiles);
        // The first material is the set's second stretch, the next one its third.
        const QSet<QObject *> first{profiles->property("alternateProfile").value<QObject *>()};
        const QSet<QObject *> second{profiles->property("profile").value<QObject *>()};
        QVERIFY(!first.contains(nullptr) && !second.contains(nullptr) && first != second);
        QCOMPARE(profilesUnder(current), first);
        QCOMPARE(profilesUnder(ahead), second);

        QTest::keyClick(&screen.window, Qt::Key_Right);
        QTest::keyClick(&screen.window, Qt::Key_Right);
        QCOMPARE(model().currentQuestionIndex(), qint64(5));
        QQuickItem *plainAfter = nullptr;
        QTRY_VERIFY((plainAfter = find(view, QStringLiteral("page6"))) != nullptr);
        QTRY_VERIFY(webViewsUnder(plainAfter) > 0);
        QCOMPARE(profilesUnder(find(view, QStringLiteral("materialView"))), second);
        QCOMPARE(profilesUnder(plainAfter), first);
    }

    // Paging on as a user does, with the keys or the answer card's button
    // under the pointer, across stretches of every length: once a move has
    // left a stretch, the page process that served it ends, so that of the
    // processes alive before the move only the one of the stretch now shown
    // is left; and no more processes live than the stretches on screen and
    // laid out ahead. One-question stretches build the next stretch ahead as
    // soon as they show, right after the one before has gone.
    void stretchLeftEndsItsPageProcess_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("byPointer");
        QTest::newRow("one-question stretches, by keys") << QStringLiteral("--A-B-CC-D--") << false;
        QTest::newRow("materials back to back, by the pointer") << QStringLiteral("--A-BC-DDE--") << true;
    }

    void stretchLeftEndsItsPageProcess()
    {
        QFETCH(QString, layout);
        QFETCH(bool, byPointer);
        ScreenWindow screen(model());
        QQuickItem *view = screen.view.get();
        QVERIFY(view);
        const QuestionModel set = laidOutSet(layout);
        model().setQuestionModel(set);
        open(set.questionList, 0);
        const auto click = [&](QQuickItem *item) {
            QTest::mouseClick(&screen.window, Qt::LeftButton, {},
                              item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        };
        QQuickItem *next = nullptr;
        if (byPointer) {
            QQuickItem *handle = find(view, QStringLiteral("answerCardHandle"));
            QVERIFY(handle);
            click(handle);
            QTRY_VERIFY((next = find(view, QStringLiteral("nextButton"))) != nullptr
                        && find(view, QStringLiteral("answerCard"))->isEnabled());
            // The card has come to rest where the pointer will find it.
            QVERIFY(SceneSettling::waitForStillFrame(&screen.window));
        }
        const auto stretchChanges = [&](int at) { return layout.at(at) != layout.at(at - 1); };
        QSet<qint64> before;
        for (int current = 0; current < layout.size(); ++current) {
            QCOMPARE(model().currentQuestionIndex(), qint64(current));
            const auto alive = [&] { return pageProcesses(); };
            if (current > 0 && stretchChanges(current)) {
                QTRY_VERIFY2_WITH_TIMEOUT((alive() & before).size() <= 1,
                                          qPrintable(QStringLiteral("at question %1 the stretch left still has its page process")
                                                         .arg(current)),
                                          20000);
            }
            // Shown, and what waits ahead laid out: one page process for
            // the current stretch, one for the next when it comes next.
            const int stretches = current + 1 < layout.size() && stretchChanges(current + 1) ? 2 : 1;
            QTRY_VERIFY2_WITH_TIMEOUT(view->property("currentShown").toBool() && alive().size() == stretches
                                          && webViewsLoaded(view),
                                      qPrintable(QStringLiteral("at question %1: %2 page processes for %3 stretches")
                                                     .arg(current)
                                                     .arg(alive().size())
                                                     .arg(stretches)),
                                      30000);
            before = alive();
            if (current + 1 == layout.size())
                break;
            if (byPointer)
                click(next);
            else
                QTest::keyClick(&screen.window, Qt::Key_Right);
            QTRY_COMPARE(model().currentQuestionIndex(), qint64(current + 1));
        }
    }

    // What waits laid out ahead (the next material's view, the plain page
    // after a material) builds no web view until the current material
    // question's content is on screen, so it never holds that one back;
    // then it loads.
    void laidOutAheadLoadsAfterTheCurrentQuestion_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("ahead");
        QTest::newRow("the next material's view") << 3 << QStringLiteral("materialViewAhead");
        QTest::newRow("the plain page after a material") << 5 << QStringLiteral("page6");
    }

    void laidOutAheadLoadsAfterTheCurrentQuestion()
    {
        QFETCH(int, current);
        QFETCH(QString, ahead);
        ScreenWindow screen(model());
        QQuickItem *view = screen.view.get();
        QVERIFY(view);
        const QuestionModel set = twoMaterialsSet();
        model().setQuestionModel(set);
        open(set.questionList, current);

        int checked = 0;
        QElapsedTimer clock;
        clock.start();
        while (!view->property("currentShown").toBool()) {
            QVERIFY2(clock.elapsed() < 20000, "the current question never showed");
            if (QQuickItem *waiting = find(view, ahead)) {
                QVERIFY2(webViewsUnder(waiting) == 0, "what waits ahead loaded before the current question showed");
                ++checked;
            }
            // One turn of the event loop between looks; the loop ends on the
            // state, with a deadline.
            QTest::qWait(5);
        }
        QVERIFY2(checked > 0, "nothing waited ahead while the current question loaded");
        QTRY_VERIFY(webViewsUnder(find(view, ahead)) > 0);
    }

    // The current page loads first: until its stem has laid out, no page
    // beside it builds a web view; then they all load. The same holds after
    // a jump to a part of the set whose pages are all new.
    void neighboursLoadAfterTheCurrentPage()
    {
        open(plainSet(12), 2);
        std::unique_ptr<QObject> window = loadScreen(1100);
        QVERIFY(window);
        auto *view = window->property("view").value<QQuickItem *>();
        verifyCurrentLoadsFirst(view, 2, 12);
        if (QTest::currentTestFailed())
            return;
        model().setCurrentQuestionIndex(8);
        verifyCurrentLoadsFirst(view, 8, 12);
        if (QTest::currentTestFailed())
            return;
        // Another set on the shown screen, at the same index, starts over.
        QList<Question> other = plainSet(12);
        for (Question &q : other)
            q.id = QStringLiteral("other-") + q.id;
        open(other, 8);
        QTRY_VERIFY(find(view, QStringLiteral("page8"))
                    && find(view, QStringLiteral("page8"))->property("questionId").toString() == QStringLiteral("other-q8"));
        verifyCurrentLoadsFirst(view, 8, 12);
    }

    // The neighbours' web views are built after a frame that shows the
    // current page's laid-out content, not in the turns before it, where
    // building them would hold that frame back.
    void neighboursWaitForTheFrameThatShowsTheCurrentPage()
    {
        open(plainSet(6), 2);
        std::unique_ptr<QObject> window = loadScreen(1100);
        QVERIFY(window);
        auto *quickWindow = qobject_cast<QQuickWindow *>(window.get());
        auto *view = window->property("view").value<QQuickItem *>();
        // Counted on the render thread, which may report a frame after the
        // test function: shared.
        const auto frames = std::make_shared<std::atomic<int>>(0);
        connect(quickWindow, &QQuickWindow::frameSwapped, quickWindow, [frames] { ++*frames; }, Qt::DirectConnection);
        // The frame counts when the current page showed its content and when
        // the pager let the neighbours go, taken as each happens: on a busy
        // machine several turns pass between two looks of a test.
        QQuickItem *current = find(view, QStringLiteral("page2"));
        QQuickItem *pager = find(view, QStringLiteral("pager"));
        QVERIFY(current && pager);
        QVERIFY(!current->property("contentShown").toBool());
        QVERIFY(!pager->property("currentReady").toBool());
        FrameMark shown(*frames);
        FrameMark letGo(*frames);
        QVERIFY(connect(current, SIGNAL(contentShownChanged()), &shown, SLOT(take())));
        QVERIFY(connect(pager, SIGNAL(currentReadyChanged()), &letGo, SLOT(take())));
        QTRY_VERIFY2_WITH_TIMEOUT(webViewsOnPage(view, 1) + webViewsOnPage(view, 3) > 0, "the neighbours never loaded",
                                  20000);
        QVERIFY(shown.at >= 0);
        QVERIFY2(letGo.at > shown.at, "a neighbour built its web view before a frame showed the current page");
    }

    // The neighbours' fallback delay runs from when a page is to be shown,
    // not from when the screen was built: a set that comes later than the
    // delay still loads its current page first.
    void neighboursWaitForASetPublishedLater()
    {
        open({}, 0);
        std::unique_ptr<QObject> window = loadScreen(1100);
        QVERIFY(window);
        auto *view = window->property("view").value<QQuickItem *>();
        // Longer than the neighbours' fallback delay, with no set: a slower
        // machine only makes it longer.
        QTest::qWait(2300);
        open(plainSet(6), 0);
        QTRY_VERIFY(find(view, QStringLiteral("page0")));
        verifyCurrentLoadsFirst(view, 0, 6);
    }

    // A long menu name gives way to the export button and the progress group
    // at every width down to the panel's least one: it is cut with an
    // ellipsis and stays inside the bar's height.
    void topBarTitleNeverRunsUnderTheRightGroup_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("xingCe");
        for (int width : {450, 560, 800}) {
            QTest::addRow("%d, with export", width) << width << true;
            QTest::addRow("%d, without export", width) << width << false;
        }
    }

    void topBarTitleNeverRunsUnderTheRightGroup()
    {
        QFETCH(int, width);
        QFETCH(bool, xingCe);
        std::unique_ptr<QObject> window = loadScreen(width);
        QVERIFY(window);
        auto *view = window->property("view").value<QQuickItem *>();
        if (xingCe)
            model().setSelectedExamBank(ExamBank{QStringLiteral("7"), QStringLiteral("行测题库"), 1});
        CardMenu menu;
        menu.menuId = QStringLiteral("m");
        menu.name = QStringLiteral("言语理解与表达·片段阅读·主旨概括与意图判断专项强化训练第二十三套（含近五年国考省考真题）");
        model().setSelectedMenu(menu);
        open(plainSet(120), 99);

        auto *bar = find(view, QStringLiteral("questionTopBar"));
        auto *title = find(view, QStringLiteral("setTitle"));
        auto *exportButton = find(view, QStringLiteral("exportButton"));
        auto *progressText = find(view, QStringLiteral("progressText"));
        QVERIFY(bar && title && exportButton && progressText);
        QQuickItem *block = title->parentItem();      // the title and the mode label
        QQuickItem *progress = progressText->parentItem(); // the text and the bar
        QTRY_COMPARE(progressText->property("text").toString(), QStringLiteral("100 / 120"));
        QCOMPARE(exportButton->isVisible(), xingCe);
        const auto left = [](QQuickItem *item) { return item->mapToScene(QPointF(0, 0)).x(); };
        const auto right = [](QQuickItem *item) { return item->mapToScene(QPointF(item->width(), 0)).x(); };
        QQuickItem *firstOnTheRight = xingCe ? exportButton : progress;
        QTRY_VERIFY2(right(title) + 8 <= left(firstOnTheRight),
                     qPrintable(QStringLiteral("title ends at %1, the right group starts at %2")
                                    .arg(right(title))
                                    .arg(left(firstOnTheRight))));
        QVERIFY(right(exportButton) <= left(progress) || !xingCe);
        QVERIFY(right(progress) <= bar->width() - 20 + 0.5);
        // The name does not fit at these widths.
        QCOMPARE(title->property("text").toString(), menu.name);
        QVERIFY(title->property("truncated").toBool());
        // And the block stays inside the bar.
        const QPointF blockTop = block->mapToItem(bar, QPointF(0, 0));
        QVERIFY2(blockTop.y() >= 0 && blockTop.y() + block->height() <= bar->height(),
                 qPrintable(QStringLiteral("title block %1 … %2").arg(blockTop.y()).arg(blockTop.y() + block->height())));
    }
};

int main(int argc, char *argv[])
{
    ContentEngineSetup::prepareBeforeEngineStarts();
    QtWebEngineQuick::initialize();
    QApplication app(argc, argv);
    TestQuestionScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_questionscreen.moc"
