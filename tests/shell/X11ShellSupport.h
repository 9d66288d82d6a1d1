#pragma once

// What the tests of the window shell on a real X server share: xdotool as the
// user's hands, a second X client as a window manager's or an onlooker's, the
// shell launched in the test's process, and the program launched on its own.
#include "ShellFakes.h"
#include "shell/AppDelegate.h"
#include "windowing/PanelWindow.h"
#include "windowing/StandInShellModel.h"
#include "windowing/WindowShortcutController.h"
#include "windowing/XcbHotKeyBackend.h"

#include <QAction>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QDebug>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <sys/types.h>
#include <vector>
#include <xcb/xcb.h>

namespace X11ShellSupport {

// Fails the step when xdotool does not finish within half a minute (a
// "windowfocus --sync" whose focus never comes waits for ever), instead of
// holding the test until its time limit ends it without a word.
inline bool xdotool(const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(30'000)) {
        qWarning() << "xdotool" << arguments << "did not finish";
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

inline bool movePointer(int x, int y)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y)});
}

// Space-separated key combinations, pressed one after the other.
inline bool pressKeys(const QString &keys)
{
    return xdotool(QStringList{QStringLiteral("key")} + keys.split(QLatin1Char(' ')));
}

inline xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, quint16(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// What a window manager does to the panel, and what the X server shows of it,
// from a connection of its own.
struct OtherClient
{
    OtherClient()
        : connection(xcb_connect(nullptr, nullptr))
    {
    }
    ~OtherClient() { xcb_disconnect(connection); }
    OtherClient(const OtherClient &) = delete;
    OtherClient &operator=(const OtherClient &) = delete;

    void resize(QWindow *window, int width, int height)
    {
        const quint32 values[] = {quint32(width), quint32(height)};
        xcb_configure_window(connection, xcb_window_t(window->winId()),
                             XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
        xcb_flush(connection);
    }
    void move(QWindow *window, const QPoint &position)
    {
        const quint32 values[] = {quint32(qint32(position.x())), quint32(qint32(position.y()))};
        xcb_configure_window(connection, xcb_window_t(window->winId()), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y,
                             values);
        xcb_flush(connection);
    }
    // The window's place and size as the server has them.
    QRect geometry(QWindow *window)
    {
        const auto id = xcb_window_t(window->winId());
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_get_geometry_reply_t *size = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
        xcb_translate_coordinates_reply_t *place = xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, id, root, 0, 0), nullptr);
        const QRect result = size && place ? QRect(place->dst_x, place->dst_y, size->width, size->height) : QRect();
        std::free(size);
        std::free(place);
        return result;
    }
    // On the screen as the server has it: the window and (under a window
    // manager) its frame mapped. A window without its native window is not.
    bool isViewable(QWindow *window)
    {
        if (!window->handle())
            return false;
        xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, xcb_window_t(window->winId())), nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        return viewable;
    }
    // A window has the keyboard focus (or it follows the pointer). With none,
    // the server drops every key, grabbed combinations too: so it is from the
    // moment the focused window goes until the window manager gives the focus
    // to another, a while on a busy machine.
    bool keyboardFocused()
    {
        xcb_get_input_focus_reply_t *reply
            = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
        const bool focused = reply && reply->focus != XCB_NONE;
        std::free(reply);
        return focused;
    }
    // No client holds the keyboard (a menu that is still closing, a window
    // manager's move or resize): a hot key pressed now reaches its grab.
    bool keyboardFree()
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_grab_keyboard_reply_t *reply = xcb_grab_keyboard_reply(
            connection,
            xcb_grab_keyboard(connection, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
            nullptr);
        const bool free = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(reply);
        if (free) {
            xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
            xcb_flush(connection);
        }
        return free;
    }
    // Alt+F4 or _NET_CLOSE_WINDOW end in this message to the client.
    void askToClose(QWindow *window)
    {
        xcb_client_message_event_t message {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = xcb_window_t(window->winId());
        message.type = internAtom(connection, "WM_PROTOCOLS");
        message.data.data32[0] = internAtom(connection, "WM_DELETE_WINDOW");
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection, 0, message.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
        xcb_flush(connection);
    }

    xcb_connection_t *connection;
};

// The hot key, pressed once the keyboard is free to reach its grab: a key
// pressed while another grab holds the keyboard goes to that grab, as it
// would for a user (the test's own steps, the menu it chose from or the window
// manager's resize, are done by then), and one pressed while no window has
// the focus goes nowhere (the panel the key just hid had it, and the window
// manager has yet to give it to another).
inline bool pressHotKey(const QString &keys)
{
    static OtherClient onlooker;
    if (!QTest::qWaitFor([] { return onlooker.keyboardFocused() && onlooker.keyboardFree(); }, 20'000)) {
        qWarning() << (onlooker.keyboardFocused() ? "the keyboard stayed grabbed"
                                                  : "no window took the keyboard focus");
        return false;
    }
    return pressKeys(keys);
}

// One launched shell with its own store, hot key and model.
struct Shell
{
    explicit Shell(bool trayAvailable = true, bool autoHide = false,
                   std::function<std::unique_ptr<ShellModel>(SettingsStore &)> makeModel = {},
                   const QHash<QString, QVariant> &stored = {})
    {
        store.values = stored;
        if (autoHide)
            store.values.insert(StandInShellModel::hoverAutoHideKey, true);
        shortcuts = std::make_unique<WindowShortcutController>(std::make_unique<XcbHotKeyBackend>(), store);
        AppDelegate::Dependencies dependencies;
        dependencies.store = &store;
        dependencies.shortcuts = shortcuts.get();
        dependencies.isTrayAvailable = [trayAvailable] { return trayAvailable; };
        // The stand-in model keeps the test away from the user's own settings.
        dependencies.makeModel = makeModel ? std::move(makeModel) : [](SettingsStore &settings) -> std::unique_ptr<ShellModel> {
            return std::make_unique<StandInShellModel>(settings);
        };
        delegate = std::make_unique<AppDelegate>(std::move(dependencies));
        delegate->applicationDidFinishLaunching();
    }
    ~Shell()
    {
        delegate.reset();
        shortcuts.reset();
    }

    PanelWindow *panel() const { return delegate->panelWindow(); }
    QString menuTitle() const { return delegate->mainWindowToggleMenuItem()->text(); }

    MemoryStore store;
    std::unique_ptr<WindowShortcutController> shortcuts;
    std::unique_ptr<AppDelegate> delegate;
};

// The visible windows named after the program that belong to one running
// copy. By the copy's process id, not by name alone: the X server drops the
// windows of a copy that has just ended only a moment after its process is
// gone, and gives the next copy the same window ids, so a search by name can
// still see the ended copy's panel; it also sees any panel of this test
// process that the server has not yet been told to destroy.
// Asked of the server directly, not through xdotool: its search ends with an
// X error, and finds nothing, when any window on the screen is destroyed while
// it looks (the GL probes of a starting program are), so a panel that is
// there all along seemed gone for a moment. A window that is gone before its
// answers come is simply not a match. The panels are the root window's own
// children, or under a window manager the children of its frames (or of a
// container in them); a desktop's tray may hold the program's small tray icon
// window, which has the name too, but not a panel's size. Other windows of the
// copy by their name (in UTF-8) and a smaller least side.
inline QStringList visibleWindowsOf(const QProcess &program, const QByteArray &windowName = "vuzo",
                                    int leastSide = 200)
{
    if (program.state() != QProcess::Running)
        return {};
    static xcb_connection_t *const connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return {};
    static const xcb_atom_t pidAtom = internAtom(connection, "_NET_WM_PID");
    static const xcb_atom_t nameAtom = internAtom(connection, "_NET_WM_NAME");
    static const xcb_atom_t utf8Atom = internAtom(connection, "UTF8_STRING");

    const auto childrenOf = [](const QList<xcb_window_t> &parents) {
        QList<xcb_query_tree_cookie_t> cookies;
        for (const xcb_window_t parent : parents)
            cookies.append(xcb_query_tree(connection, parent));
        QList<xcb_window_t> children;
        for (const xcb_query_tree_cookie_t cookie : cookies) {
            xcb_generic_error_t *error = nullptr;
            if (xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, cookie, &error)) {
                const xcb_window_t *windows = xcb_query_tree_children(tree);
                children.append(QList<xcb_window_t>(windows, windows + xcb_query_tree_children_length(tree)));
                std::free(tree);
            }
            std::free(error);
        }
        return children;
    };
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    QList<xcb_window_t> candidates;
    QList<xcb_window_t> level{root};
    for (int depth = 1; depth <= 3; ++depth) {
        level = childrenOf(level);
        candidates += level;
    }
    struct Questions
    {
        xcb_window_t window;
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
        xcb_get_property_cookie_t pid;
        xcb_get_property_cookie_t name;
    };
    QList<Questions> questions;
    for (const xcb_window_t window : candidates)
        questions.append({window, xcb_get_window_attributes(connection, window), xcb_get_geometry(connection, window),
                          xcb_get_property(connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1),
                          xcb_get_property(connection, 0, window, nameAtom, utf8Atom, 0, 64)});

    QStringList windows;
    for (const Questions &question : questions) {
        // Each answer is taken, and each error freed, whatever the others say.
        xcb_generic_error_t *errors[4] = {};
        xcb_get_window_attributes_reply_t *attributes
            = xcb_get_window_attributes_reply(connection, question.attributes, &errors[0]);
        xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(connection, question.geometry, &errors[1]);
        xcb_get_property_reply_t *pid = xcb_get_property_reply(connection, question.pid, &errors[2]);
        xcb_get_property_reply_t *name = xcb_get_property_reply(connection, question.name, &errors[3]);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        const bool largeEnough = geometry && geometry->width >= leastSide && geometry->height >= leastSide;
        const bool ours = pid && pid->format == 32 && xcb_get_property_value_length(pid) == 4
            && *static_cast<const quint32 *>(xcb_get_property_value(pid)) == quint32(program.processId());
        const bool named = name && name->format == 8
            && QByteArray(static_cast<const char *>(xcb_get_property_value(name)), xcb_get_property_value_length(name))
                == windowName;
        if (viewable && largeEnough && ours && named)
            windows.append(QString::number(question.window));
        for (xcb_generic_error_t *error : errors)
            std::free(error);
        std::free(attributes);
        std::free(geometry);
        std::free(pid);
        std::free(name);
    }
    return windows;
}

// The window that has the keyboard focus, as xdotool reports it.
inline QString focusedWindow()
{
    QProcess query;
    query.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
    query.waitForFinished();
    return QString::fromLatin1(query.readAllStandardOutput()).trimmed();
}

inline QProcessEnvironment programEnvironment(const QTemporaryDir &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return environment;
}

// Starts a copy of the program. Its output is passed on as the test's own,
// where a warning from the program's QML fails the test; with another
// channel mode (a copy that shows no panel) the test reads it instead.
inline void startProgram(QProcess &program, const QProcessEnvironment &environment,
                         QProcess::ProcessChannelMode channels = QProcess::ForwardedChannels)
{
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(channels);
    program.start(QStringLiteral(VUZO_PROGRAM), {});
}

// The copies of the program a test launches: whatever fails, none outlives
// the test (one the test has stopped is woken to be ended).
class ProgramCopies
{
public:
    ProgramCopies() = default;
    ProgramCopies(const ProgramCopies &) = delete;
    ProgramCopies &operator=(const ProgramCopies &) = delete;
    ~ProgramCopies()
    {
        for (const auto &copy : m_copies) {
            if (copy->state() == QProcess::NotRunning)
                continue;
            ::kill(pid_t(copy->processId()), SIGCONT);
            copy->kill();
            copy->waitForFinished(5000);
        }
    }

    // A new copy in that environment, starting (see startProgram).
    QProcess &launch(const QProcessEnvironment &environment,
                     QProcess::ProcessChannelMode channels = QProcess::ForwardedChannels)
    {
        QProcess &copy = *m_copies.emplace_back(std::make_unique<QProcess>());
        startProgram(copy, environment, channels);
        return copy;
    }

private:
    std::vector<std::unique_ptr<QProcess>> m_copies;
};

// Waits until the copy shows `count` panels. The look that finds them is the
// one that decides: a second look at the end could meet a panel that is
// already gone again, or not yet there.
inline bool waitForPanels(const QProcess &program, int count, int timeoutMs, QStringList *found = nullptr)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const QStringList windows = visibleWindowsOf(program);
        if (windows.size() == count) {
            if (found)
                *found = windows;
            return true;
        }
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
}

// Whether the copy goes on showing just these panels, looked at again and
// again for a while.
inline bool keepsShowing(const QProcess &program, const QStringList &panels, int forMs)
{
    QDeadlineTimer deadline(forMs);
    while (!deadline.hasExpired()) {
        const QStringList windows = visibleWindowsOf(program);
        if (windows != panels) {
            qWarning() << "showing" << windows << "instead of" << panels;
            return false;
        }
        QTest::qWait(10);
    }
    return true;
}

} // namespace X11ShellSupport
