#include "ScreenReaderHidden.h"

#include "DrawnScreenRect.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/private/qspiaccessiblebridge_p.h>
#include <QtGui/qpa/qplatformintegration.h>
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

    // What it holds, whether it lists it now or not.
    [[nodiscard]] QList<QAccessibleInterface *> held() const
    {
        QList<QAccessibleInterface *> children;
        const int count = QAccessibleQuickItem::childCount();
        for (int i = 0; i < count; ++i) {
            if (QAccessibleInterface *child = QAccessibleQuickItem::child(i))
                children.append(child);
        }
        return children;
    }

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

// The platform's bridge to the accessibility bus, when the program is on it.
QSpiAccessibleBridge *busBridge()
{
    QPlatformIntegration *integration = QGuiApplicationPrivate::platformIntegration();
    return integration ? dynamic_cast<QSpiAccessibleBridge *>(integration->accessibility()) : nullptr;
}

// An object's reference on the bus, as the bridge gives it: its bus name and
// its path.
QDBusArgument objectReference(const QDBusConnection &bus, const QString &path)
{
    QDBusArgument reference;
    reference.beginStructure();
    reference << bus.baseService() << QDBusObjectPath(path);
    reference.endStructure();
    return reference;
}

// The "visible" state of an object changed. Qt's bridge tells of "showing"
// only (an item shown or hidden), and a client keeps the visible state it
// first read; a screen reader reads only what is both. Sent on the bridge's
// own connection, in the form the bridge sends its other states, so the
// client takes it as the program's.
void tellVisible(QAccessibleInterface *object, bool visible)
{
    QSpiAccessibleBridge *bridge = busBridge();
    if (!bridge)
        return;
    const QDBusConnection bus = bridge->dBusConnection();
    if (!bus.isConnected())
        return;
    const QString path = QStringLiteral("/org/a11y/atspi/accessible/") + QString::number(QAccessible::uniqueId(object));
    QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.a11y.atspi.Event.Object"),
                                                     QStringLiteral("StateChanged"));
    signal << QStringLiteral("visible") << int(visible) << 0
           << QVariant::fromValue(QDBusVariant(QVariant::fromValue(objectReference(bus, path))))
           << QVariant::fromValue(objectReference(bus, QStringLiteral("/org/a11y/atspi/accessible/root")));
    bus.send(signal);
}

void post(QAccessibleInterface *object, QAccessible::Event type)
{
    QAccessibleEvent event(object, type);
    QAccessible::updateAccessibility(&event);
}

// What a holder shows may have been heard of while it was not drawn (a page
// two places ahead is hidden): a client keeps it as not visible, which Qt
// never corrects. Each object below that shows now says so.
void tellShown(QAccessibleInterface *node)
{
    if (node->state().invisible)
        return;
    post(node, QAccessible::ObjectShow);
    tellVisible(node, true);
    for (int i = 0, count = node->childCount(); i < count; ++i) {
        if (QAccessibleInterface *child = node->child(i))
            tellShown(child);
    }
}

// What holds a holder often shows and hides with it by its opacity (a page
// of the pager, a material's view), which Qt tells nobody of: a screen
// reader that read such an ancestor while it was see-through keeps it as
// not shown, and passes over all it holds. Each ancestor up to the window
// tells the state it has now.
void tellAncestors(QAccessibleInterface *holder)
{
    for (QAccessibleInterface *node = holder->parent(); node && node->role() != QAccessible::Window
         && node->role() != QAccessible::Application;
         node = node->parent()) {
        const bool shown = !node->state().invisible;
        post(node, shown ? QAccessible::ObjectShow : QAccessible::ObjectHide);
        tellVisible(node, shown);
    }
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
    // A screen reader keeps what it first heard of the holder: shown or not,
    // and with what under it. Only one that may have heard of it is told,
    // and only when someone listens at all.
    const bool tell = QAccessible::isActive() && isComponentComplete() && window();
    auto *holder = tell ? dynamic_cast<HolderAccessible *>(QAccessible::queryAccessibleInterface(this)) : nullptr;
    if (holder && hidden) {
        // What it held goes out of the tree with it, each by its reference.
        for (QAccessibleInterface *child : holder->held())
            post(child, QAccessible::ObjectDestroyed);
    }
    m_hidden = hidden;
    if (holder) {
        post(holder, hidden ? QAccessible::ObjectHide : QAccessible::ObjectShow);
        tellVisible(holder, !hidden);
        if (!hidden) {
            for (QAccessibleInterface *child : holder->held()) {
                post(child, QAccessible::ObjectCreated);
                tellShown(child);
            }
        }
        // Once the change that hid or showed the holder has run its course:
        // its ancestors' opacities follow in the same turn.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (auto *self = QAccessible::isActive() && window()
                        ? QAccessible::queryAccessibleInterface(this)
                        : nullptr)
                    tellAncestors(self);
            },
            Qt::QueuedConnection);
    }
    Q_EMIT hiddenChanged();
}

void ScreenReaderHidden::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change != ItemSceneChange || !value.window || !QAccessible::isActive())
        return;
    // Qt tells of an item as it is made, before it has its parent in the
    // tree or a place on the screen, and a client keeps what it first heard:
    // once the holder's place is settled, it is told again.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (QAccessible::isActive() && window()) {
                if (QAccessibleInterface *self = QAccessible::queryAccessibleInterface(this); self && self->parent())
                    post(self, QAccessible::ObjectCreated);
            }
        },
        Qt::QueuedConnection);
}
