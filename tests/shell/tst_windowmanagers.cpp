// The panel under each kind of X11 desktop: the bare server, or a window
// manager that this test starts itself (VUZO_TEST_WINDOW_MANAGER=openbox or
// icewm). Each configures, places and maps a window in its own way; what the
// user does must come out the same under all of them. Driven from outside
// with xdotool, as a user would.
#include "X11ShellSupport.h"
#include "ViewTestSupport.h"
#include "platform/UserDefaults.h"
#include "windowing/HoverVisibilityController.h"
#include "windowing/MainPanelController.h"
#include "windowing/WindowGeometryManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QtQml/qqmlextensionplugin.h>
#include <csignal>
#include <sys/types.h>

// The views' QML module, as the program links it.
Q_IMPORT_QML_PLUGIN(VuzoPlugin)

using namespace X11ShellSupport;

namespace {

enum class Act { hotKey, statusMenu, autoHide };

// The root window names a running window manager's check window.
bool windowManagerIsRunning()
{
    OtherClient client;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(client.connection)).data->root;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        client.connection,
        xcb_get_property(client.connection, 0, root, internAtom(client.connection, "_NET_SUPPORTING_WM_CHECK"),
                         XCB_ATOM_WINDOW, 0, 1),
        nullptr);
    const bool running = reply && xcb_get_property_value_length(reply) == 4;
    std::free(reply);
    return running;
}

// The panel is on screen as the X server has it, not only as Qt asked.
bool onScreen(PanelWindow *panel)
{
    static OtherClient server;
    return panel->isVisible() && server.isViewable(panel);
}

// How long a panel may take to come on screen: its native window made and
// mapped anew under a window manager, the first time with the whole view to
// load, on a busy machine (seen: over 20 s with the machine's load at 40).
constexpr int showingMs = 45'000;

// Whether the panel stays on screen for forMs, looked at every 20 ms: a check
// that nothing takes it away within that time.
bool staysOnScreen(PanelWindow *panel, int forMs)
{
    QDeadlineTimer deadline(forMs);
    while (!deadline.hasExpired()) {
        if (!onScreen(panel))
            return false;
        QTest::qWait(20);
    }
    return true;
}

// Opens the status menu where the tray would, at the pointer, and clicks its
// first entry, which reads `title` once the menu is open.
void chooseFromStatusMenu(Shell &shell, const QPoint &pointer, const QString &title)
{
    QMenu *menu = shell.delegate->statusMenu();
    menu->popup(pointer);
    QTRY_VERIFY(menu->isVisible());
    QAction *entry = shell.delegate->mainWindowToggleMenuItem();
    QCOMPARE(entry->text(), title);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    QTRY_VERIFY(!menu->isVisible());
}

// The settings file of a home folder made for one launch of the program.
QString settingsPath(const QTemporaryDir &home)
{
    return home.filePath(QStringLiteral("config/vuzo/user-defaults.json"));
}

QByteArray fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The local socket a copy of the program listens on, by the path the kernel
// names it (where it was made, before it was moved into place).
QString listeningSocketOf(qint64 processId)
{
    QSet<QString> inodes;
    QDir fds(QStringLiteral("/proc/%1/fd").arg(processId));
    for (const QFileInfo &fd : fds.entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch socket
            = QRegularExpression(QStringLiteral("^socket:\\[(\\d+)\\]$")).match(fd.symLinkTarget().section('/', -1));
        if (socket.hasMatch())
            inodes.insert(socket.captured(1));
    }
    const QStringList table = QString::fromLatin1(fileContents(QStringLiteral("/proc/net/unix"))).split('\n');
    for (const QString &line : table) {
        // Num RefCount Protocol Flags Type St Inode Path; 00010000 = listening.
        const QStringList fields = line.simplified().split(' ');
        if (fields.size() == 8 && fields.at(3) == QLatin1String("00010000") && inodes.contains(fields.at(6)))
            return fields.at(7);
    }
    return {};
}

// Connections made to the socket at path that nobody has taken yet.
int waitingConnections(const QString &path)
{
    int waiting = 0;
    const QStringList table = QString::fromLatin1(fileContents(QStringLiteral("/proc/net/unix"))).split('\n');
    for (const QString &line : table) {
        const QStringList fields = line.simplified().split(' ');
        if (fields.size() == 8 && fields.at(7) == path && fields.at(6) == QLatin1String("0"))
            ++waiting;
    }
    return waiting;
}

} // namespace

class TestWindowManagers : public QObject
{
    Q_OBJECT

    QProcess m_windowManager;

    static void hideBy(Act act, Shell &shell, const QPoint &away);
    static void showBy(Act act, Shell &shell, const QPoint &inside, const QPoint &away);

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void shownByTheUserStaysUntilThePointerCame_data();
    void shownByTheUserStaysUntilThePointerCame();
    void zoomedFrameIsNotWrittenBack_data();
    void zoomedFrameIsNotWrittenBack();
    void startLeavesTheSettingsAlone_data();
    void startLeavesTheSettingsAlone();
    void launchWhileTheLastCopyQuitsShowsAPanel();
};

void TestWindowManagers::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server (run under xvfb-run)");
    QVERIFY2(xdotool({QStringLiteral("version")}), "xdotool is missing");
    const QString windowManager = qEnvironmentVariable("VUZO_TEST_WINDOW_MANAGER");
    if (windowManager.isEmpty())
        return;
    QVERIFY2(!windowManagerIsRunning(), "another window manager runs on this display");
    m_windowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (windowManager == QLatin1String("openbox"))
        m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    else
        m_windowManager.start(windowManager, {});
    QVERIFY2(m_windowManager.waitForStarted(), qPrintable(windowManager + QStringLiteral(" is missing")));
    QTRY_VERIFY_WITH_TIMEOUT(windowManagerIsRunning() || m_windowManager.state() != QProcess::Running, 20'000);
    QVERIFY2(m_windowManager.state() == QProcess::Running, qPrintable(windowManager + QStringLiteral(" ended")));
}

void TestWindowManagers::init()
{
    ViewTest::failOnQmlWarnings();
}

void TestWindowManagers::cleanupTestCase()
{
    if (m_windowManager.state() == QProcess::NotRunning)
        return;
    m_windowManager.terminate();
    if (!m_windowManager.waitForFinished(5000))
        m_windowManager.kill();
}

void TestWindowManagers::hideBy(Act act, Shell &shell, const QPoint &away)
{
    switch (act) {
    case Act::hotKey:
        QVERIFY(pressHotKey(QStringLiteral("alt+z")));
        break;
    case Act::statusMenu:
        chooseFromStatusMenu(shell, away, QStringLiteral("隐藏主窗口"));
        break;
    case Act::autoHide:
        break;
    }
    if (QTest::currentTestFailed())
        return;
    QVERIFY(movePointer(away.x(), away.y()));
    QTRY_VERIFY_WITH_TIMEOUT(!onScreen(shell.panel()), 5000);
}

void TestWindowManagers::showBy(Act act, Shell &shell, const QPoint &inside, const QPoint &away)
{
    switch (act) {
    case Act::hotKey:
        QVERIFY(pressHotKey(QStringLiteral("alt+z")));
        break;
    case Act::statusMenu:
        chooseFromStatusMenu(shell, away, QStringLiteral("显示主窗口"));
        break;
    case Act::autoHide:
        QVERIFY(movePointer(inside.x(), inside.y()));
        break;
    }
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY_WITH_TIMEOUT(onScreen(shell.panel()), showingMs);
}

void TestWindowManagers::shownByTheUserStaysUntilThePointerCame_data()
{
    QTest::addColumn<Act>("hiddenBy");
    QTest::addColumn<Act>("shownBy");
    QTest::newRow("auto-hidden, hot key") << Act::autoHide << Act::hotKey;
    QTest::newRow("auto-hidden, status menu") << Act::autoHide << Act::statusMenu;
    QTest::newRow("hot key, hot key") << Act::hotKey << Act::hotKey;
    QTest::newRow("hot key, status menu") << Act::hotKey << Act::statusMenu;
    QTest::newRow("status menu, hot key") << Act::statusMenu << Act::hotKey;
}

void TestWindowManagers::shownByTheUserStaysUntilThePointerCame()
{
    QFETCH(Act, hiddenBy);
    QFETCH(Act, shownBy);
    QVERIFY(movePointer(720, 450));
    Shell shell(true, true);
    PanelWindow *panel = shell.panel();
    QTRY_VERIFY_WITH_TIMEOUT(panel->isExposed(), showingMs);
    HoverVisibilityController *hover = shell.delegate->hoverController();
    QVERIFY(hover->isEnabled());
    const QRect frame = panel->geometry();
    const QPoint inside = frame.center();
    const QPoint away(frame.right() + 60, frame.center().y());
    QVERIFY(QGuiApplication::primaryScreen()->geometry().contains(away));

    for (int cycle = 1; cycle <= 2; ++cycle) {
        // From the panel on screen under the pointer (an auto-hidden one
        // comes back as the pointer returns) ...
        QVERIFY(movePointer(inside.x(), inside.y()));
        QTRY_VERIFY_WITH_TIMEOUT(onScreen(panel), showingMs);
        hideBy(hiddenBy, shell, away);
        if (QTest::currentTestFailed())
            return;
        // ... the user brings it back with the pointer away from it: it stays.
        showBy(shownBy, shell, inside, away);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(staysOnScreen(panel, 1500), qPrintable(QStringLiteral("cycle %1").arg(cycle)));
        QCOMPARE(panel->geometry(), frame);
        QVERIFY(!panel->ignoresMouseEvents());
        QCOMPARE(shell.menuTitle(), QStringLiteral("隐藏主窗口"));

        // Once the pointer has been over it, auto-hide works as before.
        QVERIFY(movePointer(inside.x(), inside.y()));
        QTRY_VERIFY(!hover->isHeldForPointer());
        QVERIFY(movePointer(away.x(), away.y()));
        QTRY_VERIFY_WITH_TIMEOUT(!onScreen(panel), 5000);
        QVERIFY(!shell.delegate->mainWindowHiddenByClose());
    }
}

void TestWindowManagers::zoomedFrameIsNotWrittenBack_data()
{
    QTest::addColumn<Act>("hiddenAndShownBy");
    QTest::newRow("hot key") << Act::hotKey;
    QTest::newRow("auto-hide") << Act::autoHide;
}

void TestWindowManagers::zoomedFrameIsNotWrittenBack()
{
    QFETCH(Act, hiddenAndShownBy);
    QVERIFY(movePointer(720, 450));
    Shell shell(true, hiddenAndShownBy == Act::autoHide);
    PanelWindow *panel = shell.panel();
    QTRY_VERIFY_WITH_TIMEOUT(panel->isExposed(), showingMs);
    const QRect area = panel->screen()->availableGeometry();

    // The base size set by a drag of the bottom-right corner.
    const QRect opened = panel->geometry();
    const QPoint corner = opened.bottomRight() - QPoint(4, 4);
    const QSize base(opened.width() - 110, opened.height() + 40);
    QVERIFY(movePointer(corner.x(), corner.y()));
    QVERIFY(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
    QVERIFY(movePointer(corner.x() - 60, corner.y() + 20));
    QVERIFY(movePointer(corner.x() - 110, corner.y() + 40));
    QVERIFY(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    QTRY_COMPARE(panel->geometry(), QRect(opened.topLeft(), base));
    QTRY_COMPARE(WindowGeometryManager::savedBaseSize(shell.store), QSizeF(base));

    // Zoomed in to a frame the screen cannot hold: it is fitted to the screen.
    QTRY_VERIFY(panel->isActive());
    QVERIFY(pressKeys(QStringLiteral("ctrl+equal ctrl+equal ctrl+equal ctrl+equal")));
    QTRY_COMPARE(shell.delegate->panelController()->uiScale(), 1.2);
    QVERIFY(base.height() * 1.2 > area.height());
    QTRY_COMPARE(panel->geometry().height(), area.height());
    QCOMPARE(panel->geometry().width(), qRound(base.width() * 1.2));

    const QPoint inside = panel->geometry().center();
    const QPoint away(area.right() - 20, area.top() + 20);
    QVERIFY(!panel->geometry().adjusted(-10, -10, 10, 10).contains(away));
    for (int cycle = 1; cycle <= 2; ++cycle) {
        if (hiddenAndShownBy == Act::hotKey)
            QVERIFY(movePointer(inside.x(), inside.y()));
        hideBy(hiddenAndShownBy, shell, away);
        if (QTest::currentTestFailed())
            return;
        showBy(hiddenAndShownBy, shell, inside, away);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(panel->isExposed(), showingMs);
        QTRY_VERIFY(!panel->isInWindowManagerResize());
    }

    // Back at 100 %: the frame and the stored size are the base size.
    if (!panel->isActive()) {
        // Back by the pointer, the panel took no focus: a click gives it.
        QVERIFY(movePointer(inside.x(), inside.y()));
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_VERIFY(panel->isActive());
    }
    QVERIFY(pressKeys(QStringLiteral("ctrl+0")));
    QTRY_COMPARE(shell.delegate->panelController()->uiScale(), 1.0);
    QTRY_COMPARE(panel->geometry().size(), base);
    QCOMPARE(WindowGeometryManager::savedBaseSize(shell.store), QSizeF(base));
    QCOMPARE(shell.delegate->panelController()->baseWindowSize(), QSizeF(base));
}

void TestWindowManagers::startLeavesTheSettingsAlone_data()
{
    QTest::addColumn<QByteArray>("scaleFactor");
    QTest::addColumn<double>("zoom");
    // 960 x 960 on a screen 900 high.
    QTest::newRow("zoomed past the screen") << QByteArray("1") << 1.2;
    // 800 x 800 on a screen of 720 x 450 logical pixels.
    QTest::newRow("smaller screen") << QByteArray("2") << 1.0;
}

void TestWindowManagers::startLeavesTheSettingsAlone()
{
    QFETCH(QByteArray, scaleFactor);
    QFETCH(double, zoom);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString settings = settingsPath(home);
    QVERIFY(QDir().mkpath(QFileInfo(settings).path()));
    {
        // What an earlier run left: its window size and zoom, and the ink
        // that every start saves again as it is.
        UserDefaults defaults(settings);
        defaults.setValue(WindowGeometryManager::widthKey, 800.0);
        defaults.setValue(WindowGeometryManager::heightKey, 800.0);
        defaults.setValue(WindowGeometryManager::scaleKey, zoom);
        defaults.setValue(QStringLiteral("transparent_ink_color"), QStringLiteral("#212636"));
        defaults.setValue(QStringLiteral("transparent_ink_intensity"), 1.0);
    }
    const QByteArray before = fileContents(settings);
    QVERIFY(!before.isEmpty());

    ProgramCopies copies;
    QProcessEnvironment environment = programEnvironment(home);
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(scaleFactor));
    QProcess &program = copies.launch(environment);
    QVERIFY(program.waitForStarted());
    QStringList panels;
    QVERIFY(waitForPanels(program, 1, 60'000, &panels));
    // The window untouched for a while (the look at it checks that nothing
    // takes it away meanwhile), then an orderly end.
    QVERIFY(keepsShowing(program, panels, 1500));
    program.terminate();
    QVERIFY(program.waitForFinished(10'000));
    QCOMPARE(program.exitCode(), 0);

    QCOMPARE(QString::fromUtf8(fileContents(settings)), QString::fromUtf8(before));
}

void TestWindowManagers::launchWhileTheLastCopyQuitsShowsAPanel()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    ProgramCopies copies;
    QProcess &last = copies.launch(programEnvironment(home));
    QVERIFY(last.waitForStarted());
    QVERIFY(waitForPanels(last, 1, 60'000));
    const QString socket = listeningSocketOf(last.processId());
    QVERIFY2(!socket.isEmpty(), "the running copy listens on no socket");

    // The running copy stops answering, as while it quits; the next launch
    // asks it for its panel meanwhile.
    QVERIFY(::kill(pid_t(last.processId()), SIGSTOP) == 0);
    QProcess &next = copies.launch(programEnvironment(home));
    QVERIFY(next.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(waitingConnections(socket) > 0 || next.state() != QProcess::Running, 60'000);
    QCOMPARE(next.state(), QProcess::Running);

    // Now it quits.
    QVERIFY(::kill(pid_t(last.processId()), SIGTERM) == 0);
    QVERIFY(::kill(pid_t(last.processId()), SIGCONT) == 0);
    QVERIFY(last.waitForFinished(20'000));
    QCOMPARE(last.exitCode(), 0);

    // The launch ends with its own panel on screen.
    QTRY_VERIFY_WITH_TIMEOUT(visibleWindowsOf(next).size() == 1 || next.state() != QProcess::Running, 60'000);
    QVERIFY2(next.state() == QProcess::Running, "the launch ended (its output is above)");
    QVERIFY(keepsShowing(next, visibleWindowsOf(next), 500));
    next.terminate();
    QVERIFY(next.waitForFinished(10'000));
    QCOMPARE(next.exitCode(), 0);
}

QTEST_MAIN(TestWindowManagers)
#include "tst_windowmanagers.moc"
