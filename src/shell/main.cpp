#include "platform/UserDefaults.h"
#include "shell/AppDelegate.h"
#include "shell/ProgramStart.h"
#include "shell/SingleInstance.h"
#include "windowing/DesktopIdentity.h"
#include "windowing/ShutdownSignals.h"

#include <QApplication>
#include <QMessageBox>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>
#include <memory>

// The views' QML module is linked in statically.
Q_IMPORT_QML_PLUGIN(VuzoPlugin)

namespace {

// Global placement, the global pointer and global keys work on X11 only. In a
// Wayland session with XWayland at hand, run there unless the user chose.
void preferX11()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

// A launched copy ends without a panel only when another copy holds on and
// does not answer: the user, who may have started it from a menu with no
// terminal to read, is told so in a dialog.
void tellRunningCopyDoesNotAnswer()
{
    const QString message = QStringLiteral("澜舟题阁已在运行，但没有响应。请稍后再打开，或先结束正在运行的澜舟题阁。");
    std::fputs((message + QLatin1Char('\n')).toUtf8().constData(), stderr);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("澜舟题阁"), message);
    box.addButton(QStringLiteral("好"), QMessageBox::AcceptRole);
    box.exec();
}

// The two process-wide objects of the run.
QApplication *sharedApplication = nullptr;
std::unique_ptr<AppDelegate> sharedDelegate;

} // namespace

int main(int argc, char *argv[])
{
    preferX11();
    ProgramStart::beforeApplication();
    QApplication application(argc, argv);
    sharedApplication = &application;
    DesktopIdentity::apply();
    QApplication::setQuitOnLastWindowClosed(false);

    // A second launch on the same settings shows the running copy's panel
    // and ends, as launching a running program does on other desktops.
    SingleInstance instance(UserDefaults::standard().filePath());
    switch (instance.claim()) {
    case SingleInstance::Outcome::primary:
        break;
    case SingleInstance::Outcome::handedOver:
        return 0;
    case SingleInstance::Outcome::failed:
        tellRunningCopyDoesNotAnswer();
        return 1;
    }

    // Only the copy that stays pays for asking the graphics.
    ProgramStart::afterApplication();
    sharedDelegate = std::make_unique<AppDelegate>();
    QObject::connect(&instance, &SingleInstance::activationRequested, sharedDelegate.get(),
                     &AppDelegate::showMainWindow);
    // The desktop's quit request, the quit entry and a termination signal all
    // end the event loop; the orderly shutdown runs once, before it returns.
    // Once the settings are saved and the hot key let go, the lock and the
    // socket go too, before the slow tear-down: a launch meanwhile takes over.
    QObject::connect(&application, &QCoreApplication::aboutToQuit, sharedDelegate.get(), [&instance] {
        sharedDelegate->applicationWillTerminate();
        instance.release();
    });
    ShutdownSignals terminationSignals;
    QObject::connect(&terminationSignals, &ShutdownSignals::terminationRequested, &application, &QCoreApplication::quit);

    sharedDelegate->applicationDidFinishLaunching();
    const int status = QApplication::exec();
    sharedDelegate.reset();
    sharedApplication = nullptr;
    return status;
}
