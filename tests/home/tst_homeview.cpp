/*
 * Drives the real home screen QML in a QQuickView over AppModel and a fake service, then checks
 * what the user sees and which requests reach the service. Each test slot runs between init, which
 * builds a fresh environment and a hot-key controller with a fake backend and publishes it through
 * the controller singleton, and cleanup, which tears these down in a fixed order. Most tests call
 * show first; it stores a token and defaults, makes the model and loads the view, then waits for
 * the menu tree, the past papers and a still frame. Helpers find items by objectName in the visual
 * tree, prefer visible twins, and click at item centres. Request counts per service path show
 * which loads happened and how often.
 */
#include "AppModelTestSupport.h"
#include "ExamSettingsDraft.h"
#include "KeyCaptureRules.h"
#include "SceneSettling.h"
#include "ShellFakes.h"
#include "SymbolIcon.h"
#include "Theme.h"
#include "ViewTestSupport.h"
#include "WindowShortcutControllerSingleton.h"
#include "WindowShortcutRecorder.h"
#include "views/AppModelSingleton.h"
#include "views/Theme.h"
#include "views/WindowHeaderState.h"

#include <QAccessible>
#include <QDirIterator>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <limits>
#include <memory>

// Imports the statically linked VuzoPlugin so the engine can resolve the module's QML types when
// HomeView.qml and its children load.
Q_IMPORT_QML_PLUGIN(VuzoPlugin)

using namespace AppModelTest;

namespace {

// The hot-key row's texts as the user reads them, with this desktop's key names.
const QString hotKeyRefusal = QStringLiteral("请使用带 Alt、Ctrl 或 Super 的组合键。");
// Shown in the hot-key message while recording, both after a bare modifier press and after a
// combination is recorded.
const QString hotKeyHint = QStringLiteral("点击换绑，按住 Alt、Ctrl 或 Super 再按一个键；Esc 取消。");

// The answer-key refusal as the user reads it, with this desktop's key names.
const QString answerKeyRefusal = QStringLiteral("请按一个不带 Ctrl、Alt 或 Super 的按键");

// Requests on this path show which menu a clicked row opened: the tests read its menuId and
// questionType from the request body.
const QString questionPath = QStringLiteral("/exam/getQuestionByMenuId");

// Builds one card-menu node in the shape the fake service returns, with the same bank, needVip 0
// and counts 20 and 3 on every node, so a tree differs only by id, name, question type and
// children; the default empty children make a leaf.
QJsonObject menuNode(const QString &id, const QString &name, int questionType, QJsonArray children = {})
{
    return QJsonObject{{"id", id}, {"examBankId", "102"}, {"questionType", questionType}, {"menuType", 2}, {"name", name},
                       {"parentId", ""}, {"needVip", 0}, {"cnt", 20}, {"userWorkCnt", 3}, {"children", children}};
}

} // namespace

// The home screen as the user meets it, on the real model and the fake
// service: banks, practice type, the menu tree, past papers, the settings
// panel with its key capture, and signing out.
class TestHomeView : public QObject
{
    Q_OBJECT

private:
    // Owns the fake service, the defaults store and the model; init makes a new one for each test,
    // so no request counts or settings carry over.
    std::unique_ptr<AppModelEnvironment> m_env;
    // Made in showView (or by hand in emptyTreeOffersReload); cleanup resets it before m_env so
    // the view never outlives the model it was given.
    std::unique_ptr<QQuickView> m_view;
    // The controller's binding store; init clears it so a combination recorded in one test is not
    // the starting binding of the next.
    MemoryStore m_hotKeyStore;
    // Not owning: points into the backend that m_hotKeys owns, so it is valid only while m_hotKeys
    // lives; tests read its registrations.
    FakeHotKeyBackend *m_backend = nullptr;
    // Owns the fake backend; started in init and published through
    // WindowShortcutControllerSingleton before any view loads.
    std::unique_ptr<WindowShortcutController> m_hotKeys;

    // Dereferences m_env->model, so it may be called only after makeModel has run, which show does
    // first.
    AppModel &model() const { return *m_env->model; }
    // Items of that name in the visual tree (views' delegates and headers
    // are visual children only).
    static void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &found)
    {
        // Depth-first and pre-order over childItems, hidden items included, so the first match is
        // the topmost one in tree order.
        if (item->objectName() == name)
            found.append(item);
        const auto children = item->childItems();
        for (QQuickItem *child : children)
            collect(child, name, found);
    }
    QList<QQuickItem *> items(const QString &name) const
    {
        QList<QQuickItem *> found;
        // Starts at the view's content item, so the search sees only this window's scene, popups
        // placed inside it included.
        collect(m_view->contentItem(), name, found);
        return found;
    }
    QQuickItem *find(const QString &name) const
    {
        const auto all = items(name);
        // Returns the first match whatever its visibility, or null; tests use it for pickers whose
        // hiding they check themselves.
        return all.isEmpty() ? nullptr : all.first();
    }
    // The visible item of that name (delegates and slots can leave hidden twins).
    QQuickItem *visibleItem(const QString &name) const
    {
        const auto all = items(name);
        for (QQuickItem *item : all) {
            // Width must be positive too: a visible item laid out at zero width, such as an empty
            // slot, is passed over.
            if (item->isVisible() && item->width() > 0)
                return item;
        }
        return nullptr;
    }
    // A frame drawn after every fade and eased move has ended.
    bool still() const { return SceneSettling::waitForStillFrame(m_view.get()); }
    void click(QQuickItem *target, Qt::KeyboardModifiers modifiers = {})
    {
        // QVERIFY returns only from this helper; the failure is recorded and the calling test goes
        // on, so later steps may fail as well.
        QVERIFY(target);
        // The centre is mapped to scene coordinates because QTest clicks the window, not the item.
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_view.get(), Qt::LeftButton, modifiers, centre.toPoint());
    }
    // Scrolls the settings card to its end, where "确定" is, and presses it.
    void confirmSettings()
    {
        QQuickItem *scroller = visibleItem(QStringLiteral("settingsScroller"));
        QVERIFY(scroller);
        // Scrolls to contentHeight minus the visible height, clamped at 0: content 900 high in a
        // 600 scroller scrolls to 300, content 400 high stays at 0.
        scroller->setProperty("contentY", std::max(0.0, scroller->property("contentHeight").toDouble() - scroller->height()));
        // The scroll must settle before the confirm button's centre is read, or the click would
        // land where the button was.
        QVERIFY(still());
        click(visibleItem(QStringLiteral("settingsConfirm")));
    }
    // A key as Qt's X11 platform delivers it: the modifiers are the X state
    // before the key (a modifier's own press does not carry itself), with the
    // X key code and the keysym as native codes.
    void xKey(QEvent::Type type, int qtKey, Qt::KeyboardModifiers stateBefore, quint32 xKeyCode, quint32 keysym,
              const QString &text = {})
    {
        // The X key code goes in as the native scan code and the keysym as the native virtual key,
        // with no native modifiers.
        QKeyEvent event(type, qtKey, stateBefore, xKeyCode, keysym, 0, text);
        QCoreApplication::sendEvent(m_view.get(), &event);
    }
    // Clicks a fixed window point, used for places outside any named item; the fixed 960 by 760
    // window size keeps these points meaningful.
    void clickAt(QPoint point) { QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, point); }
    QString textOf(const QString &name) const
    {
        QQuickItem *item = visibleItem(name);
        // Yields an empty string when no visible item has the name, so a comparison fails on the
        // text instead of crashing.
        return item ? item->property("text").toString() : QString();
    }
    QQuickItem *menuRow(const QString &name) const
    {
        const auto rows = items(QStringLiteral("menuPracticeRow"));
        for (QQuickItem *row : rows) {
            // The practice row sits two levels under the delegate that carries the menu's name
            // property.
            QQuickItem *delegate = row->parentItem()->parentItem();
            if (row->isVisible() && delegate->property("name").toString() == name)
                return row;
        }
        // Null when no visible row has that name, for instance under a closed parent.
        return nullptr;
    }
    int rowCount() const
    {
        // Counts the flattened tree's rows, card headers and practice rows alike.
        return model().menuTreeModel()->rowCount();
    }

    // Signed in on bank `bank`; the screen loads its data.
    bool show(const QString &bank = QStringLiteral("102"), bool transparent = false)
    {
        showView(bank, transparent);
        return !QTest::currentTestFailed();
    }
    void showView(const QString &bank, bool transparent)
    {
        // Token, bank and transparency are written before makeModel so the new model starts signed
        // in on that bank and look.
        m_env->storeToken();
        m_env->defaults->setValue(AppModel::examBankKey, bank);
        m_env->defaults->setValue(QStringLiteral("study_transparency_enabled"), transparent);
        m_env->makeModel();
        m_view = std::make_unique<QQuickView>();
        // Lets the engine find the module's QML under qrc:/ when HomeView.qml imports it.
        m_view->engine()->addImportPath(QStringLiteral("qrc:/"));
        // Installed before setSource so the view's bindings find the model as soon as it loads.
        AppModelSingleton::install(m_view->engine(), &model());
        m_view->setResizeMode(QQuickView::SizeRootObjectToView);
        // The fixed size keeps the hard-coded click points used by later tests, such as (40, 700)
        // and (12, 740), inside the window.
        m_view->resize(960, 760);
        m_view->setColor(transparent ? QColor(120, 140, 160) : QColor(Qt::white));
        m_view->setSource(QUrl(QStringLiteral("qrc:/Vuzo/HomeView.qml")));
        // On failure the message carries the engine's load errors.
        QVERIFY2(m_view->status() == QQuickView::Ready, qPrintable(QDebug::toString(m_view->errors())));
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        // Key clicks and Tab focus need the window active; QTRY waits until the window system has
        // activated it.
        m_view->requestActivate();
        QTRY_VERIFY(m_view->isActive());
        // Waits for the menu tree, the past papers and the end of loading, so every test starts on
        // a fully loaded screen and the startup request counts are final.
        QTRY_VERIFY(rowCount() > 0);
        QTRY_VERIFY(model().realExamsModel()->rowCount() > 0);
        QTRY_VERIFY(!model().isLoading());
        // Fades and eased moves must end before tests read positions or click.
        QVERIFY(still());
    }
    void screenshot(const QString &name)
    {
        // Looked at while developing: VUZO_SCREENSHOT_DIR=/tmp ctest -R tst_homeview
        const QString shots = qEnvironmentVariable("VUZO_SCREENSHOT_DIR");
        if (!shots.isEmpty())
            m_view->grabWindow().save(shots + QStringLiteral("/home-") + name + QStringLiteral(".png"));
    }

private Q_SLOTS:
    void init()
    {
        // Any QML warning during the test counts as a failure.
        ViewTest::failOnQmlWarnings();
        m_env = std::make_unique<AppModelEnvironment>();
        m_hotKeyStore.values.clear();
        auto backend = std::make_unique<FakeHotKeyBackend>();
        m_backend = backend.get();
        // The controller takes ownership of the backend; m_backend keeps a raw pointer for reading
        // registrations.
        m_hotKeys = std::make_unique<WindowShortcutController>(std::move(backend), m_hotKeyStore);
        m_hotKeys->start();
        // Published before any view is made, so QML that reads the singleton on load finds a live
        // controller.
        WindowShortcutControllerSingleton::instance = m_hotKeys.get();
    }
    void cleanup()
    {
        // View first, then environment; the singleton is cleared before the controller is
        // destroyed, so it never points at a freed controller.
        m_view.reset();
        m_env.reset();
        WindowShortcutControllerSingleton::instance = nullptr;
        m_hotKeys.reset();
    }

    // Tab goes down the menu as it stands: each card's header, then its rows.
    void tabGoesDownTheMenuAsItStands()
    {
        if (!show(QStringLiteral("101")))
            return;
        // The home page's list; focus positions are measured in its content item's coordinates,
        // which stay the same however the list is scrolled.
        QQuickItem *list = visibleItem(QStringLiteral("homePage"));
        QVERIFY(list);
        auto *content = list->property("contentItem").value<QQuickItem *>();
        QVERIFY(content);
        QQuickItem *selector = visibleItem(QStringLiteral("examBankSelector"));
        // Starting at the bank selector, Tab walks forward; coming back to it means a full round.
        selector->forceActiveFocus(Qt::TabFocusReason);
        QStringList seen;
        // Starts at the lowest qreal so the first item in the menu always passes the order check.
        qreal lastY = std::numeric_limits<qreal>::lowest();
        // At most 40 presses, so focus that never wraps ends the loop instead of hanging the test.
        for (int i = 0; i < 40; ++i) {
            QQuickItem *before = m_view->activeFocusItem();
            QTest::keyClick(m_view.get(), Qt::Key_Tab);
            // Each press must move the focus; a press that leaves it in place fails here.
            QTRY_VERIFY(m_view->activeFocusItem() != before);
            QQuickItem *focus = m_view->activeFocusItem();
            if (focus == selector)
                break; // round again
            // Items before the menu are skipped; the first item outside the menu after entering it
            // ends the walk.
            if (!content->isAncestorOf(focus)) {
                if (!seen.isEmpty())
                    break; // past the menu
                continue;
            }
            const qreal y = focus->mapToItem(content, QPointF(0, 0)).y();
            seen.append(QStringLiteral("%1@%2").arg(focus->property("text").toString()).arg(y));
            // Each focused item must sit no higher than the one before; the message lists every
            // text and y seen so far.
            QVERIFY2(y >= lastY, qPrintable(seen.join(u' ')));
            lastY = y;
        }
        // More than 4 stops proves the walk went through headers and rows, not just one card.
        QVERIFY(seen.size() > 4);
    }

    void startUpShowsBanksMenusAndPapersOnce()
    {
        if (!show())
            return;
        screenshot(QStringLiteral("normal"));
        // Startup made exactly one config request and one past-paper list request.
        QCOMPARE(m_env->service.requests(initConfigPath).size(), 1);
        QCOMPARE(m_env->service.requests(listPath).size(), 1);
        QCOMPARE(textOf(QStringLiteral("selectedBankName")), model().selectedExamBank().name);
        QCOMPARE(textOf(QStringLiteral("practiceSectionTitle")), QStringLiteral("按题型刷题"));
        // The button's default label: practice mode with 5 questions.
        QCOMPARE(visibleItem(QStringLiteral("examSettingsButton"))->property("text").toString(), QStringLiteral("做题模式 · 5题"));
        QVERIFY(!visibleItem(QStringLiteral("menuEmptyState")));
        // Every card is open: a top-level menu without children shows its own practice row.
        QCOMPARE(rowCount(), 2 * int(model().menus().size()));
        QVERIFY(menuRow(model().menus().first().name));
    }

    // "刷新" reloads the home data, not the past papers.
    void refreshLoadsTheHomeDataOnly()
    {
        if (!show())
            return;
        // Request counts before the click, so the checks below see only what the refresh added.
        const qsizetype configs = m_env->service.requests(initConfigPath).size();
        const qsizetype menus = m_env->service.requests(cardMenuPath).size();
        const qsizetype papers = m_env->service.requests(listPath).size();
        click(visibleItem(QStringLiteral("homeRefreshButton")));
        // The menu reload is the sign that the refresh has run.
        QTRY_COMPARE(m_env->service.requests(cardMenuPath).size(), menus + 1);
        QTRY_VERIFY(!model().isLoading());
        // Nothing may happen within this time: no past-paper load follows.
        QTest::qWait(100);
        // The config is loaded again with the menus, but the past-paper count stays where it was.
        QCOMPARE(m_env->service.requests(initConfigPath).size(), configs + 1);
        QCOMPARE(m_env->service.requests(listPath).size(), papers);
    }

    void practiceTypeSwitchReloadsTheTree()
    {
        if (!show())
            return;
        // Selecting the second practice type sets the model's type to 2 and reloads the tree for
        // it.
        click(visibleItem(QStringLiteral("practiceType2")));
        QTRY_COMPARE(model().practiceType(), qint64(2));
        QTRY_COMPARE(textOf(QStringLiteral("practiceSectionTitle")), QStringLiteral("按知识点刷题"));
        QTRY_VERIFY(!model().isLoading());
        QTRY_VERIFY(rowCount() > 0);
        // The reload's request body carries the new type.
        QCOMPARE(m_env->service.lastRequest(cardMenuPath)->json.toObject().value("type").toInt(), 2);
    }

    void chevronExpandsOnlyItsNodeAndRowOpensItsOwnMenu()
    {
        // Two nodes share a menu id but not their question type.
        const QJsonArray tree{menuNode("a", "甲", 1, {menuNode("a1", "甲一", 1, {menuNode("dup", "重复一", 1)}),
                                                       menuNode("dup", "重复二", 3)})};
        // Served as the card menu before show, so the screen starts on this tree.
        m_env->service.setData(cardMenuPath, tree);
        if (!show())
            return;
        QCOMPARE(rowCount(), 3); // 甲, 甲一 (closed), 重复二
        QQuickItem *parentRow = menuRow(QStringLiteral("甲一"));
        QVERIFY(parentRow);
        // Expanding must insert rows into the model, not reset it; a reset would rebuild every
        // delegate.
        QSignalSpy inserted(model().menuTreeModel(), &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(model().menuTreeModel(), &QAbstractItemModel::modelReset);
        QList<QQuickItem *> chevrons;
        // The search starts at the row's parent, so the chevron found is 甲一's own and not another
        // card's.
        collect(parentRow->parentItem(), QStringLiteral("menuChevron"), chevrons);
        QQuickItem *chevron = chevrons.value(0);
        click(chevron);
        // Opening 甲一 adds exactly its child 重复一: 3 rows become 4.
        QTRY_COMPARE(rowCount(), 4);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(reset.size(), 0);
        // The new row is laid out on the list's next polish and the rows below
        // slide down; clicks wait until 重复二 sits wholly below 重复一.
        const auto sceneTop = [this](const QString &name) {
            QQuickItem *row = menuRow(name);
            return row ? row->mapToScene(QPointF()).y() : -1e9;
        };
        QTRY_VERIFY(menuRow(QStringLiteral("重复一"))
                    && sceneTop(QStringLiteral("重复二")) >= sceneTop(QStringLiteral("重复一")) + menuRow(QStringLiteral("重复一"))->height());

        click(menuRow(QStringLiteral("重复二")));
        QTRY_VERIFY(m_env->service.lastRequest(questionPath).has_value());
        // The second node with id "dup" opens with its own question type 3, not that of the first
        // node sharing the id.
        QCOMPARE(m_env->service.lastRequest(questionPath)->json.toObject().value("questionType").toInt(), 3);
        // Loading must end before the next click so the second request is counted apart.
        QTRY_VERIFY(!model().isLoading());
        click(menuRow(QStringLiteral("重复一")));
        QTRY_COMPARE(m_env->service.requests(questionPath).size(), 2);
        // The first "dup" node sends question type 1: each row opens its own node though both
        // share an id.
        QCOMPARE(m_env->service.lastRequest(questionPath)->json.toObject().value("questionType").toInt(), 1);
    }

    void menuRowOpensQuestions()
    {
        if (!show(QStringLiteral("101")))
            return;
        click(menuRow(QStringLiteral("逻辑填空")));
        QTRY_COMPARE(model().screen(), AppScreen::questions);
        // Bank 101's row named 逻辑填空 opens menu m101-11 on the questions screen.
        QCOMPARE(m_env->service.lastRequest(questionPath)->json.toObject().value("menuId").toString(), QStringLiteral("m101-11"));
    }

    // The header's two record buttons lead to their screens.
    void recordButtonsOpenHistoryAndCollections_data()
    {
        // Each row names a header button by objectName and the screen it must lead to.
        QTest::addColumn<QString>("button");
        QTest::addColumn<AppScreen>("screen");
        QTest::newRow("history") << QStringLiteral("practiceHistoryButton") << AppScreen::history;
        QTest::newRow("collections") << QStringLiteral("collectionsButton") << AppScreen::collections;
    }
    void recordButtonsOpenHistoryAndCollections()
    {
        QFETCH(QString, button);
        QFETCH(AppScreen, screen);
        if (!show(QStringLiteral("101")))
            return;
        click(visibleItem(button));
        // QTRY allows for the screen change happening after the click is processed.
        QTRY_COMPARE(model().screen(), screen);
    }

    // Bank names are long; the opaque look's menu must not cut them.
    void bankMenuIsAsWideAsItsLongestName()
    {
        if (!show(QStringLiteral("101")))
            return;
        click(visibleItem(QStringLiteral("examBankSelector")));
        // The menu is looked up as a QObject child of the root, not in the visual tree.
        QObject *menu = m_view->rootObject()->findChild<QObject *>(QStringLiteral("examBankMenu"));
        QVERIFY(menu);
        QTRY_VERIFY(menu->property("visible").toBool());
        const int count = int(model().examBanksModel()->rowCount());
        // Waits until the menu has made one entry for each bank in the model.
        QTRY_COMPARE(menu->property("count").toInt(), count);
        QVERIFY(still());
        for (int i = 0; i < count; ++i) {
            QQuickItem *item = nullptr;
            // Each entry comes from the menu's own itemAt; a failed call or a null entry fails the
            // test.
            QVERIFY(QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, i)));
            QVERIFY(item);
            // Half a pixel allows for fractional layout; a wider implicit width means the row
            // would cut its name.
            QVERIFY2(item->implicitWidth() <= item->width() + 0.5,
                     qPrintable(QStringLiteral("row %1 needs %2 px, has %3").arg(i).arg(item->implicitWidth()).arg(item->width())));
        }
    }

    void transparentBankPickerSwitchesAndCloses()
    {
        if (!show(QStringLiteral("102"), true))
            return;
        click(visibleItem(QStringLiteral("examBankSelector")));
        // Looked up with find because it may be hidden; the QTRY below waits for it to show.
        QQuickItem *picker = find(QStringLiteral("examBankPicker"));
        QTRY_VERIFY(picker->isVisible());
        screenshot(QStringLiteral("transparent-banks"));
        // Its slot hangs under the selector, right edges aligned.
        QQuickItem *selector = visibleItem(QStringLiteral("examBankSelector"));
        const QPointF selectorBottomRight = selector->mapToItem(m_view->rootObject(), QPointF(selector->width(), selector->height()));
        const QRectF slot = m_view->rootObject()->property("bankSlot").toRectF();
        QCOMPARE(slot.right(), selectorBottomRight.x());
        // The slot's right edge lines up with the selector's, and its top is 6 px below the
        // selector's bottom.
        QCOMPARE(slot.top(), selectorBottomRight.y() + 6);

        // A click outside only closes it.
        clickAt(QPoint(40, 700));
        // (40, 700) lies outside the picker; the click closes it and leaves the home screen.
        QTRY_VERIFY(!picker->isVisible());
        QCOMPARE(model().screen(), AppScreen::home);

        click(visibleItem(QStringLiteral("examBankSelector")));
        QTRY_VERIFY(picker->isVisible());
        // Rows are named after bank ids, so this picks bank 103.
        click(visibleItem(QStringLiteral("examBankRow_103")));
        QTRY_VERIFY(!picker->isVisible());
        QTRY_COMPARE(model().selectedExamBank().id, QStringLiteral("103"));
        QTRY_VERIFY(!model().isLoading());
        // The selector's name follows the new bank once its data has loaded.
        QTRY_COMPARE(textOf(QStringLiteral("selectedBankName")), model().selectedExamBank().name);

        // Turning the transparent look off closes an open dropdown.
        click(visibleItem(QStringLiteral("realExamButton")));
        // Opens the past-paper dropdown so there is an open dropdown for the look change to close.
        QTRY_VERIFY(find(QStringLiteral("realExamPicker"))->isVisible());
        model().setStudyTransparencyEnabled(false);
        // The overlay that holds the dropdowns hides, and the root's flag for the paper picker is
        // cleared as well.
        QTRY_VERIFY(!find(QStringLiteral("pickerOverlay"))->isVisible());
        QCOMPARE(m_view->rootObject()->property("showingRealExamPicker").toBool(), false);
    }

    // The selector and the dropdown are as wide as the longest name of the
    // whole list, whether or not its row has been made, stay so while the
    // list scrolls, and follow a new list down as well as up; an empty list
    // leaves the dropdown its padding.
    void bankPickerFitsTheWholeListAndFollowsIt()
    {
        if (!show(QStringLiteral("102"), true))
            return;
        // The width the screen's own text gives a name in 13-pixel type.
        QQmlComponent measuring(m_view->engine());
        // Plain text in 13-pixel type, as the screen draws a bank name.
        measuring.setData("import QtQuick\nText { textFormat: Text.PlainText; font.pixelSize: 13 }",
                          QUrl(QStringLiteral("qrc:/test/Measure.qml")));
        std::unique_ptr<QObject> text(measuring.create());
        QVERIFY(text);
        // Reuses the one text item: each call overwrites its text and font weight, then reads the
        // width these give.
        const auto widthOf = [&](const QString &name, int weight) {
            text->setProperty("text", name);
            auto font = text->property("font").value<QFont>();
            font.setWeight(QFont::Weight(weight));
            text->setProperty("font", font);
            return text->property("implicitWidth").toDouble();
        };

        const ExamBank selected = model().selectedExamBank();
        // One name far longer than the rest, placed last among 60 banks so its row lies below the
        // fold.
        const QString longest = QStringLiteral("2025年国家公务员录用考试《行政职业能力测验》专项题库（地市级）");
        QList<ExamBank> banks{selected};
        for (int i = 1; i < 59; ++i)
            banks.append(ExamBank{QStringLiteral("b%1").arg(i), QStringLiteral("题库 %1").arg(i)});
        banks.append(ExamBank{QStringLiteral("b59"), longest});
        // The list is replaced but the selected bank stays, as the comparison below checks.
        AppModelTestProbe::applyExamBanks(model(), banks);
        QCOMPARE(model().selectedExamBank(), selected);

        click(visibleItem(QStringLiteral("examBankSelector")));
        QQuickItem *picker = find(QStringLiteral("examBankPicker"));
        QTRY_VERIFY(picker->isVisible());
        QVERIFY(still());
        QQuickItem *nameArea = visibleItem(QStringLiteral("selectedBankName"))->parentItem();
        // The selector's name area is as wide as the longest name in medium weight, though the
        // selected bank's name is shorter.
        QVERIFY(std::abs(nameArea->width() - widthOf(longest, QFont::Medium)) < 1);
        // The last row is far below the fold: not made yet.
        QVERIFY(!find(QStringLiteral("examBankRow_b59")));
        const double longWidth = picker->width();
        // The panel is the longest name in normal weight plus 68 and 12 px; a 300 px name would
        // give 380.
        QVERIFY2(std::abs(longWidth - (widthOf(longest, QFont::Normal) + 68 + 12)) < 1, qPrintable(QString::number(longWidth)));
        screenshot(QStringLiteral("transparent-long-banks"));

        QQuickItem *list = find(QStringLiteral("examBankPickerList"));
        // Scrolls down in steps of 200 px; the width must not change as rows are made and dropped.
        for (double y = 0; y < list->property("contentHeight").toDouble(); y += 200) {
            list->setProperty("contentY", y);
            QVERIFY(still());
            QCOMPARE(picker->width(), longWidth);
        }
        list->setProperty("contentY", list->property("contentHeight").toDouble() - list->height());
        QQuickItem *lastRow = nullptr;
        // Assigns inside the check, so lastRow holds the row once it has been made at the end of
        // the list.
        QTRY_VERIFY((lastRow = visibleItem(QStringLiteral("examBankRow_b59"))));
        QCOMPARE(picker->width(), longWidth);
        // Its name fits its row whole.
        QList<QQuickItem *> pending{lastRow};
        int names = 0;
        while (!pending.isEmpty()) {
            QQuickItem *next = pending.takeFirst();
            if (next->inherits("QQuickText")) {
                ++names;
                QCOMPARE(next->property("text").toString(), longest);
                QVERIFY(!next->property("truncated").toBool());
            }
            pending.append(next->childItems());
        }
        // The row has exactly one text, the whole longest name, not truncated.
        QCOMPARE(names, 1);
        screenshot(QStringLiteral("transparent-long-banks-end"));

        // Shorter names: back to the narrowest panel and a narrower selector.
        const double selectorBefore = visibleItem(QStringLiteral("examBankSelector"))->width();
        const ExamBank renamed{selected.id, QStringLiteral("行测")};
        // Keeps the selected bank's id with a short name, so the list now shrinks the selector.
        AppModelTestProbe::applyExamBanks(model(), {renamed, ExamBank{QStringLiteral("b1"), QStringLiteral("题库 1")}});
        QCOMPARE(model().selectedExamBank(), renamed);
        // 192 px is the panel's narrowest width, reached when every name is short.
        QTRY_COMPARE(picker->width(), 192.0);
        // Two rows of 35 px plus 9: 79 px.
        QCOMPARE(picker->height(), 2 * 35.0 + 9);
        QVERIFY(std::abs(nameArea->width() - widthOf(QStringLiteral("题库 1"), QFont::Medium)) < 1);
        QQuickItem *selector = visibleItem(QStringLiteral("examBankSelector"));
        QTRY_VERIFY(selector->width() < selectorBefore);
        // The slot still hangs under the selector, the panel in its middle.
        const auto slotUnderTheSelector = [&] {
            const QRectF slot = m_view->rootObject()->property("bankSlot").toRectF();
            const QPointF corner = selector->mapToItem(m_view->rootObject(), QPointF(selector->width(), selector->height()));
            const QPointF centre = picker->mapToItem(m_view->rootObject(), QPointF(picker->width() / 2, picker->height() / 2));
            return std::abs(slot.right() - corner.x()) < 1e-6 && std::abs(slot.top() - corner.y() - 6) < 1e-6
                && std::abs(centre.x() - slot.center().x()) < 1e-6;
        };
        QTRY_VERIFY(slotUnderTheSelector());

        // No banks at all: the padding alone, in the middle of a one-row slot.
        AppModelTestProbe::setExamBanks(model(), {});
        // 12 by 12 is the padding alone.
        QTRY_COMPARE(picker->width(), 12.0);
        QCOMPARE(picker->height(), 12.0);
        const QRectF slot = m_view->rootObject()->property("bankSlot").toRectF();
        QCOMPARE(slot.height(), 47.0);
        // The panel's point (6, 6) is the centre of a 12 by 12 panel, and it must fall on the
        // slot's centre.
        QCOMPARE(picker->mapToItem(m_view->rootObject(), QPointF(6, 6)), slot.center());
        QVERIFY(slotUnderTheSelector());
        // With no banks the selector keeps showing the last selected name.
        QCOMPARE(textOf(QStringLiteral("selectedBankName")), renamed.name);
        screenshot(QStringLiteral("transparent-no-banks"));
    }

    // Only a single click of the primary button outside closes a dropdown:
    // a wheel turn or another button leaves it open.
    void dropdownClosesOnlyOnAPrimaryClick()
    {
        if (!show(QStringLiteral("102"), true))
            return;
        click(visibleItem(QStringLiteral("realExamButton")));
        QQuickItem *picker = find(QStringLiteral("realExamPicker"));
        QTRY_VERIFY(picker->isVisible());
        const QPoint outside(40, 700);

        // One wheel notch (an angle delta of -120) at the same outside point, with no button
        // pressed.
        QWheelEvent wheel(outside, m_view->mapToGlobal(outside), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_view.get(), &wheel);
        // Right and middle clicks at that point must not close the dropdown either.
        QTest::mouseClick(m_view.get(), Qt::RightButton, {}, outside);
        QTest::mouseClick(m_view.get(), Qt::MiddleButton, {}, outside);
        // Nothing may happen within this time: the picker stays open.
        QTest::qWait(50);
        QVERIFY(picker->isVisible());

        // A left click at the same point closes it and leaves the screen as it was.
        clickAt(outside);
        QTRY_VERIFY(!picker->isVisible());
        QCOMPARE(model().screen(), AppScreen::home);
    }

    void transparentPaperPickerOpensAPaper()
    {
        if (!show(QStringLiteral("101"), true))
            return;
        screenshot(QStringLiteral("transparent"));
        click(visibleItem(QStringLiteral("realExamButton")));
        QQuickItem *picker = find(QStringLiteral("realExamPicker"));
        QTRY_VERIFY(picker->isVisible());
        // The first paper's id names its row in the dropdown.
        const QString firstId = model().realExams().first().id;
        click(visibleItem(QStringLiteral("realExamRow_") + firstId));
        QTRY_VERIFY(!picker->isVisible());
        // Either screen passes: opening a paper leads to its questions or to the purchase screen.
        QTRY_VERIFY(model().screen() == AppScreen::questions || model().screen() == AppScreen::purchase);
    }

    // With no paper the transparent dropdown offers one 260-wide reload
    // entry in its middle: a click beside it, on the panel, does nothing;
    // a click on it reloads the papers and closes the dropdown.
    void emptyPaperPickerCentresItsReloadEntry()
    {
        if (!show(QStringLiteral("101"), true))
            return;
        // An empty list from the service, then a reload, leaves the model with no papers.
        m_env->service.setData(listPath, QJsonArray());
        model().loadRealExams();
        QTRY_COMPARE(model().realExamsModel()->rowCount(), 0);
        QTRY_VERIFY(!model().isLoading());
        click(visibleItem(QStringLiteral("realExamButton")));
        QQuickItem *picker = find(QStringLiteral("realExamPicker"));
        QTRY_VERIFY(picker->isVisible());
        QQuickItem *reload = visibleItem(QStringLiteral("realExamReloadRow"));
        QVERIFY(reload);
        screenshot(QStringLiteral("paper-reload"));
        // The reload entry is 260 px wide, as the comment above states.
        QCOMPARE(reload->width(), 260.0);
        // Row and panel are compared in scene coordinates so their centres share one frame of
        // reference.
        const QRectF row = reload->mapRectToScene(QRectF(0, 0, reload->width(), reload->height()));
        const QRectF panel = picker->mapRectToScene(QRectF(0, 0, picker->width(), picker->height()));
        QCOMPARE(row.center().x(), panel.center().x());

        const qsizetype loads = m_env->service.requests(listPath).size();
        // Clicks 20 px inside each edge of the panel, at the entry's height, so they hit the panel
        // beside the entry.
        for (const double x : {panel.left() + 20, panel.right() - 20})
            clickAt(QPointF(x, row.center().y()).toPoint());
        QTest::qWait(300); // nothing is to happen: no load starts, the dropdown stays
        // Neither click started a load.
        QCOMPARE(m_env->service.requests(listPath).size(), loads);
        QVERIFY(picker->isVisible());

        click(reload);
        QTRY_VERIFY(!picker->isVisible());
        // The click on the entry closes the dropdown and makes one new list request.
        QTRY_COMPARE(m_env->service.requests(listPath).size(), loads + 1);
    }

    // A card's title row takes clicks down to the card's divider: the 8 pt
    // under the title toggle the card as the title does.
    void cardTitleRowTakesClicksToItsDivider()
    {
        if (!show())
            return;
        QQuickItem *header = visibleItem(QStringLiteral("menuCardHeader"));
        QVERIFY(header);
        const int expanded = rowCount();
        // A point 6 px below the header's bottom, inside the 8 pt strip above the divider.
        const QPoint strip = header->mapToScene(QPointF(header->width() / 2, header->height() + 6)).toPoint();
        clickAt(strip);
        // The first click closes the card, so the tree loses rows.
        QTRY_VERIFY(rowCount() < expanded);
        clickAt(strip);
        // The second click opens it again, back to the same row count.
        QTRY_COMPARE(rowCount(), expanded);
    }

    // A screen reader reads a row's lock with its name ("会员内容", where the
    // lock shows), and a practice row's count, shown beside its name.
    void menuRowsReadTheirLockAndCount()
    {
        if (!show(QStringLiteral("101")))
            return;
        int locked = 0;
        int open = 0;
        // Checks both card headers and practice rows; hidden twins are skipped.
        for (const QString &name : {QStringLiteral("menuCardHeader"), QStringLiteral("menuPracticeRow")}) {
            for (QQuickItem *control : items(name)) {
                if (!control->isVisible())
                    continue;
                QQuickItem *row = control;
                // Walks up to the nearest ancestor that has a needVip property; that ancestor also
                // holds the counts.
                while (row && !row->property("needVip").isValid())
                    row = row->parentItem();
                QVERIFY(row);
                const QString description = QAccessible::queryAccessibleInterface(control)->text(QAccessible::Description);
                const bool lockShown = row->property("needVip").toInt() == 1;
                // The description starts with the members' prefix exactly when needVip is 1.
                QVERIFY2(description.startsWith(QStringLiteral("会员内容，")) == lockShown, qPrintable(description));
                if (name == QStringLiteral("menuPracticeRow")) {
                    const QString count = QStringLiteral("%1/%2").arg(row->property("userWorkCount").toInt())
                                              .arg(row->property("count").toInt());
                    // A practice row's description ends with its count, for example "3/20" for 3
                    // done of 20.
                    QVERIFY2(description.endsWith(count), qPrintable(description));
                }
                // Counts locked and open controls; bank 101 must show both kinds for the test to
                // mean anything.
                ++(lockShown ? locked : open);
            }
        }
        QVERIFY(locked > 0);
        QVERIFY(open > 0);
    }

    void emptyTreeOffersReload()
    {
        // Builds the view by hand because show waits for rows, which an empty tree never gives.
        m_env->service.setData(cardMenuPath, QJsonArray());
        m_env->storeToken();
        m_env->defaults->setValue(AppModel::examBankKey, QStringLiteral("102"));
        m_env->makeModel();
        m_view = std::make_unique<QQuickView>();
        AppModelSingleton::install(m_view->engine(), &model());
        m_view->setResizeMode(QQuickView::SizeRootObjectToView);
        m_view->resize(960, 760);
        m_view->setSource(QUrl(QStringLiteral("qrc:/Vuzo/HomeView.qml")));
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        // Waits for loading to end before looking for the empty state.
        QTRY_VERIFY(!model().isLoading());
        QTRY_VERIFY(visibleItem(QStringLiteral("menuEmptyState")));
        // Dropping the empty data lets the next load return rows again.
        m_env->service.clearData(cardMenuPath);
        // The empty state's reload button fetches the tree again; the rows replace the empty
        // state.
        click(visibleItem(QStringLiteral("menuReloadButton")));
        QTRY_VERIFY(rowCount() > 0);
        QTRY_VERIFY(!visibleItem(QStringLiteral("menuEmptyState")));
    }

    void settingsPanelAppliesOnlyOnConfirm()
    {
        if (!show(QStringLiteral("102"), true))
            return;
        click(visibleItem(QStringLiteral("examSettingsButton")));
        QTRY_VERIFY(visibleItem(QStringLiteral("examSettingsView")));
        screenshot(QStringLiteral("settings-transparent"));
        // Edits in the panel: review mode and 20 questions.
        click(visibleItem(QStringLiteral("modeButton1")));
        click(visibleItem(QStringLiteral("questionCountControl")));
        QTRY_VERIFY(visibleItem(QStringLiteral("countOption20")));
        click(visibleItem(QStringLiteral("countOption20")));
        QTRY_COMPARE(textOf(QStringLiteral("questionCountLabel")), QStringLiteral("20 道"));
        // Closing drops the edits.
        click(visibleItem(QStringLiteral("settingsClose")));
        QTRY_VERIFY(!visibleItem(QStringLiteral("examSettingsView")));
        // Closing applied nothing: the model is still in practice mode.
        QCOMPARE(model().examMode(), ExamMode::practice);

        click(visibleItem(QStringLiteral("examSettingsButton")));
        QTRY_VERIFY(visibleItem(QStringLiteral("examSettingsView")));
        // Reopened, the panel shows the model's 5 questions, not the dropped 20.
        QCOMPARE(textOf(QStringLiteral("questionCountLabel")), QStringLiteral("5 道"));
        click(visibleItem(QStringLiteral("modeButton1")));
        confirmSettings();
        QTRY_VERIFY(!visibleItem(QStringLiteral("examSettingsView")));
        QCOMPARE(model().examMode(), ExamMode::review);
        // Confirming applied review mode, and the button label follows with the unchanged count.
        QTRY_COMPARE(visibleItem(QStringLiteral("examSettingsButton"))->property("text").toString(), QStringLiteral("背题模式 · 5题"));
    }

    // The single-key answering switch is drawn as the header's auto-hide
    // switch, in either state, look and hover.
    void answerKeySwitchWearsTheHeaderSwitchLook_data()
    {
        QTest::addColumn<bool>("transparent");
        QTest::newRow("normal look") << false;
        QTest::newRow("transparent look") << true;
    }
    void answerKeySwitchWearsTheHeaderSwitchLook()
    {
        // Runs once in each look, per the data rows.
        QFETCH(bool, transparent);
        if (!show(QStringLiteral("102"), transparent))
            return;
        click(visibleItem(QStringLiteral("examSettingsButton")));
        QTRY_VERIFY(visibleItem(QStringLiteral("examSettingsView")));
        QQuickItem *toggle = visibleItem(QStringLiteral("shortcutsToggle"));
        QVERIFY(toggle);
        // The switch's style object exposes the colours it draws with.
        QObject *style = toggle->property("switchStyle").value<QObject *>();
        QVERIFY(style);
        const auto colour = [style](const char *name) { return style->property(name).value<QColor>(); };
        // (5, 5) is taken as a point off the switch, so the mouse there means no hover.
        const QPoint away(5, 5);
        const QPoint over = toggle->mapToScene(QPointF(toggle->width() / 2, toggle->height() / 2)).toPoint();
        // Tries off then on, clicking only when the state differs.
        for (const bool on : {false, true}) {
            if (toggle->property("checked").toBool() != on)
                click(toggle);
            QCOMPARE(toggle->property("checked").toBool(), on);
            for (const bool hovering : {false, true}) {
                QTest::mouseMove(m_view.get(), hovering ? over : away);
                QTRY_COMPARE(toggle->property("hovering").toBool(), hovering);
                // A header state given the same screen, look, on state and hover yields the
                // colours the switch must draw.
                WindowHeaderState header;
                header.setScreen(int(AppScreen::home));
                header.setStudyTransparencyEnabled(transparent);
                header.setHoverAutoHideEnabled(on);
                header.setHoveringAutoHideControl(hovering);
                QCOMPARE(colour("trackColor"), header.autoHideTrackColor());
                QCOMPARE(colour("borderColor"), header.autoHideBorderColor());
                QCOMPARE(colour("knobColor"), header.autoHideKnobColor());
            }
            if (!transparent) {
                // The accent fills and rings the switch that is on.
                QCOMPARE(colour("borderColor"), on ? Theme::appPrimary() : Theme::withOpacity(Theme::appSecondary(), 0.35));
                QCOMPARE(colour("knobColor"), QColor(Qt::white));
            }
        }
        screenshot(transparent ? QStringLiteral("answer-key-switch-transparent") : QStringLiteral("answer-key-switch-normal"));
    }

    void answerKeyRebindingWithEscAndRefusals()
    {
        if (!show())
            return;
        click(visibleItem(QStringLiteral("examSettingsButton")));
        QTRY_VERIFY(visibleItem(QStringLiteral("examSettingsView")));
        screenshot(QStringLiteral("settings-normal"));
        // The panel's draft holds the edits and the key capture state.
        auto *draft = visibleItem(QStringLiteral("examSettingsView"))->property("draft").value<ExamSettingsDraft *>();
        QVERIFY(draft);

        // Starts capturing a key for the first answer option.
        click(visibleItem(QStringLiteral("answerKey0")));
        QTRY_VERIFY(draft->isCapturing());
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QVERIFY(!draft->isCapturing());
        // Esc ended only the capture: the panel is still open.
        QVERIFY(visibleItem(QStringLiteral("examSettingsView")));

        click(visibleItem(QStringLiteral("answerKey0")));
        // X belongs to option B: the footer names the conflict and the capture goes on.
        QTest::keyClick(m_view.get(), Qt::Key_X);
        QCOMPARE(textOf(QStringLiteral("shortcutFooter")), QStringLiteral("该按键已用于选项 B"));
        // A key with Ctrl is refused with the refusal message.
        QTest::keyClick(m_view.get(), Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(textOf(QStringLiteral("shortcutFooter")), answerKeyRefusal);
        // An arrow key is refused with the same message.
        QTest::keyClick(m_view.get(), Qt::Key_Left);
        QCOMPARE(textOf(QStringLiteral("shortcutFooter")), answerKeyRefusal);
        // Q is accepted: capturing ends and the draft's first key reads Q.
        QTest::keyClick(m_view.get(), Qt::Key_Q);
        QVERIFY(!draft->isCapturing());
        QCOMPARE(draft->answerKeys()->index(0).data(AnswerKeyList::KeyLabelRole).toString(), QStringLiteral("Q"));
        // The model still binds option A to z, since nothing is applied before the confirm.
        QCOMPARE(model().questionKeyboardShortcuts().effectiveBinding(QuestionShortcutAction::optionA), QStringLiteral("z"));

        confirmSettings();
        QTRY_VERIFY(!visibleItem(QStringLiteral("examSettingsView")));
        // After the confirm the model binds option A to q.
        QCOMPARE(model().questionKeyboardShortcuts().effectiveBinding(QuestionShortcutAction::optionA), QStringLiteral("q"));
    }

    void hotKeyRowRecordsAndRestores()
    {
        if (!show())
            return;
        click(visibleItem(QStringLiteral("examSettingsButton")));
        QTRY_VERIFY(visibleItem(QStringLiteral("examSettingsView")));
        // Alt + Z is the default combination shown before recording.
        QCOMPARE(textOf(QStringLiteral("windowShortcutLabel")), QStringLiteral("Alt + Z"));
        click(visibleItem(QStringLiteral("windowShortcutButton")));
        QTRY_COMPARE(textOf(QStringLiteral("windowShortcutLabel")), QStringLiteral("请按组合键…"));
        QVERIFY(m_hotKeys->isRecording());
        // Shift alone is not enough: the message shows the refusal and recording goes on.
        QTest::keyClick(m_view.get(), Qt::Key_A, Qt::ShiftModifier);
        QCOMPARE(textOf(QStringLiteral("windowShortcutMessage")), hotKeyRefusal);
        // Alt+J is recorded, recording ends and the backend gets a new registration.
        QTest::keyClick(m_view.get(), Qt::Key_J, Qt::AltModifier);
        QTRY_COMPARE(textOf(QStringLiteral("windowShortcutLabel")), QStringLiteral("Alt + J"));
        QVERIFY(!m_hotKeys->isRecording());
        QCOMPARE(m_backend->registrations.last().second, quint32(0x800));
        // Closing without "确定" keeps it; "恢复默认" puts Alt+Z back.
        click(visibleItem(QStringLiteral("windowShortcutRestore")));
        QTRY_COMPARE(textOf(QStringLiteral("windowShortcutLabel")), QStringLiteral("Alt + Z"));

        // "恢复默认" is a button to a screen reader, with a press action,
        // and the keyboard reaches and presses it.
        const auto recordAltJ = [this] {
            click(visibleItem(QStringLiteral("windowShortcutButton")));
            QTRY_COMPARE(textOf(QStringLiteral("windowShortcutLabel")), QStringLiteral("请按组合键…"));
            QTest::keyClick(m_view.get(), Qt::Key_J, Qt::AltModifier);
            QTRY_COMPARE(textOf(QStringLiteral("windowShortcutLabel")), QStringLiteral("Alt + J"));
        };
        QQuickItem *restore = visibleItem(QStringLiteral("windowShortcutRestore"));
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(restore);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Button);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("恢复默认"));
        QVERIFY(accessible->actionInterface());
        recordAltJ();
        // The screen reader's press action restores Alt + Z like a click.
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(textOf(QStringLiteral("windowShortcutLabel")), QStringLiteral("Alt + Z"));
        recordAltJ();
        QVERIFY(restore->activeFocusOnTab());
        // Focused as Tab would focus it, then Space presses it.
        restore->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_view.get(), Qt::Key_Space);
        QTRY_COMPARE(textOf(QStringLiteral("windowShortcutLabel")), QStringLiteral("Alt + Z"));
    }

    // Recording outlasts the window losing the focus or hiding: only Esc, a
    // recorded combination, "恢复默认" or the row going away end it. Its
    // texts stay in the title colour, a refusal included.
    void hotKeyRecordingOutlastsTheWindowLosingFocus()
    {
        if (!show())
            return;
        click(visibleItem(QStringLiteral("examSettingsButton")));
        QTRY_VERIFY(visibleItem(QStringLiteral("examSettingsView")));
        click(visibleItem(QStringLiteral("windowShortcutButton")));
        QTRY_COMPARE(textOf(QStringLiteral("windowShortcutLabel")), QStringLiteral("请按组合键…"));

        // A second window takes the activation away from the view.
        QWindow other;
        other.resize(120, 80);
        other.show();
        other.requestActivate();
        QTRY_VERIFY(other.isActive());
        QVERIFY(!m_view->isActive());
        QVERIFY(m_hotKeys->isRecording());
        // Hiding the view does not end the recording either.
        m_view->hide();
        // Nothing may happen within this time: the recording goes on.
        QTest::qWait(30);
        QVERIFY(m_hotKeys->isRecording());
        other.hide();
        m_view->show();
        m_view->requestActivate();
        QTRY_VERIFY(m_view->isActive());
        // Shown and active again, the row still waits for a combination.
        QCOMPARE(textOf(QStringLiteral("windowShortcutLabel")), QStringLiteral("请按组合键…"));

        // Alt+Tab is refused, the message keeps the title colour, and recording goes on.
        QTest::keyClick(m_view.get(), Qt::Key_Tab, Qt::AltModifier);
        QCOMPARE(textOf(QStringLiteral("windowShortcutMessage")), hotKeyRefusal);
        QCOMPARE(visibleItem(QStringLiteral("windowShortcutMessage"))->property("color").value<QColor>().rgba(), Theme::appTitle().rgba());
        QVERIFY(m_hotKeys->isRecording());
        // A valid combination still ends the recording.
        QTest::keyClick(m_view.get(), Qt::Key_J, Qt::AltModifier);
        QTRY_COMPARE(textOf(QStringLiteral("windowShortcutLabel")), QStringLiteral("Alt + J"));
        QVERIFY(!m_hotKeys->isRecording());
    }

    // On X11 a modifier or lock key arrives as a press of its own before the
    // key it modifies; the capture waits for that key and says nothing.
    void keyCaptureWaitsThroughModifierPresses()
    {
        if (!show())
            return;
        click(visibleItem(QStringLiteral("examSettingsButton")));
        QTRY_VERIFY(visibleItem(QStringLiteral("examSettingsView")));
        auto *draft = visibleItem(QStringLiteral("examSettingsView"))->property("draft").value<ExamSettingsDraft *>();
        QVERIFY(draft);
        // The footer's text before any key, to check that modifier presses leave it as it was.
        const QString footerHint = textOf(QStringLiteral("shortcutFooter"));
        const auto press = QEvent::KeyPress;
        const auto release = QEvent::KeyRelease;

        click(visibleItem(QStringLiteral("answerKey0")));
        QTRY_VERIFY(draft->isCapturing());
        struct Modifier { int key; quint32 code; quint32 keysym; Qt::KeyboardModifier held; };
        // Each entry holds the Qt key, the X key code, the keysym and the modifier the release
        // carries.
        const Modifier modifiers[] = {
            {Qt::Key_Control, 37, 0xffe3, Qt::ControlModifier}, {Qt::Key_Alt, 64, 0xffe9, Qt::AltModifier},
            {Qt::Key_Super_L, 133, 0xffeb, Qt::MetaModifier}, {Qt::Key_AltGr, 108, 0xfe03, Qt::GroupSwitchModifier},
            {Qt::Key_CapsLock, 66, 0xffe5, Qt::NoModifier}, {Qt::Key_NumLock, 77, 0xff7f, Qt::NoModifier},
        };
        for (const Modifier &modifier : modifiers) {
            // As X delivers it, the press carries no modifier state, and the capture must neither
            // end nor show a message.
            xKey(press, modifier.key, Qt::NoModifier, modifier.code, modifier.keysym);
            QVERIFY(draft->isCapturing());
            QCOMPARE(textOf(QStringLiteral("shortcutFooter")), footerHint);
            // The release carries the modifier as held, as X reports the state before the release.
            xKey(release, modifier.key, modifier.held, modifier.code, modifier.keysym);
        }
        // A conflict's message stays through the Shift of the next try.
        xKey(press, Qt::Key_X, Qt::NoModifier, 53, 0x78, QStringLiteral("x"));
        xKey(release, Qt::Key_X, Qt::NoModifier, 53, 0x78, QStringLiteral("x"));
        QCOMPARE(textOf(QStringLiteral("shortcutFooter")), QStringLiteral("该按键已用于选项 B"));
        // A bare Shift press keeps the capture and leaves the conflict message in place.
        xKey(press, Qt::Key_Shift, Qt::NoModifier, 50, 0xffe1);
        QVERIFY(draft->isCapturing());
        QCOMPARE(textOf(QStringLiteral("shortcutFooter")), QStringLiteral("该按键已用于选项 B"));
        // Shift+Q ends the capture with Q; the release order is Q first, then Shift.
        xKey(press, Qt::Key_Q, Qt::ShiftModifier, 24, 0x51, QStringLiteral("Q"));
        xKey(release, Qt::Key_Q, Qt::ShiftModifier, 24, 0x51, QStringLiteral("Q"));
        xKey(release, Qt::Key_Shift, Qt::ShiftModifier, 50, 0xffe1);
        QVERIFY(!draft->isCapturing());
        // The footer returns to its hint once a key is taken.
        QCOMPARE(textOf(QStringLiteral("shortcutFooter")), footerHint);
        QCOMPARE(draft->answerKeys()->index(0).data(AnswerKeyList::KeyLabelRole).toString(), QStringLiteral("Q"));

        // The hot-key row: Alt first, then Alt+J.
        click(visibleItem(QStringLiteral("windowShortcutButton")));
        QTRY_COMPARE(textOf(QStringLiteral("windowShortcutLabel")), QStringLiteral("请按组合键…"));
        // A bare Alt press keeps the recording and shows the hint, not a refusal.
        xKey(press, Qt::Key_Alt, Qt::NoModifier, 64, 0xffe9);
        QVERIFY(m_hotKeys->isRecording());
        QCOMPARE(textOf(QStringLiteral("windowShortcutMessage")), hotKeyHint);
        xKey(press, Qt::Key_J, Qt::AltModifier, 44, 0x6a, QStringLiteral("j"));
        xKey(release, Qt::Key_J, Qt::AltModifier, 44, 0x6a, QStringLiteral("j"));
        xKey(release, Qt::Key_Alt, Qt::AltModifier, 64, 0xffe9);
        // Alt+J is recorded even though Alt's release comes after J's.
        QTRY_COMPARE(textOf(QStringLiteral("windowShortcutLabel")), QStringLiteral("Alt + J"));
        QVERIFY(!m_hotKeys->isRecording());
        // The hint stays after a successful recording.
        QCOMPARE(textOf(QStringLiteral("windowShortcutMessage")), hotKeyHint);
    }

    void signOutAsksFirst()
    {
        if (!show())
            return;
        click(visibleItem(QStringLiteral("logoutLink")));
        QTRY_VERIFY(visibleItem(QStringLiteral("logoutConfirmation")));
        // (12, 740) lies near the window's bottom-left corner, outside the card: the click
        // dismisses it and the token stays.
        clickAt(QPoint(12, 740));
        QTRY_VERIFY(!visibleItem(QStringLiteral("logoutConfirmation")));
        QVERIFY(model().token().has_value());

        // The transparent look uses its own confirmation card.
        model().setStudyTransparencyEnabled(true);
        click(visibleItem(QStringLiteral("logoutLink")));
        QTRY_VERIFY(visibleItem(QStringLiteral("transparentLogoutConfirmation")));
        click(visibleItem(QStringLiteral("transparentLogoutConfirm")));
        // Confirming leads to the login screen and clears the token.
        QTRY_COMPARE(model().screen(), AppScreen::login);
        QVERIFY(!model().token().has_value());
    }

    // Return and Enter never sign out; Esc cancels the card that binds it.
    void signOutCardTakesNoReturn()
    {
        if (!show())
            return;
        click(visibleItem(QStringLiteral("logoutLink")));
        QTRY_VERIFY(visibleItem(QStringLiteral("logoutConfirmation")));
        // The card must finish fading in before keys reach it.
        QVERIFY(still()); // the fade-in
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QTest::keyClick(m_view.get(), Qt::Key_Enter);
        // Nothing may happen within this time: no sign-out.
        QTest::qWait(50);
        QVERIFY(model().token().has_value());
        QCOMPARE(model().screen(), AppScreen::home);
        QVERIFY(visibleItem(QStringLiteral("logoutConfirmation")));
        // Esc closes the normal card and keeps the user signed in.
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!visibleItem(QStringLiteral("logoutConfirmation")));
        QVERIFY(model().token().has_value());

        model().setStudyTransparencyEnabled(true);
        click(visibleItem(QStringLiteral("logoutLink")));
        QTRY_VERIFY(visibleItem(QStringLiteral("transparentLogoutConfirmation")));
        QVERIFY(still());
        // The transparent card's Return and Enter must not sign out either; the card stays open.
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QTest::keyClick(m_view.get(), Qt::Key_Enter);
        // Nothing may happen within this time: no sign-out.
        QTest::qWait(50);
        QVERIFY(model().token().has_value());
        QVERIFY(visibleItem(QStringLiteral("transparentLogoutConfirmation")));
    }

    // Each presentation builds its card afresh: the settings panel opened
    // again during the fade-out of a dismissed one never shows, nor applies,
    // the dismissed edits; and a card on its way out takes no clicks.
    void cardsAreMadeAfreshAndTakeNoClicksWhileLeaving()
    {
        if (!show())
            return;
        click(visibleItem(QStringLiteral("examSettingsButton")));
        QTRY_VERIFY(visibleItem(QStringLiteral("examSettingsView")));
        QVERIFY(still());
        click(visibleItem(QStringLiteral("modeButton1")));
        QQuickItem *dismissed = visibleItem(QStringLiteral("examSettingsView"));
        // The dismissed panel's draft holds the review-mode edit.
        QCOMPARE(dismissed->property("draft").value<ExamSettingsDraft *>()->selectedMode(), ExamMode::review);
        click(visibleItem(QStringLiteral("settingsClose")));
        // Still fading out when the button is pressed again.
        QCOMPARE(visibleItem(QStringLiteral("examSettingsView")), dismissed);
        // Opened again during the fade, the panel must be a new one with a new draft.
        click(visibleItem(QStringLiteral("examSettingsButton")));
        QTRY_VERIFY(visibleItem(QStringLiteral("examSettingsView")));
        auto *draft = visibleItem(QStringLiteral("examSettingsView"))->property("draft").value<ExamSettingsDraft *>();
        // The new draft starts from the model's practice mode, not from the dismissed edit.
        QCOMPARE(draft->selectedMode(), ExamMode::practice);
        QVERIFY(still());
        confirmSettings();
        QTRY_VERIFY(!visibleItem(QStringLiteral("examSettingsView")));
        // Confirming the new panel applies practice mode; the dismissed edit never reaches the
        // model.
        QCOMPARE(model().examMode(), ExamMode::practice);

        // Cancelled, the sign-out card's "退出登录" is no longer a button.
        click(visibleItem(QStringLiteral("logoutLink")));
        QTRY_VERIFY(visibleItem(QStringLiteral("logoutConfirmation")));
        QVERIFY(still());
        QQuickItem *card = visibleItem(QStringLiteral("logoutConfirmation"));
        // A point near the card's bottom-right corner, read while the card is fully shown.
        const QPoint confirmAt = card->mapToScene(QPointF(card->width() - 60, card->height() - 40)).toPoint();
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        // Still visible after Esc, while it fades out.
        QVERIFY(visibleItem(QStringLiteral("logoutConfirmation"))); // fading out
        // A click where the card's confirm was, made during the fade, must not sign out.
        clickAt(confirmAt);
        // Nothing may happen within this time: no sign-out.
        QTest::qWait(200);
        QVERIFY(model().token().has_value());
    }

    void everySymbolAViewNamesExists()
    {
        // Names given to SymbolIcon-like properties in the module's views.
        const QRegularExpression assignment(QStringLiteral(R"re((?:^|[\s{;])(?:name|symbol)\s*:\s*(.+)$)re"));
        // Takes each quoted lowercase name, with optional dotted parts, from the captured text, so
        // a conditional value such as `x ? "a.b" : "c"` gives two names.
        const QRegularExpression literal(QStringLiteral(R"re("([a-z][a-z0-9]*(?:\.[a-z0-9]+)*)")re"));
        QStringList missing;
        int checked = 0;
        // Walks only the module's QML files in the resources.
        QDirIterator files(QStringLiteral(":/Vuzo"), {QStringLiteral("*.qml")});
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
            for (const QString &line : lines) {
                // Lines that mention Accessible.name are skipped whole.
                if (line.contains(QLatin1String("Accessible.name")))
                    continue;
                const auto match = assignment.match(line);
                if (!match.hasMatch())
                    continue;
                auto literals = literal.globalMatch(match.captured(1));
                while (literals.hasNext()) {
                    const QString name = literals.next().captured(1);
                    ++checked;
                    // An empty resource path means SymbolIcon has no image for the name.
                    if (SymbolIcon::resourcePath(name).isEmpty())
                        missing.append(QFileInfo(path).fileName() + QStringLiteral(": ") + name);
                }
            }
        }
        // More than 20 names checked shows the patterns still find the views' symbols.
        QVERIFY(checked > 20);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    }
};

// Creates the application and runs every private slot as a test, init and cleanup around each.
QTEST_MAIN(TestHomeView)
#include "tst_homeview.moc"
