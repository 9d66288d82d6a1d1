// The controls of the design system as a keyboard and a screen-reader user
// meet them: Tab reaches each in order, its focus ring shows in both looks,
// Space and Return press it, the accessibility tree names it and its press
// action does what a click does, and a disabled one says so and does nothing.
#include "ViewTestSupport.h"

#include "app/TransparentInkPalette.h"
#include "views/FocusControl.h"

#include <QAccessible>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(VuzoPlugin)

namespace {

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
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\nimport Vuzo\n" + qml, QUrl(QStringLiteral("qrc:/Vuzo/ControlTest.qml")));
        auto *item = qobject_cast<QQuickItem *>(component.create());
        if (!item) {
            qWarning() << component.errors();
            return nullptr;
        }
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
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/Vuzo/")));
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
};

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
