/*
 * Filters accessibility updates on their way out. install() puts forward() in front of whatever
 * update handler existed. forward() drops events that isBuildNoise() flags and passes the rest to
 * that handler, or straight to the platform's bridge when there was none.
 */
#include "ScreenReaderEvents.h"

#include <QAccessible>
#include <QQuickItem>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <QtQuick/private/qquickitem_p.h>

namespace ScreenReaderEvents {

namespace {

QAccessible::UpdateHandler previousHandler = nullptr;

void forward(QAccessibleEvent *event)
{
    if (isBuildNoise(*event))
        return;
    if (previousHandler) {
        previousHandler(event);
        return;
    }
    if (QPlatformIntegration *integration = QGuiApplicationPrivate::platformIntegration()) {
        if (QPlatformAccessibility *bridge = integration->accessibility())
            bridge->notifyAccessibilityUpdate(event);
    }
}

} // namespace

bool isBuildNoise(const QAccessibleEvent &event)
{
    if (event.type() != QAccessible::NameChanged && event.type() != QAccessible::DescriptionChanged)
        return false;
    auto *item = qobject_cast<QQuickItem *>(event.object());
    // Only name and description changes of a Qt Quick item that is not yet complete count; any
    // other object or event passes.
    return item && !QQuickItemPrivate::get(item)->componentComplete;
}

void install()
{
    // The guard keeps a second call from chaining forward() onto itself.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    previousHandler = QAccessible::installUpdateHandler(forward);
}

} // namespace ScreenReaderEvents
