#include "ScreenReaderHidden.h"

#include <QAccessible>
#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qquickitem_p.h>

namespace {

// A leaf that is not shown: its parent lists it, and a screen reader goes
// no further.
class HiddenAccessible : public QAccessibleQuickItem
{
public:
    using QAccessibleQuickItem::QAccessibleQuickItem;

    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::NoRole; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = true;
        state.offscreen = true;
        return state;
    }
    QStringList actionNames() const override { return {}; }
};

QAccessibleInterface *hiddenFactory(const QString &, QObject *object)
{
    if (auto *item = qobject_cast<ScreenReaderHidden *>(object))
        return new HiddenAccessible(item);
    return nullptr;
}

// Installed as the program starts, after Qt Quick's factory: asked before it.
void installHiddenFactory()
{
    QAccessible::installFactory(hiddenFactory);
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(installHiddenFactory)

ScreenReaderHidden::ScreenReaderHidden(QQuickItem *parent)
    : QQuickItem(parent)
{
    // Listed by its parent (as a hidden leaf) instead of being passed over
    // for its children, as an item that is no accessible of its own is.
    QQuickItemPrivate::get(this)->isAccessible = m_hidden;
}

void ScreenReaderHidden::setHidden(bool hidden)
{
    if (m_hidden == hidden)
        return;
    m_hidden = hidden;
    // The node above lists this leaf, or what it holds, when next asked. No
    // event says so: Qt's children-changed signal for a reorder has a form
    // AT-SPI refuses, and a screen reader asks afresh as it reads.
    QQuickItemPrivate::get(this)->isAccessible = hidden;
    Q_EMIT hiddenChanged();
}
