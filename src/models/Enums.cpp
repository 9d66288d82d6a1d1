/*
 * Maps three enums to and from their stored string forms. Each rawValue is a switch whose last
 * case breaks out to a return after it, so a string is returned even for a value outside the
 * enumerators. Each fromRawValue tries every enumerator's string in turn with an exact,
 * case-sensitive comparison. It returns nothing when no string matches.
 */
#include "Enums.h"

namespace APIEnvironments {

QList<APIEnvironment> allCases()
{
    return {APIEnvironment::test, APIEnvironment::production};
}

QString rawValue(APIEnvironment environment)
{
    switch (environment) {
    case APIEnvironment::test:
        return QStringLiteral("test");
    case APIEnvironment::production:
        break;
    }
    return QStringLiteral("production");
}

std::optional<APIEnvironment> fromRawValue(const QString &raw)
{
    // Parsing goes through allCases, so a case added to the enum must also be listed there to be
    // recognised.
    for (const auto environment : allCases()) {
        if (rawValue(environment) == raw)
            return environment;
    }
    return std::nullopt;
}

} // namespace APIEnvironments

namespace HoverWindowStates {

QString rawValue(HoverWindowState state)
{
    switch (state) {
    case HoverWindowState::hidden:
        return QStringLiteral("hidden");
    case HoverWindowState::showing:
        return QStringLiteral("showing");
    case HoverWindowState::visible:
        return QStringLiteral("visible");
    case HoverWindowState::hiding:
        return QStringLiteral("hiding");
    case HoverWindowState::suspended:
        break;
    }
    return QStringLiteral("suspended");
}

std::optional<HoverWindowState> fromRawValue(const QString &raw)
{
    // The states are listed inline here; a new state must be added both to this list and to the
    // switch above.
    for (const auto state : {HoverWindowState::hidden, HoverWindowState::showing, HoverWindowState::visible,
                             HoverWindowState::hiding, HoverWindowState::suspended}) {
        if (rawValue(state) == raw)
            return state;
    }
    return std::nullopt;
}

} // namespace HoverWindowStates

namespace SuspensionReasons {

QString rawValue(SuspensionReason reason)
{
    switch (reason) {
    case SuspensionReason::windowMoving:
        return QStringLiteral("windowMoving");
    case SuspensionReason::windowResizing:
        return QStringLiteral("windowResizing");
    case SuspensionReason::textEditing:
        return QStringLiteral("textEditing");
    case SuspensionReason::menuPresented:
        return QStringLiteral("menuPresented");
    case SuspensionReason::popupPresented:
        return QStringLiteral("popupPresented");
    case SuspensionReason::dragAndDrop:
        return QStringLiteral("dragAndDrop");
    case SuspensionReason::modalPresented:
        return QStringLiteral("modalPresented");
    case SuspensionReason::manualPause:
        break;
    }
    return QStringLiteral("manualPause");
}

std::optional<SuspensionReason> fromRawValue(const QString &raw)
{
    // Walks the integer range from windowMoving to manualPause. This assumes the enumerators are
    // contiguous, with those two first and last.
    for (int value = int(SuspensionReason::windowMoving); value <= int(SuspensionReason::manualPause); ++value) {
        if (rawValue(SuspensionReason(value)) == raw)
            return SuspensionReason(value);
    }
    return std::nullopt;
}

} // namespace SuspensionReasons
