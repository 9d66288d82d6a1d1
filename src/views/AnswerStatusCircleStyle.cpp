/*
 * Turns four inputs (status, current, transparent and hovering) into circle colours, an outline
 * width, a badge name and screen-reader words, each computed when it is read. Every setter signals
 * changed only on a real change. The same changed signal also follows the theme, so QML rereads
 * all derived properties at once.
 */
#include "AnswerStatusCircleStyle.h"

#include "AnswerCircleModel.h"
#include "Theme.h"

AnswerStatusCircleStyle::AnswerStatusCircleStyle(QObject *parent)
    : QObject(parent)
{
    // The colour getters read Theme, so a theme change must reach bindings as this object's
    // change.
    connect(&Theme::shared(), &Theme::changed, this, &AnswerStatusCircleStyle::changed);
}

void AnswerStatusCircleStyle::setStatus(AnswerStatus status)
{
    if (m_status == status)
        return;
    m_status = status;
    Q_EMIT changed();
}

void AnswerStatusCircleStyle::setIsCurrent(bool current)
{
    if (m_isCurrent == current)
        return;
    m_isCurrent = current;
    Q_EMIT changed();
}

void AnswerStatusCircleStyle::setTransparent(bool transparent)
{
    if (m_transparent == transparent)
        return;
    m_transparent = transparent;
    Q_EMIT changed();
}

void AnswerStatusCircleStyle::setHovering(bool hovering)
{
    if (m_hovering == hovering)
        return;
    m_hovering = hovering;
    Q_EMIT changed();
}

QColor AnswerStatusCircleStyle::statusColor() const
{
    switch (m_status) {
    case Correct:
    case Incorrect: {
        const QColor base = m_status == Correct ? Theme::appGreen() : Theme::appRed();
        // Never dimmed below the level of 1, only strengthened above it.
        return m_transparent ? Theme::withOpacity(base, Theme::levelBoosted(0.72, Theme::level())) : base;
    }
    case Unanswered:
        break;
    }
    return Theme::appSecondary();
}

QColor AnswerStatusCircleStyle::fillColor() const
{
    switch (m_status) {
    case Correct:
        // Transparent circles tint from the level-boosted status colour at 12%; opaque ones tint
        // from the plain green or red at 16%.
        return m_transparent ? Theme::withOpacity(statusColor(), 0.12) : Theme::withOpacity(Theme::appGreen(), 0.16);
    case Incorrect:
        return m_transparent ? Theme::withOpacity(statusColor(), 0.12) : Theme::withOpacity(Theme::appRed(), 0.16);
    case Unanswered:
        break;
    }
    // Unanswered circles show no fill when transparent and the background colour otherwise.
    return m_transparent ? QColor(Qt::transparent) : Theme::appBackground();
}

QColor AnswerStatusCircleStyle::numberColor() const
{
    // Unanswered numbers use the title colour rather than the secondary status colour.
    return m_status == Unanswered ? Theme::appTitle() : statusColor();
}

QColor AnswerStatusCircleStyle::outlineColor() const
{
    // Only the transparent current outline reacts to hovering.
    if (m_isCurrent)
        return m_transparent ? Theme::transparentPrimary(m_hovering, 1.0, Theme::level()) : Theme::appPrimary();
    // Transparent circles that are not current keep a faint outline scaled by the level; opaque
    // ones have none.
    if (m_transparent)
        return Theme::withOpacity(Theme::appSecondary(), Theme::levelScaled(0.18, Theme::level()));
    return QColor(Qt::transparent);
}

double AnswerStatusCircleStyle::outlineWidth() const
{
    return m_isCurrent ? 2.0 : 1.0;
}

QString AnswerStatusCircleStyle::badgeSymbol() const
{
    switch (m_status) {
    case Correct:
        return QStringLiteral("checkmark");
    case Incorrect:
        return QStringLiteral("xmark");
    case Unanswered:
        break;
    }
    return {};
}

QString AnswerStatusCircleStyle::accessibleDescription() const
{
    return accessibleDescription(m_status, m_isCurrent);
}

QString AnswerStatusCircleStyle::accessibleDescription(AnswerStatus status, bool current)
{
    // The default words cover Unanswered and any value outside the three statuses.
    QString words = QStringLiteral("未答");
    switch (status) {
    case Correct:
        words = QStringLiteral("答对");
        break;
    case Incorrect:
        words = QStringLiteral("答错");
        break;
    case Unanswered:
        break;
    }
    return AnswerCircleModel::description(words, current);
}
