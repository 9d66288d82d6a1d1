#include "ScreenReaderHidden.h"

#include "DrawnScreenRect.h"

#include <QAccessible>
#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qquickitem_p.h>

namespace {

// The holder is a node of its own in the tree, hidden or not, with the same
// role throughout: a plain grouping with no name, which a screen reader
// passes over as it reads. Hidden, it is a leaf that is not shown. What
// lies below it is made while it may be hidden (a page laid out ahead), and
// the bridge's clients keep the parent they first heard of for each
// object: that parent must still be there, and still lead up to the
// window, once the holder shows what it holds.
class HolderAccessible : public QAccessibleQuickItem
{
public:
    explicit HolderAccessible(ScreenReaderHidden *holder)
        : QAccessibleQuickItem(holder)
    {
    }

    [[nodiscard]] bool hidden() const { return static_cast<ScreenReaderHidden *>(item())->hidden(); }

    QAccessible::Role role() const override { return QAccessible::Grouping; }
    QString text(QAccessible::Text) const override { return {}; }
    QRect rect() const override { return drawnScreenRect(item()); }
    QStringList actionNames() const override { return {}; }

    int childCount() const override { return hidden() ? 0 : QAccessibleQuickItem::childCount(); }
    QAccessibleInterface *child(int index) const override
    {
        return hidden() ? nullptr : QAccessibleQuickItem::child(index);
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        return hidden() ? nullptr : QAccessibleQuickItem::childAt(x, y);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return hidden() ? -1 : QAccessibleQuickItem::indexOfChild(child);
    }
    QAccessible::State state() const override
    {
        if (!hidden())
            return QAccessibleQuickItem::state();
        QAccessible::State state;
        state.invisible = true;
        state.offscreen = true;
        return state;
    }
};

QAccessibleInterface *holderFactory(const QString &, QObject *object)
{
    if (auto *item = qobject_cast<ScreenReaderHidden *>(object))
        return new HolderAccessible(item);
    return nullptr;
}

// Installed as the program starts, after Qt Quick's factory: asked before it.
void installHolderFactory()
{
    QAccessible::installFactory(holderFactory);
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(installHolderFactory)

ScreenReaderHidden::ScreenReaderHidden(QQuickItem *parent)
    : QQuickItem(parent)
{
    // Listed by its parent, hidden or not, instead of being passed over for
    // its children as an item that is no accessible of its own is.
    QQuickItemPrivate::get(this)->isAccessible = true;
}

void ScreenReaderHidden::setHidden(bool hidden)
{
    if (m_hidden == hidden)
        return;
    m_hidden = hidden;
    // The holder lists what it holds, or nothing, when next asked. No event
    // says so: Qt's children-changed signal for a reorder has a form AT-SPI
    // refuses, and a screen reader asks afresh as it reads.
    Q_EMIT hiddenChanged();
}
