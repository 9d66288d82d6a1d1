#include "WebViewNest.h"

#include <QMetaProperty>
#include <QQmlEngine>
#include <QTimer>
#include <QtCore/private/qobject_p.h>

namespace {

// The outermost item of the view tree that the engine of `item` built: the
// view its owner destroys before that engine.
QQuickItem *treeTopOf(QQuickItem *item)
{
    QQmlEngine *engine = qmlEngine(item);
    QQuickItem *top = nullptr;
    for (QQuickItem *at = item; at; at = at->parentItem()) {
        if (qmlEngine(at) == engine)
            top = at;
    }
    return top;
}

// Lets the view's page bridge (its web channel) go; false when the view
// has no such property or would not take it.
bool letBridgeGo(QObject *view)
{
    const QMetaObject *type = view->metaObject();
    const int index = type->indexOfProperty("webChannel");
    if (index < 0)
        return false;
    const QMetaProperty property = type->property(index);
    if (!(property.metaType().flags() & QMetaType::PointerToQObject))
        return false;
    QObject *none = nullptr;
    return property.write(view, QVariant(property.metaType(), &none));
}

// Whether the object is already on its way out (the whole view tree going).
bool going(QObject *object)
{
    const QObjectPrivate *d = QObjectPrivate::get(object);
    return d->wasDeleted || d->isDeletingChildren;
}

} // namespace

WebViewNest::WebViewNest(QQuickItem *parent)
    : ScreenReaderHidden(parent)
{
}

WebViewNest::~WebViewNest()
{
    // When the whole tree goes, its views go with it at once, as its
    // window does.
    QObject *keeper = m_treeTop && !going(m_treeTop) ? m_treeTop.data() : nullptr;
    const auto views = childItems();
    for (QQuickItem *view : views) {
        if (!keeper) {
            delete view;
            continue;
        }
        // Its page's bridge goes with the nest's owner, before the view: the
        // view lets it go first, or the engine would later reach a bridge
        // that is gone. A view that cannot goes at once, as it always did.
        if (!letBridgeGo(view)) {
            delete view;
            continue;
        }
        // Hidden, the engine draws no more frames into it; out of the view
        // tree, nothing of the page that is going reaches it.
        view->setVisible(false);
        view->setParentItem(nullptr);
        view->setParent(keeper);
        // A navigation under way would ask a view being torn down.
        QMetaObject::invokeMethod(view, "stop");
        QTimer::singleShot(graceMs, keeper, [kept = QPointer<QQuickItem>(view)] { delete kept.data(); });
    }
}

void WebViewNest::itemChange(ItemChange change, const ItemChangeData &value)
{
    // Where the view is shown decides who keeps it for its grace; found
    // here, as it is still known: by the time the nest goes, it has been
    // taken out of the tree.
    if (change == ItemSceneChange && value.window)
        m_treeTop = treeTopOf(this);
    ScreenReaderHidden::itemChange(change, value);
}
