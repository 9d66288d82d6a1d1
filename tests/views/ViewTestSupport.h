#pragma once

#include "app/TransparentAppearanceScale.h"
#include "app/TransparentInkPalette.h"
#include "views/AppModelSingleton.h"

#include "SceneSettling.h"

#include <QDebug>
#include <QObject>
#include <QQuickItem>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QString>
#include <QTest>
#include <QUrl>
#include <QVariant>

// Shared by the view tests: warnings from our own QML made failures, the
// app-wide look put back to its default, the visual tree searched by object
// name, and the root view shown for a model.
namespace ViewTest {

// A warning from our own QML (a TypeError, a ReferenceError, a binding loop,
// a failed assignment: tests/support/qml-warning-pattern.txt) is a fault the
// user meets, so it fails the test function during which it is printed. Qt
// Test forgets the pattern after each function and each data row: every test
// that loads QML calls this from init(), and from initTestCase() when that
// loads QML too.
inline void failOnQmlWarnings()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(VUZO_QML_WARNING_PATTERN)));
}

// Normal look, default ink at full intensity, unscaled.
inline void resetAppearance()
{
    TransparentInkPalette::setActive(false);
    TransparentInkPalette::setCurrentHex(QStringLiteral("#212636"));
    TransparentInkPalette::setCurrentIntensity(1.0);
    TransparentAppearanceScale::setCurrentValue(1.0);
}

// Builds a QML snippet (QtQuick and the module imported) as if it were the
// module's file `file`; null, with the errors warned, when it does not build.
inline QQuickItem *createModuleItem(QQmlEngine &engine, const QByteArray &qml, const char *file)
{
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Vuzo\n" + qml, QUrl(QStringLiteral("qrc:/Vuzo/") + QLatin1String(file)));
    auto *item = qobject_cast<QQuickItem *>(component.create());
    if (!item)
        qWarning() << component.errors();
    return item;
}

// Searches the visual tree: items made by repeaters are not QObject children.
inline QQuickItem *findItem(QQuickItem *from, const QString &name)
{
    if (from->objectName() == name)
        return from;
    for (QQuickItem *child : from->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// The named item below root; warns when there is none.
inline QQuickItem *namedItem(QQuickItem *root, const char *name)
{
    QQuickItem *found = findItem(root, QString::fromLatin1(name));
    if (!found)
        qWarning("no item named %s", name);
    return found;
}

// The item's centre in scene coordinates, where a click lands.
inline QPoint centreOf(const QQuickItem *target)
{
    return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
}

// Waits until every shown window has drawn a frame with no fade or eased
// move running, and records a failure when none came.
inline void settle()
{
    QVERIFY2(SceneSettling::waitForStillScene(), "the scene did not come to rest");
}

// Loads the root view for the model into a transparent 640×720 view, shows
// it and waits until it is exposed. Empty on success, else what went wrong.
[[nodiscard]] inline QString showRootView(QQuickView &view, AppModel *model)
{
    view.setColor(Qt::transparent);
    AppModelSingleton::install(view.engine(), model);
    view.setSource(QUrl(QStringLiteral("qrc:/Vuzo/RootView.qml")));
    if (view.status() != QQuickView::Ready)
        return QDebug::toString(view.errors());
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(640, 720);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return QStringLiteral("the view was not exposed");
    return QString();
}

// The text item of the tool tip the window shows now (a popup on its
// overlay), or nullptr while it shows none.
inline QQuickItem *shownToolTipText(QQuickWindow *window)
{
    QList<QQuickItem *> pending{window->contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem *next = pending.takeFirst();
        if (!next->isVisible())
            continue;
        if (next->inherits("QQuickPopupItem") && next->parentItem() && next->parentItem()->inherits("QQuickOverlay")) {
            const QVariant tip = next->property("contentItem");
            if (auto *text = tip.value<QQuickItem *>(); text && text->inherits("QQuickText"))
                return text;
        }
        pending.append(next->childItems());
    }
    return nullptr;
}

// The words of the tool tip the window shows now; empty while it shows none.
inline QString shownToolTip(QQuickWindow *window)
{
    const QQuickItem *tip = shownToolTipText(window);
    return tip ? tip->property("text").toString() : QString();
}

} // namespace ViewTest
