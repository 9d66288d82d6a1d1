// Linked only into the end-to-end copy of the program. When
// VUZO_E2E_MESSAGE_LOG names a file, writes a line to it for each message the
// program hands a screen reader, as it hands it over: an announcement (Qt 6.8
// on), or a notification coming into view (before). A notice stays two
// seconds; a test that looks at the tree only now and then, on a busy
// machine, can miss it there, but not here.

#include <QAccessible>
#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

QFile *messageLog = nullptr;
QAccessible::UpdateHandler previousHandler = nullptr;

QString messageOf(QAccessibleEvent *event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (event->type() == QAccessible::Announcement)
        return static_cast<QAccessibleAnnouncementEvent *>(event)->message();
#endif
    if (event->type() == QAccessible::ObjectShow) {
        QAccessibleInterface *shown = event->accessibleInterface();
        if (shown && shown->role() == QAccessible::Notification)
            return shown->text(QAccessible::Name);
    }
    return {};
}

// Logs, then hands the event on where Qt would have: an update handler
// takes the place of the platform's bridge.
void handleUpdate(QAccessibleEvent *event)
{
    const QString message = messageOf(event);
    if (!message.isEmpty() && messageLog)
        messageLog->write(message.simplified().toUtf8() + '\n');
    if (previousHandler) {
        previousHandler(event);
        return;
    }
    if (QPlatformIntegration *integration = QGuiApplicationPrivate::platformIntegration()) {
        if (QPlatformAccessibility *accessibility = integration->accessibility())
            accessibility->notifyAccessibilityUpdate(event);
    }
}

void startMessageProbe()
{
    const QString path = qEnvironmentVariable("VUZO_E2E_MESSAGE_LOG");
    if (path.isEmpty())
        return;
    QTimer::singleShot(0, [path] {
        messageLog = new QFile(path, QCoreApplication::instance());
        if (!messageLog->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
            qWarning("vuzo-e2e: cannot write the message log %s", qPrintable(path));
            return;
        }
        previousHandler = QAccessible::installUpdateHandler(handleUpdate);
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startMessageProbe)
