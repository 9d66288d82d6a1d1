#include "DrawnScreenRect.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qquickitem_p.h>
#include <QtQuick/private/qquicktext_p.h>

#include <cmath>

QRect drawnScreenRect(const QQuickItem *item)
{
    const QQuickWindow *window = item ? item->window() : nullptr;
    if (!window)
        return {};
    // Not drawn, an item still has a place: a client learns an object's
    // interfaces once, as it first meets it, and the bridge offers the one
    // that gives a place only to an object that has one then, so what is
    // laid out hidden would never be on screen for it once shown. It is one
    // point where the item lies, which no drawn object shares: a screen
    // reader that matches objects by their place takes it for none of them.
    if (!item->isVisible() || qFuzzyIsNull(item->opacity()))
        return {window->mapToGlobal(item->mapToScene(QPointF(0, 0))).toPoint(), QSize(1, 1)};
    QSizeF size = item->size();
    if (size.isEmpty()) {
        size = {item->implicitWidth(), item->implicitHeight()};
        if (size.isEmpty() && item->parentItem())
            size = item->parentItem()->size();
    }
    const QRectF scene = item->mapRectToScene(QRectF(QPointF(0, 0), size));
    const QPointF topLeft = window->mapToGlobal(scene.topLeft());
    // Each edge to its nearest pixel, so that the size stays the drawn one.
    const int left = int(std::lround(topLeft.x()));
    const int top = int(std::lround(topLeft.y()));
    const int right = int(std::lround(topLeft.x() + scene.width()));
    const int bottom = int(std::lround(topLeft.y() + scene.height()));
    return {left, top, right - left, bottom - top};
}

namespace {

// A text (AppText) as Qt Quick gives it to the tree, at the place it is
// drawn. It lives here, beside the place it reports, so that it is linked
// into every program whose controls report theirs.
class TextAccessible : public QAccessibleQuickItem
{
public:
    using QAccessibleQuickItem::QAccessibleQuickItem;

    QRect rect() const override { return drawnScreenRect(item()); }
};

QAccessibleInterface *textAccessibleFactory(const QString &, QObject *object)
{
    auto *text = qobject_cast<QQuickText *>(object);
    // Qt Quick leaves out a text nothing made accessible; so does this one.
    if (!text || !QQuickItemPrivate::get(text)->isAccessible)
        return nullptr;
    return new TextAccessible(text);
}

// Installed as the program starts, after Qt Quick's factory: asked before it.
void installTextAccessibleFactory()
{
    QAccessible::installFactory(textAccessibleFactory);
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(installTextAccessibleFactory)
