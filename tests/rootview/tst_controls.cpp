// The controls of the design system as a keyboard and a screen-reader user
// meet them: Tab reaches each in order, its focus ring shows in both looks,
// Space and Return press it, the accessibility tree names it and its press
// action does what a click does, and a disabled one says so and does nothing.
#include "ViewTestSupport.h"

#include "app/TransparentInkPalette.h"
#include "views/FocusControl.h"
#include "windowing/ScaledContentItem.h"

#include <QAccessible>
#include <QImage>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(VuzoPlugin)

namespace {

using ViewTest::createModuleItem;
using ViewTest::findItem;

// Pixels that differ between two grabs inside `band` but outside `inner`.
int changedPixels(const QImage &before, const QImage &after, const QRect &band, const QRect &inner)
{
    int changed = 0;
    const QRect area = band.intersected(before.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (inner.contains(x, y))
                continue;
            const QRgb a = before.pixel(x, y);
            const QRgb b = after.pixel(x, y);
            const int distance = std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b))
                + std::abs(qBlue(a) - qBlue(b)) + std::abs(qAlpha(a) - qAlpha(b));
            if (distance > 60)
                ++changed;
        }
    }
    return changed;
}

QAccessibleInterface *accessibleOf(QQuickItem *item)
{
    return QAccessible::queryAccessibleInterface(item);
}

void pressThroughAccessibility(QQuickItem *item)
{
    QAccessibleInterface *accessible = accessibleOf(item);
    QVERIFY(accessible);
    QVERIFY(accessible->actionInterface());
    QVERIFY(accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

} // namespace

class TestControls : public QObject
{
    Q_OBJECT

    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QQuickItem> m_root;

    QQuickItem *load(const QByteArray &qml)
    {
        QQuickItem *item = createModuleItem(m_engine, qml, "ControlTest.qml");
        if (!item)
            return nullptr;
        m_root.reset(item);
        item->setParentItem(m_window->contentItem());
        return item;
    }
    QQuickItem *item(const char *name) const { return findItem(m_root.get(), QString::fromLatin1(name)); }
    int presses() const { return m_root->property("presses").toInt(); }
    void key(int key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(m_window.get(), Qt::Key(key), modifiers);
    }
    // The scene: a control before the one under test (the Tab order's
    // reference), then the control on a white card or, in the transparent
    // look, on nothing.
    QQuickItem *loadControl(const QByteArray &control, bool transparent)
    {
        return load("Item {\n"
                    "    width: 600; height: 400\n"
                    "    property int presses: 0\n"
                    "    Rectangle { anchors.fill: parent; color: \""
                    + QByteArray(transparent ? "transparent" : "white")
                    + "\" }\n"
                      "    AppControl { objectName: \"before\"; x: 10; y: 10; width: 40; height: 20; text: \"前\" }\n"
                      "    Item { x: 150; y: 120; width: 300; height: 200\n"
                    + control + "\n    }\n}\n");
    }

private Q_SLOTS:
    void initTestCase()
    {
        QAccessible::setActive(true);
    }
    void init()
    {
        ViewTest::failOnQmlWarnings();
        ViewTest::resetAppearance();
        m_window = std::make_unique<QQuickWindow>();
        m_window->setColor(Qt::transparent);
        m_window->resize(600, 400);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }
    void cleanup()
    {
        m_root.reset();
        m_window.reset();
        ViewTest::resetAppearance();
    }

    void keysRingAndPressAction_data()
    {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("transparent");

        const QList<std::tuple<const char *, QByteArray, QString, int>> controls = {
            {"control", R"(AppControl { objectName: "control"; width: 90; height: 30; text: "开始"
                           onClicked: presses++ })",
             QStringLiteral("开始"), int(QAccessible::Button)},
            {"primary button", R"(PrimaryButton { objectName: "control"; text: "全部解析"; filled: true
                                  onClicked: presses++ })",
             QStringLiteral("全部解析"), int(QAccessible::Button)},
            {"push button", R"(PushButton { objectName: "control"; text: "确认交卷"; highlighted: true
                               onClicked: presses++ })",
             QStringLiteral("确认交卷"), int(QAccessible::Button)},
            {"text link", R"(TextButton { objectName: "control"; text: "《用户协议》"; Accessible.role: Accessible.Link
                             onClicked: presses++ })",
             QStringLiteral("《用户协议》"), int(QAccessible::Link)},
            {"capsule button", R"(HomeCapsuleButton { objectName: "control"; text: "练习历史"; symbol: "clock.arrow.circlepath"
                                  onClicked: presses++ })",
             QStringLiteral("练习历史"), int(QAccessible::Button)},
            {"switch", R"(HomeToggle { objectName: "control"; text: "快捷键无鼠标操作"
                          onToggled: presses++ })",
             QStringLiteral("快捷键无鼠标操作"), int(QAccessible::CheckBox)},
            {"answer circle", R"(AnswerStatusCircle { objectName: "control"; number: 5
                                 status: AnswerStatusCircleStyle.Correct; onClicked: presses++ })",
             QStringLiteral("5"), int(QAccessible::Button)},
        };
        for (const auto &[title, qml, name, role] : controls) {
            QTest::addRow("%s, normal look", title) << qml << name << role << false;
            QTest::addRow("%s, transparent look", title) << qml << name << role << true;
        }
    }
    void keysRingAndPressAction()
    {
        QFETCH(QByteArray, qml);
        QFETCH(QString, name);
        QFETCH(int, role);
        QFETCH(bool, transparent);

        TransparentInkPalette::setActive(transparent);
        QVERIFY(loadControl(qml, transparent));
        QQuickItem *before = item("before");
        QQuickItem *control = item("control");
        QVERIFY(control);
        QTRY_VERIFY(control->width() > 0);

        // Tab reaches it after the control before it; Shift+Tab goes back.
        key(Qt::Key_Tab);
        QTRY_VERIFY(before->hasActiveFocus());
        const QImage unfocused = m_window->grabWindow();
        key(Qt::Key_Tab);
        QTRY_VERIFY(control->hasActiveFocus());
        key(Qt::Key_Backtab);
        QTRY_VERIFY(before->hasActiveFocus());
        key(Qt::Key_Tab);
        QTRY_VERIFY(control->hasActiveFocus());

        // The ring shows around it.
        const QRect bounds = control->mapRectToScene(QRectF(0, 0, control->width(), control->height())).toAlignedRect();
        const QImage focused = m_window->grabWindow();
        const int perimeter = 2 * (bounds.width() + bounds.height());
        QVERIFY2(changedPixels(unfocused, focused, bounds.adjusted(-5, -5, 5, 5), bounds) > perimeter / 2,
                 "no focus ring shows around the focused control");

        // Space, Return and Enter press it; so does the press action.
        key(Qt::Key_Space);
        QCOMPARE(presses(), 1);
        key(Qt::Key_Return);
        QCOMPARE(presses(), 2);
        key(Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(presses(), 3);
        QAccessibleInterface *accessible = accessibleOf(control);
        QVERIFY(accessible);
        QCOMPARE(int(accessible->role()), role);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        QVERIFY(!accessible->state().disabled);
        pressThroughAccessibility(control);
        QCOMPARE(presses(), 4);
        // No action has a key binding: a screen reader speaks one after the
        // name as the control's shortcut ("return").
        for (const QString &action : accessible->actionInterface()->actionNames())
            QVERIFY2(accessible->actionInterface()->keyBindingsForAction(action).isEmpty(), qPrintable(action));

        // Back to the pointer: the ring goes, and the keys are no longer the
        // control's, which keeps the focus.
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, QPoint(590, 390));
        QTRY_VERIFY(!control->property("focusVisible").toBool());
        QVERIFY(control->hasActiveFocus());
        key(Qt::Key_Return);
        QCOMPARE(presses(), 4);

        // Disabled: said so, pressed by nothing, passed over by Tab.
        control->setEnabled(false);
        accessible = accessibleOf(control);
        QVERIFY(accessible->state().disabled);
        pressThroughAccessibility(control);
        QCOMPARE(presses(), 4);
        before->forceActiveFocus();
        key(Qt::Key_Tab);
        QVERIFY(!control->hasActiveFocus());
    }

    // The sliders and the colour wheel: Tab reaches them and the arrow keys
    // step them, as a screen reader's increase and decrease do.
    void arrowKeysStepSliders_data()
    {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<int>("upKey");
        QTest::addColumn<int>("downKey");
        // As a screen reader reads the value: the number, then the text,
        // after one step up; none for the wheel, which reads as a description.
        QTest::addColumn<double>("steppedValue");
        QTest::addColumn<QString>("steppedText");
        QTest::newRow("brightness slider") << QByteArray(R"(HeaderAppearanceSlider {
            objectName: "control"; width: 80; height: 24; value: 1.0
            onMoved: (v) => { presses++; value = v } })") << int(Qt::Key_Right) << int(Qt::Key_Left)
                                           << 105.0 << QStringLiteral("105%");
        QTest::newRow("ink intensity slider") << QByteArray(R"(InkIntensitySlider {
            objectName: "control"; width: 200; height: 24; intensity: 0.5
            onMoved: (v) => { presses++; intensity = v } })") << int(Qt::Key_Up) << int(Qt::Key_Down)
                                              << 55.0 << QStringLiteral("55%");
        QTest::newRow("colour wheel, saturation") << QByteArray(R"(HSVColorWheel {
            objectName: "control"; width: 190; height: 190; hue: 0.5; saturation: 0.5
            property real value: saturation
            onPicked: (h, s) => { presses++; hue = h; saturation = s } })") << int(Qt::Key_Up) << int(Qt::Key_Down)
                                                  << 0.0 << QString();
    }
    void arrowKeysStepSliders()
    {
        QFETCH(QByteArray, qml);
        QFETCH(int, upKey);
        QFETCH(int, downKey);
        QFETCH(double, steppedValue);
        QFETCH(QString, steppedText);
        QVERIFY(loadControl(qml, false));
        QQuickItem *control = item("control");
        const char *valueName = control->property("intensity").isValid() ? "intensity" : "value";
        const double start = control->property(valueName).toDouble();
        key(Qt::Key_Tab);
        key(Qt::Key_Tab);
        QTRY_VERIFY(control->hasActiveFocus());
        QVERIFY(control->property("focusVisible").toBool());
        // Arrows are its own while it shows the focus: the window leaves them.
        QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QVERIFY(FocusControl::takesKey(m_window->focusObject(), right));
        key(upKey);
        QCOMPARE(presses(), 1);
        QVERIFY(control->property(valueName).toDouble() > start);
        if (!steppedText.isEmpty()) {
            QAccessibleInterface *accessible = accessibleOf(control);
            QVERIFY(accessible->valueInterface());
            QCOMPARE(accessible->valueInterface()->currentValue().toDouble(), steppedValue);
            QCOMPARE(accessible->valueInterface()->minimumStepSize().toDouble(), 5.0);
            // A screen reader works a share out of the value and says it
            // beside it (and alone in its review): value / (maximum -
            // minimum), which must be the figure on screen, not a second one.
            const double minimum = accessible->valueInterface()->minimumValue().toDouble();
            const double maximum = accessible->valueInterface()->maximumValue().toDouble();
            QVERIFY(maximum > minimum);
            QCOMPARE(qRound(steppedValue / (maximum - minimum) * 100), qRound(steppedValue));
            QVERIFY(accessible->text(QAccessible::Description).isEmpty());
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
            QAccessibleAttributesInterface *attributes = accessible->attributesInterface();
            QVERIFY(attributes);
            const auto custom = attributes->attributeValue(QAccessible::Attribute::Custom).value<QHash<QString, QString>>();
            QCOMPARE(custom.value(QStringLiteral("valuetext")), steppedText);
#endif
        }
        key(downKey);
        key(downKey);
        QCOMPARE(presses(), 3);
        QVERIFY(control->property(valueName).toDouble() < start);
        QAccessibleInterface *accessible = accessibleOf(control);
        QVERIFY(!accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }

    // A control and a text in the panel's zoomed content: the tree reports
    // each where it is drawn, within what holds it, and a screen reader's
    // question "what is at this point" at its centre finds it. Each has on
    // its left a neighbour painted after it, whose place reported unscaled
    // (zoomed out) would cover it.
    void placesFollowTheZoom_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QString>("name");
        for (const double zoom : {0.5, 1.5}) {
            for (const char *name : {"control", "text"})
                QTest::addRow("%s at %d%%", name, int(zoom * 100)) << zoom << QString::fromLatin1(name);
        }
    }
    void placesFollowTheZoom()
    {
        QFETCH(double, zoom);
        QFETCH(QString, name);
        const QSizeF contentSize(320, 70);
        auto host = std::make_unique<ScaledContentItem>(m_window->contentItem());
        host->setPosition({30, 20});
        host->setSize(contentSize * zoom);
        QQuickItem *content = createModuleItem(m_engine, R"(Rectangle {
            color: "white"
            AppText { objectName: "text"; x: 210; y: 20; width: 100; height: 30; text: "第一章" }
            AppControl { objectName: "control"; x: 110; y: 20; width: 100; height: 30; text: "开始" }
            AppControl { objectName: "left"; x: 10; y: 20; width: 100; height: 30; text: "目录" }
        })", "ZoomedPlaces.qml");
        QVERIFY(content);
        content->setParent(host.get());
        host->setContent(content);
        host->setContentScale(zoom);
        m_root = std::move(host);
        QQuickItem *shown = findItem(content, name);
        QVERIFY(shown);
        QCOMPARE(shown->size(), QSizeF(100, 30));

        const auto onScreen = [this](const QQuickItem *item) {
            const QRectF scene = item->mapRectToScene(QRectF(QPointF(0, 0), item->size()));
            return QRectF(m_window->mapToGlobal(scene.topLeft()), scene.size());
        };
        QAccessibleInterface *accessible = accessibleOf(shown);
        QVERIFY(accessible);
        const QRect reported = accessible->rect();
        const QRectF drawn = onScreen(shown);
        const QString seen = QDebug::toString(reported) + QStringLiteral(" drawn at ") + QDebug::toString(drawn);
        QVERIFY2(std::abs(reported.width() - 100 * zoom) <= 1 && std::abs(reported.height() - 30 * zoom) <= 1,
                 qPrintable(seen));
        QVERIFY2(std::abs(reported.x() - drawn.x()) <= 1 && std::abs(reported.y() - drawn.y()) <= 1, qPrintable(seen));
        QVERIFY2(onScreen(content).adjusted(-1, -1, 1, 1).contains(QRectF(reported)), qPrintable(seen));

        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(m_window.get());
        QVERIFY(window);
        const QPoint centre = drawn.center().toPoint();
        QAccessibleInterface *found = window->childAt(centre.x(), centre.y());
        QVERIFY2(found == accessible, qPrintable(found ? found->text(QAccessible::Name) : QStringLiteral("nothing")));
    }

    // A pull-down menu's item: a screen reader's press chooses it and closes
    // the menu, as a click does.
    void menuItemPressChoosesIt()
    {
        QVERIFY(load(R"(Item {
            width: 600; height: 400
            property string chosen
            PlainMenu {
                id: menu
                objectName: "menu"
                PlainMenuItem { objectName: "first"; text: "5 道"; onTriggered: chosen = text }
                PlainMenuItem { objectName: "second"; text: "10 道"; onTriggered: chosen = text }
            }
        })"));
        QObject *menu = m_root->findChild<QObject *>(QStringLiteral("menu"));
        QMetaObject::invokeMethod(menu, "open");
        QTRY_VERIFY(menu->property("opened").toBool());
        auto *second = m_root->findChild<QQuickItem *>(QStringLiteral("second"));
        QVERIFY(second);
        QAccessibleInterface *accessible = accessibleOf(second);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("10 道"));
        pressThroughAccessibility(second);
        QCOMPARE(m_root->property("chosen").toString(), QStringLiteral("10 道"));
        QTRY_VERIFY(!menu->property("visible").toBool());
    }

    // A row a list makes later (here, one inserted) is reached by Tab where
    // it stands, not after the rows the list had made before it.
    void tabFollowsRowsAsTheyStand()
    {
        QVERIFY(load(R"(Item {
            width: 600; height: 400
            ListModel { id: rows
                ListElement { name: "一" } ListElement { name: "三" } }
            function addMiddle() { rows.insert(1, { name: "二" }) }
            ListView {
                width: 200; height: 300
                model: rows
                delegate: AppControl {
                    id: row
                    objectName: "row" + name
                    width: 200; height: 30; text: name
                    Component.onCompleted: FocusChain.placeInReadingOrder(row)
                    onYChanged: FocusChain.placeInReadingOrder(row)
                }
            }
        })"));
        QMetaObject::invokeMethod(m_root.get(), "addMiddle");
        const auto row = [this](const QString &name) { return findItem(m_root.get(), name); };
        QTRY_VERIFY(row(QStringLiteral("row二")));
        QTRY_VERIFY(row(QStringLiteral("row二"))->y() > row(QStringLiteral("row一"))->y());
        const QStringList order = {QStringLiteral("row一"), QStringLiteral("row二"), QStringLiteral("row三")};
        for (const QString &name : order) {
            key(Qt::Key_Tab);
            QTRY_VERIFY2(row(name)->hasActiveFocus(), qPrintable(name));
        }
    }

    // A row that moves is put in order with its siblings as they stand, also
    // beside an item that never places itself (a list's header, made after
    // the rows and drawn above them): counted among the rows, it put the
    // moved row after the one below it.
    void tabFollowsRowsBesideItemsThatStayPut()
    {
        QVERIFY(load(R"(Item {
            width: 600; height: 400
            function moveMiddle() { middle.y = 62 }
            Item {
                width: 200; height: 300
                AppControl { id: top; objectName: "row一"; y: 40; width: 200; height: 20; text: "一"
                             onYChanged: FocusChain.placeInReadingOrder(top) }
                AppControl { id: middle; objectName: "row二"; y: 60; width: 200; height: 20; text: "二"
                             onYChanged: FocusChain.placeInReadingOrder(middle) }
                AppControl { id: bottom; objectName: "row三"; y: 90; width: 200; height: 20; text: "三"
                             onYChanged: FocusChain.placeInReadingOrder(bottom) }
                Item { objectName: "header"; y: 0; width: 200; height: 30 }
            }
        })"));
        QMetaObject::invokeMethod(m_root.get(), "moveMiddle");
        for (const char *name : {"row一", "row二", "row三"}) {
            key(Qt::Key_Tab);
            QTRY_VERIFY2(findItem(m_root.get(), QString::fromUtf8(name))->hasActiveFocus(), name);
        }
    }

    // A pull-down menu chosen from by keys gives the focus back to its button.
    void menuGivesTheFocusBack()
    {
        QVERIFY(load(R"(Item {
            width: 600; height: 400
            property string chosen
            AppControl {
                objectName: "opener"; width: 80; height: 30; text: "5 道"
                onClicked: menu.open()
                PlainMenu {
                    id: menu
                    y: parent.height
                    PlainMenuItem { text: "5 道"; onTriggered: chosen = text }
                    PlainMenuItem { text: "10 道"; onTriggered: chosen = text }
                }
            }
        })"));
        QQuickItem *opener = item("opener");
        key(Qt::Key_Tab);
        QTRY_VERIFY(opener->hasActiveFocus());
        key(Qt::Key_Return);
        QTRY_VERIFY(!opener->hasActiveFocus());
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        QTRY_COMPARE(m_root->property("chosen").toString(), QStringLiteral("10 道"));
        QTRY_VERIFY(opener->hasActiveFocus());
        QVERIFY(opener->property("focusVisible").toBool());
    }

    // A card takes the focus as it opens, keeps Tab among its own controls,
    // closes on Escape as a click beside it does and gives the focus back.
    void cardHoldsTheKeyboard()
    {
        QVERIFY(load(R"(Item {
            width: 600; height: 400
            property bool shown: false
            property int dismissals: 0
            AppControl { objectName: "opener"; width: 60; height: 30; text: "打开"; onClicked: shown = true }
            AppControl { objectName: "behind"; y: 40; width: 60; height: 30; text: "后面" }
            AppModal {
                objectName: "modal"
                isPresented: shown
                onDismissed: { dismissals++; shown = false }
                card: Component {
                    Item {
                        width: 200; height: 100
                        AppControl { objectName: "one"; width: 60; height: 30; text: "一" }
                        AppControl { objectName: "two"; x: 100; width: 60; height: 30; text: "二" }
                    }
                }
            }
        })"));
        QQuickItem *opener = item("opener");
        key(Qt::Key_Tab);
        QTRY_VERIFY(opener->hasActiveFocus());
        key(Qt::Key_Return);
        QVERIFY(m_root->property("shown").toBool());
        QQuickItem *one = item("one");
        QQuickItem *two = item("two");
        QVERIFY(one && two);
        QQuickItem *card = item("modalCard");
        QTRY_VERIFY(card->hasActiveFocus());
        QVERIFY(!opener->hasActiveFocus());
        const QList<QQuickItem *> order = {one, two, one};
        for (QQuickItem *expected : order) {
            key(Qt::Key_Tab);
            QTRY_VERIFY2(expected->hasActiveFocus(), qPrintable(QDebug::toString(m_window->activeFocusItem())));
        }
        key(Qt::Key_Backtab);
        QTRY_VERIFY(two->hasActiveFocus());
        key(Qt::Key_Escape);
        QCOMPARE(m_root->property("dismissals").toInt(), 1);
        QVERIFY(!m_root->property("shown").toBool());
        QTRY_VERIFY(opener->hasActiveFocus());
    }
};

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
