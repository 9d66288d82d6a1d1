/*
 * Bridges the QML root view to the panel: content requests (activation, minimize, maximize, scale,
 * close, interaction pauses) go to the controller, and window drags go to the window. Each forward
 * does nothing while its target is null. connectRootView wires the view's signals to these slots
 * by name. Interaction reasons, given as a raw string or an int, reach the controller only when
 * they convert to a SuspensionReason.
 */
#include "PanelRequests.h"

#include "MainPanelController.h"
#include "PanelWindow.h"

#include <optional>

namespace {

// Accepts only ints between the numeric values of windowMoving and manualPause inclusive, so an
// int one past manualPause yields nullopt and the caller drops the request.
std::optional<SuspensionReason> reasonNumbered(int value)
{
    if (value < int(SuspensionReason::windowMoving) || value > int(SuspensionReason::manualPause))
        return std::nullopt;
    return SuspensionReason(value);
}

} // namespace

PanelRequests::PanelRequests(PanelWindow *window, QObject *parent)
    : QObject(parent)
    , m_window(window)
{
}

void PanelRequests::setController(MainPanelController *controller)
{
    // Disconnects the previous controller first, so replacing it never leaves two uiScaleChanged
    // connections feeding this object.
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_controller = controller;
    if (m_controller)
        connect(m_controller, &MainPanelController::uiScaleChanged, this, &PanelRequests::uiScaleChanged);
    // Emitted even for a null controller, so bindings re-read uiScale and fall back to 1.0.
    Q_EMIT uiScaleChanged();
}

double PanelRequests::uiScale() const
{
    return m_controller ? m_controller->uiScale() : 1.0;
}

bool PanelRequests::isMovable() const
{
    return m_window && m_window->isMovable();
}

bool PanelRequests::hasShadow() const
{
    return m_window && m_window->hasShadow();
}

void PanelRequests::requestActivation()
{
    if (m_controller)
        m_controller->requestActivation();
}

void PanelRequests::minimize()
{
    if (m_controller)
        m_controller->minimize();
}

void PanelRequests::toggleMaximize()
{
    if (m_controller)
        m_controller->toggleMaximize();
}

void PanelRequests::changeScale(double delta)
{
    if (m_controller)
        m_controller->changeScale(delta);
}

void PanelRequests::resetScale()
{
    if (m_controller)
        m_controller->resetScale();
}

void PanelRequests::close()
{
    if (m_controller)
        m_controller->close();
}

void PanelRequests::beginInteraction(const QString &reason)
{
    // An unknown raw value and a missing controller are both ignored silently.
    if (const auto r = SuspensionReasons::fromRawValue(reason); r && m_controller)
        m_controller->rootBeginInteraction(*r);
}

void PanelRequests::endInteraction(const QString &reason)
{
    if (const auto r = SuspensionReasons::fromRawValue(reason); r && m_controller)
        m_controller->rootEndInteraction(*r);
}

void PanelRequests::beginInteractionReason(int reason)
{
    if (const auto r = reasonNumbered(reason); r && m_controller)
        m_controller->rootBeginInteraction(*r);
}

void PanelRequests::endInteractionReason(int reason)
{
    if (const auto r = reasonNumbered(reason); r && m_controller)
        m_controller->rootEndInteraction(*r);
}

void PanelRequests::connectRootView(QObject *rootView)
{
    if (!rootView)
        return;
    const QMetaObject *meta = rootView->metaObject();
    const auto link = [&](const char *signal, const char *slot) {
        const int signalIndex = meta->indexOfSignal(QMetaObject::normalizedSignature(signal).constData());
        const int slotIndex = metaObject()->indexOfSlot(QMetaObject::normalizedSignature(slot).constData());
        if (signalIndex >= 0 && slotIndex >= 0)
            QObject::connect(rootView, meta->method(signalIndex), this, metaObject()->method(slotIndex));
    };
    link("activationRequested()", "requestActivation()");
    link("minimizeRequested()", "minimize()");
    link("toggleMaximizeRequested()", "toggleMaximize()");
    link("changeScaleRequested(double)", "changeScale(double)");
    link("resetScaleRequested()", "resetScale()");
    link("closeRequested()", "close()");
    // The view's int-typed interaction signals go through reasonNumbered, unlike the string-based
    // entry points.
    link("interactionBegan(int)", "beginInteractionReason(int)");
    link("interactionEnded(int)", "endInteractionReason(int)");
}

void PanelRequests::beginWindowDrag(QPointF globalPosition)
{
    if (m_window)
        m_window->beginWindowDrag(globalPosition);
}

void PanelRequests::dragWindow(QPointF globalPosition)
{
    if (m_window)
        m_window->dragWindow(globalPosition);
}

void PanelRequests::endWindowDrag()
{
    if (m_window)
        m_window->endWindowDrag();
}
