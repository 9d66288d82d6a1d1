/*
 * Builds and wires the program's shell: a tray icon whose menu shows, hides and quits, the panel
 * window, its controller, and the hover controller that hides it. The parts are created in
 * applicationDidFinishLaunching() from dependencies that the constructor fills with defaults
 * wherever the caller gave none. Closing hides the panel and the program's dialogs into the tray,
 * or minimises the panel when there is no tray. Showing reverses this, one turn of the event loop
 * after an unhide. Callbacks given to the controllers and the shortcut service capture a QPointer,
 * so they do nothing once the delegate is gone.
 */
#include "shell/AppDelegate.h"

#include "shell/AppDelegateModel.h"
#include "windowing/ApplicationIconAssets.h"
#include "windowing/HotKeyBackendChoice.h"
#include "windowing/HoverVisibilityController.h"
#include "windowing/MainPanelController.h"
#include "windowing/PanelWindow.h"
#include "windowing/QtPollTimer.h"
#include "windowing/QtScreenList.h"
#include "windowing/QtWindowList.h"
#include "windowing/ShellModel.h"
#include "windowing/StatusMenuRules.h"
#include "windowing/UserDefaultsSettingsStore.h"
#include "windowing/WindowGeometryManager.h"
#include "windowing/WindowShortcutController.h"
#include "windowing/XcbPointerSource.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>

AppDelegate::AppDelegate(QObject *parent)
    : AppDelegate(Dependencies{}, parent)
{
}

AppDelegate::AppDelegate(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    // Each empty dependency is replaced by a default. The owned members keep these defaults alive,
    // while m_deps holds plain pointers to them.
    if (!m_deps.store) {
        m_ownedStore = std::make_unique<UserDefaultsSettingsStore>();
        m_deps.store = m_ownedStore.get();
    }
    if (!m_deps.pointer) {
        auto pointer = std::make_unique<XcbPointerSource>();
        // The default pointer source doubles as the return watch only when the caller gave
        // neither. A pointer source supplied by the caller is never used as the return watch.
        if (!m_deps.returnWatch)
            m_deps.returnWatch = pointer.get();
        m_deps.pointer = pointer.get();
        m_ownedPointer = std::move(pointer);
    }
    if (!m_deps.screens) {
        m_ownedScreens = std::make_unique<QtScreenList>();
        m_deps.screens = m_ownedScreens.get();
    }
    if (!m_deps.makeModel)
        m_deps.makeModel = makeAppShellModel;
    if (!m_deps.shortcuts)
        m_deps.shortcuts = &WindowShortcutController::shared();
    if (!m_deps.isTrayAvailable)
        m_deps.isTrayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
}

AppDelegate::~AppDelegate()
{
    // Does nothing if the delegate is already terminated or was never launched. Otherwise it stops
    // timers and services before the parts below are freed.
    applicationWillTerminate();
    // The shortcut controller is not owned, so its toggle callback is cleared and no later toggle
    // runs code of this delegate.
    if (m_deps.shortcuts)
        m_deps.shortcuts->onToggle = nullptr;
    // The hover controller and the controller refer to the panel; they go first.
    m_hoverController.reset();
    m_panelController.reset();
    m_windowList.reset();
    m_panel.reset();
}

// Fixed values: a 25 ms poll, showing at once, a 50 ms hide delay and an exit tolerance of 6.0.
// Auto-hide starts off; deliverHoverAutoHideEnabled() then applies the model's setting.
HoverSettings AppDelegate::hoverSettings() const
{
    HoverSettings settings;
    settings.pollIntervalMs = 25;
    settings.showDelayMs = 0;
    settings.hideDelayMs = 50;
    settings.exitTolerance = 6.0;
    settings.alwaysOnTop = false;
    settings.startHidden = false;
    settings.autoHideEnabled = false;
    return settings;
}

bool AppDelegate::isPanelShown() const
{
    return StatusMenuRules::isPanelShown(m_panelController != nullptr, m_panel && m_panel->isVisible(),
                                         m_panel && m_panel->isMinimized());
}

void AppDelegate::applicationDidFinishLaunching()
{
    // A second call returns here, so the panel and the tray are built only once.
    if (m_panelController)
        return;
    // Hiding the panel into the tray can leave no visible window, and that must not quit the
    // program.
    QApplication::setQuitOnLastWindowClosed(false);

    configureStatusItem();

    const HoverSettings settings = hoverSettings();
    m_appModel = m_deps.makeModel(*m_deps.store);
    const QRectF frame
        = WindowGeometryManager::initialFrameNearMouse(m_deps.pointer->position(), *m_deps.screens, *m_deps.store);

    // The panel is shared: the controller, the geometry manager and the hover controller each hold
    // it, and the destructor releases them before the panel itself.
    m_panel = std::make_shared<PanelWindow>(frame, settings);
    m_panelController = std::make_unique<MainPanelController>(
        m_panel, settings, m_appModel.get(), MainPanelController::Environment{m_deps.screens, m_deps.store});
    m_panel->attach(m_panelController.get());
    m_panel->loadContent(m_appModel->viewModel());

    auto geometry = std::make_unique<WindowGeometryManager>(m_panel, frame, settings.exitTolerance);
    m_windowList = std::make_unique<QtWindowList>(m_panel.get());
    HoverVisibilityController::Environment environment;
    environment.pointer = m_deps.pointer;
    environment.windows = m_windowList.get();
    environment.clock = &Clock::shared();
    environment.timer = std::make_unique<QtPollTimer>();
    environment.returnWatch = m_deps.returnWatch;
    m_hoverController = std::make_unique<HoverVisibilityController>(m_panel, std::move(geometry), settings,
                                                                     std::move(environment));

    const QPointer<AppDelegate> self(this);
    m_panelController->onBeginInteraction = [self](SuspensionReason reason) {
        if (self && self->m_hoverController)
            self->m_hoverController->beginInteraction(reason);
    };
    m_panelController->onEndInteraction = [self](SuspensionReason reason) {
        if (self && self->m_hoverController)
            self->m_hoverController->endInteraction(reason);
    };
    m_panelController->onWindowRegionChanged = [self] {
        if (self && self->m_hoverController)
            self->m_hoverController->refreshWindowRegion();
    };
    m_panelController->onRequestClose = [self] {
        if (self)
            self->requestClose();
    };

    m_deps.shortcuts->onToggle = [self] {
        if (self)
            self->toggleMainWindow();
    };
    // Asked when the desktop may show its dialog, by when the panel is up.
    m_deps.shortcuts->setDialogParent([panel = QPointer<QWindow>(m_panel.get())] {
        return HotKeyBackendChoice::portalWindowName(panel);
    });
    m_deps.shortcuts->start();

    m_panel->activateAndOrderFront();
    updateMainWindowMenuItem();
    // After the first frame, or a moment later on a display that draws none.
    // The frame's other listeners go first: the icons wait for a later turn
    // of the event loop rather than holding up whatever the frame unblocks.
    connect(
        m_panel.get(), &QQuickWindow::frameSwapped, this,
        [this] { QTimer::singleShot(0, this, &AppDelegate::showIcons); },
        Qt::QueuedConnection);
    // The frame and this fallback timer both call showIcons(). Whichever comes first does the
    // work, and m_iconsShown makes the other one return.
    QTimer::singleShot(1000, this, &AppDelegate::showIcons);

    // The connection is kept so that applicationWillTerminate() can drop it. The direct call that
    // follows delivers the setting held at launch.
    m_hoverEnabledObservation = connect(m_appModel.get(), &ShellModel::hoverAutoHideEnabledChanged, this,
                                        &AppDelegate::deliverHoverAutoHideEnabled);
    deliverHoverAutoHideEnabled();

    // The session is ending: save what is pending before the desktop ends us.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [self] {
        if (self && self->m_appModel)
            self->m_appModel->flushTransparentInkColor();
    });
}

void AppDelegate::deliverHoverAutoHideEnabled()
{
    if (!m_appModel || !m_hoverController)
        return;
    const bool enabled = m_appModel->hoverAutoHideEnabled();
    // Only a value that differs from the last one delivered reaches the hover controller, so a
    // repeated signal does not reset it.
    if (m_lastHoverAutoHideEnabled == enabled)
        return;
    m_lastHoverAutoHideEnabled = enabled;
    m_hoverController->setEnabled(enabled);
}

void AppDelegate::configureStatusItem()
{
    // The tray icon is made here but shown only by showIcons(), after the panel's first frame.
    m_statusItem = std::make_unique<QSystemTrayIcon>();
    m_statusItem->setToolTip(StatusMenuRules::toolTip);

    m_statusMenu = std::make_unique<QMenu>();
    connect(m_statusMenu.get(), &QMenu::aboutToShow, this, &AppDelegate::menuWillOpen);
    // Its title is recomputed from the panel's state each time the menu opens and after every show
    // or hide.
    m_mainWindowToggleMenuItem = m_statusMenu->addAction(StatusMenuRules::showTitle);
    connect(m_mainWindowToggleMenuItem, &QAction::triggered, this, &AppDelegate::toggleMainWindowFromStatusItem);
    m_statusMenu->addSeparator();
    QAction *quit = m_statusMenu->addAction(StatusMenuRules::quitTitle);
    quit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    connect(quit, &QAction::triggered, this, &AppDelegate::terminateApplication);
    m_statusItem->setContextMenu(m_statusMenu.get());

    connect(m_statusItem.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A click on the tray icon is the desktop's way to reopen the program.
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            applicationShouldHandleReopen(isPanelShown());
    });
}

void AppDelegate::showIcons()
{
    // Decoding the large icon and registering with the tray take a good part
    // of a second at start; they follow the panel's first frame instead of
    // holding it back.
    if (m_iconsShown || m_terminated)
        return;
    m_iconsShown = true;

    // The window icon stands for the program in task bars and switchers.
    if (const auto dockIcon = ApplicationIconAssets::image(QStringLiteral("AppIconDock")))
        QGuiApplication::setWindowIcon(ApplicationIconAssets::windowIcon(*dockIcon));

    // Without a tray item, only the window icon is set.
    if (!m_statusItem)
        return;
    std::optional<QImage> image = ApplicationIconAssets::image(QStringLiteral("AppIcon"));
    if (!image) {
        // Falls back to the window icon set above, drawn at 64 px.
        const QIcon applicationIcon = QGuiApplication::windowIcon();
        if (!applicationIcon.isNull())
            image = applicationIcon.pixmap(64).toImage();
    }
    if (image && !image->isNull()) {
        // 18 px, sharp on high-density screens; the colours are kept as drawn.
        const qreal ratio = qApp->devicePixelRatio();
        // On a screen with a ratio of 2, the icon is scaled to 36 px and shown as 18.
        const int side = qRound(18 * ratio);
        QPixmap pixmap = QPixmap::fromImage(image->scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        pixmap.setDevicePixelRatio(ratio);
        m_statusItem->setIcon(QIcon(pixmap));
    }
    m_statusItem->show();
}

void AppDelegate::updateMainWindowMenuItem()
{
    if (!m_mainWindowToggleMenuItem)
        return;
    m_mainWindowToggleMenuItem->setText(StatusMenuRules::toggleTitle(
        m_panelController != nullptr, m_panel && m_panel->isVisible(), m_panel && m_panel->isMinimized()));
}

void AppDelegate::hideMainWindowToStatusItem()
{
    // Marks the hide as the user's, so that a later unhide goes on to show the panel. The panel
    // also stops taking the mouse while it is out of sight.
    m_mainWindowHiddenByClose = true;
    if (m_hoverController)
        m_hoverController->setManuallyHidden(true);
    if (m_panel) {
        m_panel->setIgnoresMouseEvents(true);
        m_panel->orderOut();
    }
    hideApplication();
    updateMainWindowMenuItem();
}

void AppDelegate::showMainWindow()
{
    if (m_applicationHidden) {
        // The rest follows once the application is back (applicationDidUnhide).
        unhideApplication();
        return;
    }
    finishShowingMainWindow();
}

void AppDelegate::finishShowingMainWindow()
{
    m_mainWindowHiddenByClose = false;
    if (m_hoverController)
        m_hoverController->setManuallyHidden(false);
    if (m_panelController && m_panel) {
        if (m_panel->isMinimized())
            m_panel->deminimize();
        m_panel->setIgnoresMouseEvents(false);
        m_panel->activateAndOrderFront();
    }
    // Shown at the user's word, wherever the pointer is: auto-hide must not
    // take it away again before the user has even reached it.
    if (m_hoverController)
        m_hoverController->panelShownByUser();
    updateMainWindowMenuItem();
}

// Chooses by isPanelShown(), the same rule the menu title follows, so the menu's wording and the
// toggle's action agree.
void AppDelegate::toggleMainWindow()
{
    if (isPanelShown())
        hideMainWindowToStatusItem();
    else
        showMainWindow();
}

void AppDelegate::toggleMainWindowFromStatusItem()
{
    toggleMainWindow();
}

void AppDelegate::requestClose()
{
    // Without a tray there is nothing to hide into: minimise instead, so the
    // panel can always be found again.
    if (m_deps.isTrayAvailable()) {
        hideMainWindowToStatusItem();
    } else if (m_panel) {
        m_panel->minimize();
        updateMainWindowMenuItem();
    }
}

// Always reports the reopen as handled, and shows the panel only when none of it is visible.
bool AppDelegate::applicationShouldHandleReopen(bool hasVisibleWindows)
{
    if (!hasVisibleWindows)
        showMainWindow();
    return true;
}

// Hides the program's other windows and remembers exactly those, as QPointers. unhideApplication()
// then shows only them and skips any destroyed meanwhile. The panel is left to the caller.
void AppDelegate::hideApplication()
{
    // A second hide returns here, so the list of windows already hidden is not cleared.
    if (m_applicationHidden)
        return;
    m_applicationHidden = true;
    m_windowsHiddenWithApplication.clear();
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible() || window == m_panel.get())
            continue;
        // The program's dialogs go with it; the tray icon's own window stays.
        const Qt::WindowType type = window->type();
        const bool belongsToPanel = window->transientParent() == m_panel.get();
        if (belongsToPanel || type == Qt::Dialog || type == Qt::Sheet || type == Qt::Tool) {
            m_windowsHiddenWithApplication.append(window);
            window->hide();
        }
    }
    applicationDidHide();
}

void AppDelegate::unhideApplication()
{
    if (!m_applicationHidden)
        return;
    m_applicationHidden = false;
    // The list is taken out and left empty before any window is shown again, ready for the next
    // hide.
    const auto windows = std::exchange(m_windowsHiddenWithApplication, {});
    for (const QPointer<QWindow> &window : windows) {
        if (window)
            window->show();
    }
    applicationDidUnhide();
}

void AppDelegate::applicationDidHide()
{
    updateMainWindowMenuItem();
}

void AppDelegate::applicationDidUnhide()
{
    // Only an unhide that follows a close into the tray goes on to show the panel and emit
    // mainWindowShown.
    if (!m_mainWindowHiddenByClose)
        return;
    // Runs after the unhide has returned, like the desktop's own notification.
    QMetaObject::invokeMethod(
        this,
        [this] {
            finishShowingMainWindow();
            Q_EMIT mainWindowShown();
        },
        Qt::QueuedConnection);
}

void AppDelegate::menuWillOpen()
{
    updateMainWindowMenuItem();
}

void AppDelegate::terminateApplication()
{
    QCoreApplication::quit();
}

void AppDelegate::applicationWillTerminate()
{
    // Runs at most once, since m_terminated is set first; a delegate that never launched has
    // nothing to stop. The ink colour is flushed here as well as on commitDataRequest, so a normal
    // quit also writes it.
    if (m_terminated || !m_panelController)
        return;
    m_terminated = true;
    m_panelController->stop();
    m_deps.shortcuts->stop();
    if (m_appModel)
        m_appModel->flushTransparentInkColor();
    disconnect(m_hoverEnabledObservation);
    if (m_hoverController)
        m_hoverController->stopTimer();
    if (m_statusItem)
        m_statusItem->hide();
}
