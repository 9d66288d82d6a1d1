// What a screen reader meets in the program: the words a screen shows are in
// the accessibility tree (a label repeating its control's name is not), a
// message is spoken once as it comes and takes no focus, building a view
// tells no name changes (a flood a screen reader drops messages in), and
// what lies under an open card is out of its reach until the card goes.
#include "TestAppModel.h"
#include "ViewTestSupport.h"

#include "models/RealExamSection.h"
#include "views/AnswerStatusCircleStyle.h"
#include "views/RootViewState.h"
#include "views/ScreenReaderEvents.h"
#include "views/ScreenReaderHidden.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(VuzoPlugin)

using ViewTest::findItem;

namespace {

// Whether what holds a message is shown, and its words: one step of a message's life.
using MessageSteps = QList<std::pair<bool, QString>>;

struct Heard
{
    QAccessible::Event type;
    QPointer<QObject> object;
    QAccessible::Role role = QAccessible::NoRole;
    QString words;
};

// Every event that reaches the platform's side, as a screen reader gets it.
QList<Heard> heard;

void record(QAccessibleEvent *event)
{
    Heard entry{event->type(), event->object(), QAccessible::NoRole, QString()};
    const QAccessible::Event type = event->type();
    if (type == QAccessible::ObjectShow || type == QAccessible::NameChanged || type == QAccessible::DescriptionChanged) {
        if (QAccessibleInterface *accessible = event->accessibleInterface()) {
            entry.role = accessible->role();
            entry.words = accessible->text(type == QAccessible::DescriptionChanged ? QAccessible::Description
                                                                                   : QAccessible::Name);
        }
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (type == QAccessible::Announcement)
        entry.words = static_cast<QAccessibleAnnouncementEvent *>(event)->message();
#endif
    heard.append(entry);
}

// The messages a screen reader speaks of itself, in order: announcements
// from Qt 6.8 on, notifications coming into view before.
QStringList spoken()
{
    QStringList words;
    for (const Heard &entry : std::as_const(heard)) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        if (entry.type == QAccessible::Announcement)
            words << entry.words;
#else
        if (entry.type == QAccessible::ObjectShow && entry.role == QAccessible::Notification)
            words << entry.words;
#endif
    }
    return words;
}

// Lets a message's end-of-pass check run.
void finishPass()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// What a screen reader reaches from the window down: name and role of every node.
void collect(QAccessibleInterface *node, QList<std::pair<QString, QAccessible::Role>> &into)
{
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface *child = node->child(i);
        // As for a screen reader, what is not shown is not there.
        if (!child || child->state().invisible)
            continue;
        into.append({child->text(QAccessible::Name), child->role()});
        collect(child, into);
    }
}

QList<std::pair<QString, QAccessible::Role>> treeOf(QQuickWindow *window)
{
    QList<std::pair<QString, QAccessible::Role>> nodes;
    collect(QAccessible::queryAccessibleInterface(window), nodes);
    return nodes;
}

void press(QQuickWindow *window, const QString &name)
{
    std::function<QAccessibleInterface *(QAccessibleInterface *)> find = [&](QAccessibleInterface *node) -> QAccessibleInterface * {
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface *child = node->child(i);
            if (!child)
                continue;
            if (child->text(QAccessible::Name) == name && child->actionInterface())
                return child;
            if (QAccessibleInterface *found = find(child))
                return found;
        }
        return nullptr;
    };
    QAccessibleInterface *control = find(QAccessible::queryAccessibleInterface(window));
    QVERIFY2(control, qPrintable(QStringLiteral("no control named ") + name));
    control->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

// The names and descriptions of every node a screen reader reaches from the
// window down.
QStringList treeWords(QAccessibleInterface *node)
{
    QStringList words;
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface *child = node->child(i);
        if (!child || child->state().invisible)
            continue;
        words << child->text(QAccessible::Name);
        if (!child->text(QAccessible::Description).isEmpty())
            words << child->text(QAccessible::Description);
        if (QAccessibleTextInterface *text = child->textInterface())
            words << text->text(0, text->characterCount());
        words << treeWords(child);
    }
    return words;
}

Question readingQuestion(const QString &id, QuestionType type = QuestionType::single)
{
    Question q;
    q.id = id;
    q.context = QStringLiteral("<p>题干 %1</p>").arg(id);
    q.questionType = type;
    q.questionOptions = {QStringLiteral("甲"), QStringLiteral("乙")};
    return q;
}

// A question of material m1 (with a figure), a plain single choice and a
// multiple choice.
QuestionModel readingSet()
{
    QuestionModel set;
    set.materialsList = {Material{QStringLiteral("m1"), QStringLiteral("材料一"),
                                  QStringLiteral("<p>材料一正文<img src=\"x.png\" alt=\"示意图\"></p>")}};
    set.questionList = {readingQuestion(QStringLiteral("q0")), readingQuestion(QStringLiteral("q1")),
                        readingQuestion(QStringLiteral("q2"), QuestionType::multiple)};
    set.questionList[0].materialsId = QStringLiteral("m1");
    return set;
}

} // namespace

class TestScreenReader : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestAppModel> m_model;
    std::unique_ptr<QQuickView> m_view;
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QQuickItem> m_scene;

    RootViewState *state() const { return m_view->rootObject()->property("viewState").value<RootViewState *>(); }

    void showRootView()
    {
        m_model = std::make_unique<TestAppModel>();
        m_view = std::make_unique<QQuickView>();
        const QString failure = ViewTest::showRootView(*m_view, m_model.get());
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    QQuickItem *loadScene(const QByteArray &qml)
    {
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(400, 300);
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            return nullptr;
        m_scene.reset(ViewTest::createModuleItem(m_engine, qml, "ScreenReaderTest.qml"));
        if (m_scene)
            m_scene->setParentItem(m_window->contentItem());
        return m_scene.get();
    }

    // A hidden holder of a control and a text.
    QQuickItem *loadHolderScene()
    {
        return loadScene(R"(import QtQuick
            import Vuzo
            Item {
                width: 400; height: 300
                ScreenReaderHidden {
                    objectName: "holder"
                    anchors.fill: parent
                    AppControl { objectName: "control"; width: 80; height: 30; text: "下一题" }
                    AppText { objectName: "words"; y: 40; text: "题干" }
                }
            })");
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The session's accessibility bus, as a screen reader starts it: the
        // platform's accessibility is on once the bus is there.
        QVERIFY(QDBusConnection::sessionBus().interface()->startService(QStringLiteral("org.a11y.Bus")).isValid());
        QAccessible::installUpdateHandler(record);
        // As the program starts: the filter goes in front of what hears.
        ScreenReaderEvents::install();
        QTRY_VERIFY(QAccessible::isActive());
    }
    void init()
    {
        ViewTest::failOnQmlWarnings();
        ViewTest::resetAppearance();
        heard.clear();
    }
    void cleanup()
    {
        m_scene.reset();
        m_window.reset();
        m_view.reset();
        m_model.reset();
        ViewTest::resetAppearance();
    }

    // The root view's banner: spoken as it comes and for each new message
    // while it stays, never for a change elsewhere, and the focus stays.
    void bannerIsSpokenOncePerMessage()
    {
        showRootView();
        state()->setNoticeDismissMs(60'000);
        ViewTest::settle();
        QQuickItem *focused = m_view->activeFocusItem();
        heard.clear();

        m_model->setProperty("noticeMessage", QStringLiteral("验证码已发送"));
        QTRY_COMPARE(spoken(), QStringList{QStringLiteral("验证码已发送")});
        QCOMPARE(m_view->activeFocusItem(), focused);

        // The banner is announced to the views again by each of these; the
        // scene comes to rest before the count, so nothing was only late.
        m_model->showZoom(1.1);
        m_model->setProperty("studyTransparencyEnabled", true);
        ViewTest::settle();
        finishPass();
        QCOMPARE(spoken().size(), 1);

        m_model->setProperty("errorMessage", QStringLiteral("网络连接失败"));
        QTRY_COMPARE(spoken(), (QStringList{QStringLiteral("验证码已发送"), QStringLiteral("网络连接失败")}));

        // Closed, and the same words again: a new appearance.
        press(m_view.get(), QStringLiteral("关闭"));
        QTRY_VERIFY(!state()->bannerVisible());
        ViewTest::settle();
        m_model->setProperty("errorMessage", QStringLiteral("网络连接失败"));
        QTRY_COMPARE(spoken().size(), 3);
        QCOMPARE(spoken().last(), QStringLiteral("网络连接失败"));
        QCOMPARE(m_view->activeFocusItem(), focused);
    }

    // A message's rules, step by step: each step sets whether what holds
    // the message is shown and the words, in one pass.
    void messageIsSpokenAsItComes_data()
    {
        QTest::addColumn<MessageSteps>("steps");
        QTest::addColumn<QStringList>("expected");
        using Steps = MessageSteps;
        const QString error = QStringLiteral("请输入验证码");
        const QString other = QStringLiteral("请输入正确的手机号");
        QTest::newRow("comes with words") << Steps{{true, error}} << QStringList{error};
        QTest::newRow("words while out of view") << Steps{{false, error}} << QStringList{};
        QTest::newRow("in view without words") << Steps{{true, QString()}} << QStringList{};
        QTest::newRow("shown and given new words at once")
            << Steps{{false, other}, {true, error}} << QStringList{error};
        QTest::newRow("the same words stay") << Steps{{true, error}, {true, error}} << QStringList{error};
        QTest::newRow("new words while in view") << Steps{{true, error}, {true, other}} << (QStringList{error, other});
        QTest::newRow("goes and comes back")
            << Steps{{true, error}, {false, error}, {true, error}} << (QStringList{error, error});
        QTest::newRow("words taken away") << Steps{{true, error}, {true, QString()}} << QStringList{error};
    }
    void messageIsSpokenAsItComes()
    {
        QFETCH(MessageSteps, steps);
        QFETCH(QStringList, expected);
        QVERIFY(loadScene(R"(Item {
            property bool shown: false
            property string words
            Item {
                visible: parent.shown
                AppText { id: line; text: parent.parent.words; SpokenMessage { text: line.text } }
            }
        })"));
        finishPass();
        heard.clear();
        for (const auto &[shown, words] : steps) {
            m_scene->setProperty("shown", shown);
            m_scene->setProperty("words", words);
            finishPass();
        }
        QCOMPARE(spoken(), expected);
    }

    // Building a view names each control and text as its bindings run: none
    // of that reaches a screen reader; a change made afterwards does.
    void buildingTellsNoNameChanges()
    {
        QVERIFY(loadScene(R"(Column {
            property string first: "第一行"
            Repeater {
                model: 40
                delegate: AppControl {
                    required property int index
                    objectName: "row" + index
                    width: 200; height: 10
                    text: index === 0 ? parent.first : "第 " + index + " 行"
                    Accessible.description: "1/2"
                    AppText { text: "1/2" }
                }
            }
        })"));
        finishPass();
        const auto changes = [] {
            return std::count_if(heard.cbegin(), heard.cend(), [](const Heard &entry) {
                return entry.type == QAccessible::NameChanged || entry.type == QAccessible::DescriptionChanged;
            });
        };
        QCOMPARE(changes(), 0);

        m_scene->setProperty("first", QStringLiteral("第一行，改"));
        QCOMPARE(changes(), 1);
        QCOMPARE(heard.last().type, QAccessible::NameChanged);
        QCOMPARE(heard.last().object.data(), findItem(m_scene.get(), QStringLiteral("row0")));
        QCOMPARE(heard.last().words, QStringLiteral("第一行，改"));
    }

    // A number's state, told in its description, reaches a screen reader as
    // it changes, for that number; a change of its look alone tells nothing.
    void numberStateChangesAreHeard()
    {
        QVERIFY(loadScene(R"(AnswerStatusCircle { number: 3 })"));
        finishPass();
        heard.clear();
        const auto descriptionChanges = [this] {
            QStringList words;
            for (const Heard &entry : std::as_const(heard)) {
                if (entry.type == QAccessible::DescriptionChanged && entry.object == m_scene.get())
                    words << entry.words;
            }
            return words;
        };
        m_scene->setProperty("status", int(AnswerStatusCircleStyle::Correct));
        m_scene->setProperty("isCurrent", true);
        m_scene->setProperty("hovering", true);
        m_scene->setProperty("transparent", true);
        m_scene->setProperty("isCurrent", false);
        m_scene->setProperty("status", int(AnswerStatusCircleStyle::Unanswered));
        QCOMPARE(descriptionChanges(), (QStringList{QStringLiteral("答对"), QStringLiteral("答对，当前题"),
                                                    QStringLiteral("答对"), QStringLiteral("未答")}));
        QCOMPARE(QAccessible::queryAccessibleInterface(m_scene.get())->text(QAccessible::Name), QStringLiteral("3"));
    }

    // Texts a sighted user reads are static text with their words; a label
    // that repeats its control's name is not a node of its own.
    void textsAreInTheTree()
    {
        showRootView();
        ViewTest::settle();
        const auto nodes = treeOf(m_view.get());
        for (const char *text : {"练习", "暂无题型数据"}) {
            QVERIFY2(nodes.contains(std::pair{QString::fromUtf8(text), QAccessible::StaticText}), text);
        }
        for (const char *control : {"退出登录", "重新加载", "刷新"}) {
            const QString name = QString::fromUtf8(control);
            QVERIFY2(nodes.contains(std::pair{name, QAccessible::Button}), control);
            QVERIFY2(!nodes.contains(std::pair{name, QAccessible::StaticText}), control);
        }
    }

    // While a card is open, the screen under it is out of a screen reader's
    // reach, as a screen that is not shown is; closed, it is back.
    void cardHidesWhatLiesBeneath_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("onCard");
        QTest::addColumn<QString>("closer");
        QTest::addColumn<QStringList>("beneath");
        QTest::addColumn<QStringList>("beside");
        QTest::addColumn<bool>("transparent");
        for (const bool transparent : {false, true}) {
            const char *look = transparent ? "transparent look" : "normal look";
            QTest::addRow("brightness help, %s", look)
                << QStringLiteral("查看明暗调节说明") << QStringLiteral("知道了") << QStringLiteral("知道了")
                << QStringList{QStringLiteral("退出登录"), QStringLiteral("自动隐藏"), QStringLiteral("练习")}
                << QStringList{} << transparent;
            // The settings card covers the home screen; the window's header
            // stays in use beside it.
            QTest::addRow("practice settings, %s", look)
                << QStringLiteral("做题模式 · 5题") << QStringLiteral("确定") << QStringLiteral("确定")
                << QStringList{QStringLiteral("退出登录"), QStringLiteral("练习")} << QStringList{QStringLiteral("自动隐藏")}
                << transparent;
        }
    }
    void cardHidesWhatLiesBeneath()
    {
        QFETCH(QString, opener);
        QFETCH(QString, onCard);
        QFETCH(QString, closer);
        QFETCH(QStringList, beneath);
        QFETCH(QStringList, beside);
        QFETCH(bool, transparent);
        showRootView();
        m_model->setProperty("studyTransparencyEnabled", transparent);
        ViewTest::settle();
        const auto reachable = [this](const QString &name) {
            const auto nodes = treeOf(m_view.get());
            return std::any_of(nodes.cbegin(), nodes.cend(), [&](const auto &node) { return node.first == name; });
        };
        for (const QString &name : beneath + beside)
            QVERIFY2(reachable(name), qPrintable(name));
        QVERIFY(!reachable(onCard));

        press(m_view.get(), opener);
        QTRY_VERIFY(reachable(onCard));
        for (const QString &name : beneath)
            QVERIFY2(!reachable(name), qPrintable(name + QStringLiteral(" is reachable under the card")));
        for (const QString &name : beside)
            QVERIFY2(reachable(name), qPrintable(name));

        press(m_view.get(), closer);
        QTRY_VERIFY(!reachable(onCard));
        for (const QString &name : beneath)
            QVERIFY2(reachable(name), qPrintable(name));
    }

    // A question's image opens in a sheet over the whole window, laid beside
    // the root view's content: while it is up, the window under it is out
    // of reach; the sheet's own close button is not.
    void imageSheetHidesTheWindowBeneath()
    {
        showRootView();
        ViewTest::settle();
        const auto reachable = [this](const QString &name) {
            const auto nodes = treeOf(m_view.get());
            return std::any_of(nodes.cbegin(), nodes.cend(), [&](const auto &node) { return node.first == name; });
        };
        QVERIFY(reachable(QStringLiteral("退出登录")));
        QQmlComponent component(m_view->engine());
        component.setData("import Vuzo\nImageViewerSheet {}", QUrl(QStringLiteral("qrc:/Vuzo/SheetTest.qml")));
        std::unique_ptr<QQuickItem> sheet(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(sheet, qPrintable(component.errorString()));
        sheet->setParentItem(m_view->rootObject());
        QTRY_VERIFY(reachable(QStringLiteral("关闭")));
        for (const char *name : {"退出登录", "透明模式", "练习"})
            QVERIFY2(!reachable(QString::fromUtf8(name)), name);
        sheet.reset();
        QTRY_VERIFY(reachable(QStringLiteral("退出登录")));
        QVERIFY(!reachable(QStringLiteral("关闭")));
    }

    // A control made while what holds it is hidden (a page laid out ahead)
    // has the parent, once shown, that it had then: a screen reader keeps the
    // parent it first heard of, and finds its way up to the window through
    // it, each step listing the one below.
    void hiddenThenShownKeepsItsParent()
    {
        QQuickItem *scene = loadHolderScene();
        QVERIFY(scene);
        auto *holder = qobject_cast<ScreenReaderHidden *>(findItem(scene, QStringLiteral("holder")));
        QVERIFY(holder && holder->hidden());
        QAccessibleInterface *control = QAccessible::queryAccessibleInterface(findItem(scene, QStringLiteral("control")));
        QAccessibleInterface *heardParent = control->parent();
        QVERIFY(heardParent);
        const QAccessible::Role heardRole = heardParent->role();
        QVERIFY(!QStringList(treeWords(QAccessible::queryAccessibleInterface(m_window.get()))).contains(QStringLiteral("下一题")));

        holder->setHidden(false);
        QCOMPARE(control->parent(), heardParent);
        QCOMPARE(heardParent->role(), heardRole);
        QVERIFY(heardRole != QAccessible::NoRole);
        QVERIFY(heardParent->text(QAccessible::Name).isEmpty());
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(m_window.get());
        for (QAccessibleInterface *node = control; node != window; node = node->parent()) {
            QVERIFY2(node->parent(), "the way up ends before the window");
            QVERIFY(node->parent()->indexOfChild(node) >= 0);
            QVERIFY(!node->state().invisible);
        }
    }

    // A client learns an object's interfaces once, as it first meets it, and
    // the bridge offers the one that gives a place only to an object that
    // has one then: what is laid out ahead, not drawn, still reports a place
    // (one point where it lies), or once shown a screen reader finds none
    // for it and passes over it; and not a drawn object's place, which a
    // screen reader would take for the same object.
    void undrawnKeepsAPlace_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("back");
        QTest::newRow("hidden") << QStringLiteral("visible") << QVariant(false) << QVariant(true);
        QTest::newRow("see-through") << QStringLiteral("opacity") << QVariant(0.0) << QVariant(1.0);
    }

    void undrawnKeepsAPlace()
    {
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        QFETCH(QVariant, back);
        QQuickItem *scene = loadHolderScene();
        QVERIFY(scene);
        auto *holder = qobject_cast<ScreenReaderHidden *>(findItem(scene, QStringLiteral("holder")));
        QVERIFY(holder);
        holder->setHidden(false);
        for (QQuickItem *item : {static_cast<QQuickItem *>(holder), findItem(scene, QStringLiteral("control")),
                                 findItem(scene, QStringLiteral("words"))}) {
            QAccessibleInterface *node = QAccessible::queryAccessibleInterface(item);
            const QRect drawn = node->rect();
            QVERIFY2(drawn.width() > 1 && drawn.height() > 1, qPrintable(item->objectName()));
            QVERIFY(item->setProperty(qPrintable(property), value));
            QCOMPARE(node->rect(), QRect(drawn.topLeft(), QSize(1, 1)));
            QVERIFY2(node->state().invisible || item == holder, qPrintable(item->objectName()));
            QVERIFY(item->setProperty(qPrintable(property), back));
            QCOMPARE(node->rect(), drawn);
        }
        // Out of any window it has no place at all.
        holder->setParentItem(nullptr);
        QVERIFY(QAccessible::queryAccessibleInterface(holder)->rect().isEmpty());
        holder->setParentItem(scene);
    }

    // A screen reader keeps what it first heard of each object, so the holder
    // tells as it shows what it holds (itself shown, each of its children
    // added) and as it hides it again (each child gone, itself hidden); a
    // holder still being built, or off screen, tells nothing.
    void holderTellsWhatItShowsAndHides()
    {
        QQuickItem *scene = loadHolderScene();
        QVERIFY(scene);
        auto *holder = qobject_cast<ScreenReaderHidden *>(findItem(scene, QStringLiteral("holder")));
        QVERIFY(holder && holder->hidden());
        QObject *control = findItem(scene, QStringLiteral("control"));
        QObject *words = findItem(scene, QStringLiteral("words"));
        const auto told = [&] {
            QList<std::pair<QAccessible::Event, QObject *>> events;
            for (const Heard &entry : std::as_const(heard)) {
                if (entry.object == holder || entry.object == control || entry.object == words)
                    events.append({entry.type, entry.object.data()});
            }
            return events;
        };
        using Told = QList<std::pair<QAccessible::Event, QObject *>>;

        heard.clear();
        holder->setHidden(false);
        // Each says it shows, as it may have been heard of while not drawn.
        QCOMPARE(told(), (Told{{QAccessible::ObjectShow, holder},
                               {QAccessible::ObjectCreated, control},
                               {QAccessible::ObjectShow, control},
                               {QAccessible::ObjectCreated, words},
                               {QAccessible::ObjectShow, words}}));
        QCOMPARE(QAccessible::queryAccessibleInterface(holder)->childCount(), 2);

        heard.clear();
        holder->setHidden(true);
        QCOMPARE(told(), (Told{{QAccessible::ObjectDestroyed, control},
                               {QAccessible::ObjectDestroyed, words},
                               {QAccessible::ObjectHide, holder}}));
        QCOMPARE(QAccessible::queryAccessibleInterface(holder)->childCount(), 0);
        QVERIFY(QAccessible::queryAccessibleInterface(holder)->state().invisible);

        // Out of the window, nobody can have heard of it.
        holder->setParentItem(nullptr);
        heard.clear();
        holder->setHidden(false);
        QVERIFY(told().isEmpty());
        // Back in one, with its place settled, it is told to its parent.
        holder->setParentItem(scene);
        QTRY_VERIFY(told().contains(std::pair<QAccessible::Event, QObject *>(QAccessible::ObjectCreated, holder)));
    }

    // The question screen as a screen reader meets it: the focus on the
    // question's heading, which says which question it is and reads its stem,
    // on arrival and after each move; only what shows is in the tree; the
    // options are radio buttons or check boxes with their state; a choice the
    // screen shows by colour is said once as it is made.
    void questionIsReadAndChoicesAreHeard()
    {
        showRootView();
        // Focus reaches a screen reader from the window that has the keyboard.
        m_view->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        const QuestionModel set = readingSet();
        m_model->setQuestionModel(set);
        m_model->setQuestions(set.questionList);
        m_model->setCurrentQuestionIndex(0);
        heard.clear();
        m_model->setScreen(AppScreen::questions);

        const auto focusedHeading = [&] {
            QQuickItem *item = m_view->activeFocusItem();
            QAccessibleInterface *accessible = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
            if (!accessible || accessible->role() != QAccessible::Heading)
                return QStringList{QStringLiteral("<no heading has the focus>")};
            QAccessibleTextInterface *text = accessible->textInterface();
            return QStringList{accessible->text(QAccessible::Name),
                               text ? text->text(0, text->characterCount()) : QStringLiteral("<no text>")};
        };
        const auto tree = [&] { return treeWords(QAccessible::queryAccessibleInterface(m_view.get())).join(u'|'); };
        const auto focusHeard = [&] {
            QObject *focused = m_view->activeFocusItem();
            return std::any_of(heard.cbegin(), heard.cend(),
                               [&](const Heard &e) { return e.type == QAccessible::Focus && e.object == focused; });
        };
        QTRY_COMPARE(focusedHeading(), (QStringList{QStringLiteral("第1题，共3题，单选题"), QStringLiteral("第1题，共3题，单选题\n题干 q0")}));
        QVERIFY(focusHeard());
        // The material is there, its figure read by its words, with its heading; the next page is not.
        QTRY_VERIFY(tree().contains(QStringLiteral("材料一正文 示意图")));
        QVERIFY(tree().contains(QStringLiteral("材料：材料一\n材料一正文 示意图")));
        // Said once: the page's own text is not read beside its heading.
        QCOMPARE(tree().count(QStringLiteral("题干 q0")), 1);
        QVERIFY(!tree().contains(QStringLiteral("q1")));

        press(m_view.get(), QStringLiteral("展开答题卡"));
        QTRY_VERIFY(tree().contains(QStringLiteral("下一题")));
        heard.clear();
        press(m_view.get(), QStringLiteral("下一题"));
        QTRY_COMPARE(focusedHeading(), (QStringList{QStringLiteral("第2题，共3题，单选题"), QStringLiteral("第2题，共3题，单选题\n题干 q1")}));
        QVERIFY(focusHeard());
        QTRY_VERIFY(!tree().contains(QStringLiteral("材料一正文")));
        QVERIFY(!tree().contains(QStringLiteral("q0")) && !tree().contains(QStringLiteral("q2")));

        QQuickItem *single = findItem(findItem(m_view->rootObject(), QStringLiteral("page1")), QStringLiteral("optionA"));
        QVERIFY(single);
        QAccessibleInterface *radio = QAccessible::queryAccessibleInterface(single);
        QCOMPARE(radio->role(), QAccessible::RadioButton);
        QVERIFY(radio->state().checkable && !radio->state().checked);
        QCOMPARE(radio->text(QAccessible::Description), QStringLiteral("甲"));

        // Chosen by the pointer: said once, checked in the tree, then the move.
        heard.clear();
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, ViewTest::centreOf(single));
        QTRY_VERIFY(radio->state().checked);
        QTRY_COMPARE(focusedHeading(), (QStringList{QStringLiteral("第3题，共3题，多选题"), QStringLiteral("第3题，共3题，多选题\n题干 q2")}));
        QCOMPARE(spoken(), QStringList{QStringLiteral("已选择 A")});

        // A check box chosen and let go by the pointer; the focus stays on the question.
        QQuickItem *multiple = findItem(findItem(m_view->rootObject(), QStringLiteral("page2")), QStringLiteral("optionB"));
        QVERIFY(multiple);
        QAccessibleInterface *box = QAccessible::queryAccessibleInterface(multiple);
        QCOMPARE(box->role(), QAccessible::CheckBox);
        heard.clear();
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, ViewTest::centreOf(multiple));
        QTRY_VERIFY(box->state().checked);
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, ViewTest::centreOf(multiple));
        QTRY_VERIFY(!box->state().checked);
        QTRY_COMPARE(spoken(), (QStringList{QStringLiteral("已选择 B"), QStringLiteral("已取消选择 B")}));
        QCOMPARE(focusedHeading().value(0), QStringLiteral("第3题，共3题，多选题"));
    }

    // A past paper's section page is read as a question is: the focus on its
    // title, which says the part and then what the page says of it, once.
    // Tab reaches the button that enters the part; the question after it
    // takes the focus. A figure option is read by its figure's words.
    void sectionPageAndFigureOptionsAreRead()
    {
        showRootView();
        m_view->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        Question figures = readingQuestion(QStringLiteral("q0"));
        figures.questionOptions = {QStringLiteral("<p><img src=\"a.png\" alt=\"三角形\"></p>"),
                                   QStringLiteral("<p><img src=\"b.png\"></p>")};
        const QList<Question> set{
            Question::makeSectionIntro(RealExamSection{0, 0, QStringLiteral("第一部分 判断推理"),
                                                       QStringLiteral("本部分包括图形推理。")},
                                       0),
            figures};
        m_model->setQuestions(set);
        m_model->setCurrentQuestionIndex(0);
        heard.clear();
        m_model->setScreen(AppScreen::questions);

        const auto focused = [&] {
            QQuickItem *item = m_view->activeFocusItem();
            return item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        };
        const auto focusedHeading = [&] {
            QAccessibleInterface *accessible = focused();
            if (!accessible || accessible->role() != QAccessible::Heading)
                return QStringList{QStringLiteral("<no heading has the focus>")};
            QAccessibleTextInterface *text = accessible->textInterface();
            return QStringList{accessible->text(QAccessible::Name),
                               text ? text->text(0, text->characterCount()) : QStringLiteral("<no text>")};
        };
        const auto focusHeard = [&] {
            QObject *item = m_view->activeFocusItem();
            return std::any_of(heard.cbegin(), heard.cend(),
                               [&](const Heard &e) { return e.type == QAccessible::Focus && e.object == item; });
        };
        QTRY_COMPARE(focusedHeading(), (QStringList{QStringLiteral("第一部分 判断推理"),
                                                    QStringLiteral("第一部分 判断推理\n共 1 题\n本部分包括图形推理。")}));
        QVERIFY(focusHeard());
        // Each of its words once: the texts the heading reads are not read beside it.
        const QString tree = treeWords(QAccessible::queryAccessibleInterface(m_view.get())).join(u'|');
        QCOMPARE(tree.count(QStringLiteral("本部分包括图形推理。")), 1);
        QCOMPARE(tree.count(QStringLiteral("共 1 题")), 1);

        QTest::keyClick(m_view.get(), Qt::Key_Tab);
        QTRY_COMPARE(focused() ? focused()->text(QAccessible::Name) : QString(), QStringLiteral("进入本题型"));
        QCOMPARE(focused()->role(), QAccessible::Button);
        heard.clear();
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QTRY_COMPARE(focusedHeading().value(0), QStringLiteral("第1题，共1题，单选题"));
        QVERIFY(focusHeard());

        QQuickItem *page = findItem(m_view->rootObject(), QStringLiteral("page1"));
        QVERIFY(page);
        QQuickItem *named = findItem(page, QStringLiteral("optionA"));
        QQuickItem *bare = findItem(page, QStringLiteral("optionB"));
        QVERIFY(named && bare);
        QCOMPARE(QAccessible::queryAccessibleInterface(named)->text(QAccessible::Description), QStringLiteral("三角形"));
        QCOMPARE(QAccessible::queryAccessibleInterface(bare)->text(QAccessible::Description), QStringLiteral("图片"));
    }
};

QTEST_MAIN(TestScreenReader)
#include "tst_screenreader.moc"
