/*
 * Works out the window header's visibility flags, texts and colours from four inputs (the screen,
 * the transparency setting, the auto-hide setting and two hover flags) plus Theme's palette and
 * level. Each setter stores its input and emits `changed`, or only `hoverChanged` for a hover
 * flag. A change of screen or setting first passes through followLook, so a zero fade is announced
 * before the new look. Every getter recomputes its value on each read, so nothing is cached
 * between calls.
 */
#include "WindowHeaderState.h"

#include "HeaderAutoHideToggleStyle.h"
#include "MaskedPhone.h"
#include "Theme.h"
#include "models/Enums.h"

#include <QTimer>

namespace {

bool isScreen(int screen, AppScreen value)
{
    return screen == int(value);
}

} // namespace

WindowHeaderState::WindowHeaderState(QObject *parent)
    : QObject(parent)
{
    // The level and the ink palette feed most colours here, so a Theme change re-announces them
    // all.
    connect(&Theme::shared(), &Theme::changed, this, &WindowHeaderState::changed);
    // Hover-notified properties also depend on the screen, the setting and the theme, so every
    // `changed` must reach them too.
    connect(this, &WindowHeaderState::changed, this, &WindowHeaderState::hoverChanged);
}

void WindowHeaderState::setScreen(int screen)
{
    // Emitted on equal values too: the stored phone number may have changed
    // with the same screen (a new login), and the header re-reads it.
    m_screen = screen;
    // Runs before the emit, so a zero fadeMs is already in place when bindings re-read the look.
    followLook();
    Q_EMIT changed();
}

void WindowHeaderState::setStudyTransparencyEnabled(bool enabled)
{
    // An unchanged setting returns here, so followLook runs only when the setting really changes.
    if (m_studyTransparencyEnabled == enabled)
        return;
    m_studyTransparencyEnabled = enabled;
    followLook();
    Q_EMIT changed();
}

void WindowHeaderState::followLook()
{
    // Nothing switches at once when m_lookFlip.follow reports no flip, when the flip fades, or
    // when a switch is already pending this turn; the last case keeps a second timer from being
    // queued.
    if (!m_lookFlip.follow(transparent(), m_screen) || m_lookFlip.fades() || m_switchingAtOnce)
        return;
    // The palette and the ink follow the same screen change later in this
    // turn: they switch at once too.
    m_switchingAtOnce = true;
    Q_EMIT fadeChanged();
    // A zero-delay single shot runs after the current turn's events, which restores the 140 ms
    // fade; with `this` as context it never runs after the object is destroyed.
    QTimer::singleShot(0, this, [this] {
        m_switchingAtOnce = false;
        Q_EMIT fadeChanged();
    });
}

void WindowHeaderState::setHoverAutoHideEnabled(bool enabled)
{
    if (m_hoverAutoHideEnabled == enabled)
        return;
    m_hoverAutoHideEnabled = enabled;
    Q_EMIT changed();
}

void WindowHeaderState::setHoveringTransparencyControl(bool hovering)
{
    if (m_hoveringTransparencyControl == hovering)
        return;
    m_hoveringTransparencyControl = hovering;
    Q_EMIT hoverChanged();
}

void WindowHeaderState::setHoveringAutoHideControl(bool hovering)
{
    if (m_hoveringAutoHideControl == hovering)
        return;
    m_hoveringAutoHideControl = hovering;
    Q_EMIT hoverChanged();
}

bool WindowHeaderState::isTransparentLook(bool studyTransparencyEnabled, int screen)
{
    // For example, with the setting on, the login screen gives false and any other screen but
    // purchase gives true.
    return studyTransparencyEnabled && !isScreen(screen, AppScreen::login) && !isScreen(screen, AppScreen::purchase);
}

bool WindowHeaderState::transparent() const
{
    return isTransparentLook(m_studyTransparencyEnabled, m_screen);
}

bool WindowHeaderState::showsAppearanceSlider() const
{
    return !isScreen(m_screen, AppScreen::login);
}

bool WindowHeaderState::showsMaskedMobile() const
{
    return !isScreen(m_screen, AppScreen::login) && !transparent();
}

bool WindowHeaderState::showsTransparencyControls() const
{
    return !isScreen(m_screen, AppScreen::login) && !isScreen(m_screen, AppScreen::purchase);
}

bool WindowHeaderState::showsInkButton() const
{
    return showsTransparencyControls() && m_studyTransparencyEnabled;
}

QColor WindowHeaderState::backgroundColor() const
{
    return transparent() ? QColor(Qt::transparent) : QColor(Qt::white);
}

double WindowHeaderState::dividerOpacity() const
{
    return transparent() ? 0.18 : 1.0;
}

QString WindowHeaderState::maskedMobile() const
{
    return MaskedPhone::maskedStoredMobile();
}

QColor WindowHeaderState::maskedMobileColor() const
{
    return Theme::appSecondary();
}

QString WindowHeaderState::transparencyTitle() const
{
    return m_studyTransparencyEnabled ? QStringLiteral("退出透明") : QStringLiteral("透明模式");
}

QString WindowHeaderState::transparencyIcon() const
{
    return m_studyTransparencyEnabled ? QStringLiteral("rectangle.fill") : QStringLiteral("rectangle.dashed");
}

QString WindowHeaderState::transparencyToolTip() const
{
    return m_studyTransparencyEnabled ? QStringLiteral("恢复页面背景") : QStringLiteral("切换为透明页面");
}

double WindowHeaderState::transparencyOpacity() const
{
    // For example, hovered at level 1.65 gives clamp01(0.56 × 1.65) = 0.924; at rest at level 0.35
    // it gives 0.34 × 0.35 = 0.119.
    return Theme::levelScaled(m_hoveringTransparencyControl ? 0.56 : 0.34, Theme::level());
}

QColor WindowHeaderState::transparencyLabelColor() const
{
    // In the normal look the label keeps the full accent and ignores hover.
    if (!transparent())
        return Theme::appPrimary();
    return Theme::withOpacity(Theme::appTitle(), transparencyOpacity());
}

QColor WindowHeaderState::transparencyFillColor() const
{
    return transparent() ? QColor(Qt::transparent) : Theme::appPrimarySoft();
}

QColor WindowHeaderState::transparencyOutlineColor() const
{
    if (!transparent())
        return QColor(Qt::transparent);
    return Theme::withOpacity(Theme::appSecondary(), transparencyOpacity());
}

QColor WindowHeaderState::inkButtonColor() const
{
    // Unlike the transparency toggle, this scale ignores hover, so the property is announced on
    // `changed` only.
    return Theme::withOpacity(Theme::appTitle(), Theme::levelScaled(0.34, Theme::level()));
}

QString WindowHeaderState::autoHideToolTip() const
{
    return m_hoverAutoHideEnabled ? QStringLiteral("关闭鼠标移出自动隐藏")
                                  : QStringLiteral("鼠标移出窗口后完全隐藏，重新进入原窗口范围后显示");
}

QColor WindowHeaderState::autoHideLabelColor() const
{
    // In the transparent look hover lifts the title colour from 0.48 to 0.58 of the level-scaled
    // opacity; at level 1.65 that is 0.792 and 0.957.
    if (transparent())
        return Theme::withOpacity(Theme::appTitle(), Theme::levelScaled(m_hoveringAutoHideControl ? 0.58 : 0.48, Theme::level()));
    return m_hoverAutoHideEnabled ? Theme::appPrimary() : Theme::appSecondary();
}

QColor WindowHeaderState::autoHideKnobColor() const
{
    // The switch's knob, track and border colours come from HeaderAutoHideToggleStyle; only the
    // inputs are chosen here.
    return HeaderAutoHideToggleStyle::knobColor(transparent(), m_hoveringAutoHideControl);
}

QColor WindowHeaderState::autoHideTrackColor() const
{
    return HeaderAutoHideToggleStyle::trackColor(transparent(), m_hoverAutoHideEnabled, m_hoveringAutoHideControl);
}

QColor WindowHeaderState::autoHideBorderColor() const
{
    return HeaderAutoHideToggleStyle::borderColor(transparent(), m_hoverAutoHideEnabled, m_hoveringAutoHideControl);
}
