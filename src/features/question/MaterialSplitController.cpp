/*
 * Derives the material pane's split for one question from the ratio MaterialPanelRatios stores
 * under its id and the available height, and turns handle drags into new stored ratios. Pointer
 * events flow through pointerPressed, pointerMoved and pointerReleased or pointerCanceled into
 * dragChanged and dragEnded, and m_dragStartTop, set during a drag, is what dragging reports.
 */
#include "MaterialSplitController.h"

MaterialSplitController::MaterialSplitController(QObject *parent)
    : QObject(parent)
{
}

void MaterialSplitController::setRatios(MaterialPanelRatios *ratios)
{
    if (m_ratios == ratios)
        return;
    if (m_ratios)
        disconnect(m_ratios, nullptr, this, nullptr);
    m_ratios = ratios;
    if (m_ratios) {
        // Only a ratio change for this controller's own question id reaches the view.
        connect(m_ratios, &MaterialPanelRatios::ratioChanged, this, [this](const QString &id) {
            if (id == m_questionId)
                Q_EMIT splitChanged();
        });
    }
    Q_EMIT ratiosChanged();
    Q_EMIT splitChanged();
}

void MaterialSplitController::setQuestionId(const QString &questionId)
{
    if (m_questionId == questionId)
        return;
    m_questionId = questionId;
    // A drag that began on another question must not write into this one.
    m_dragStartTop.reset();
    Q_EMIT questionIdChanged();
    Q_EMIT splitChanged();
}

void MaterialSplitController::setAvailableHeight(double height)
{
    if (m_availableHeight == height)
        return;
    m_availableHeight = height;
    Q_EMIT availableHeightChanged();
    Q_EMIT splitChanged();
}

MaterialSplitGeometry::Split MaterialSplitController::split() const
{
    // Without a ratios object the split uses the default ratio.
    const double ratio = m_ratios ? m_ratios->ratio(m_questionId) : MaterialSplitGeometry::defaultRatio;
    return MaterialSplitGeometry::layout(m_availableHeight, ratio);
}

double MaterialSplitController::cardHeight() const
{
    const auto s = split();
    return s.height - s.top;
}

void MaterialSplitController::storeDrag(double translationY)
{
    const auto s = split();
    // The first store of a drag pins the top it began from, so each later translation is measured
    // from that top, not the moving one.
    if (!m_dragStartTop)
        m_dragStartTop = s.top;
    if (m_ratios)
        m_ratios->setRatio(m_questionId, MaterialSplitGeometry::ratioForDrag(s, *m_dragStartTop, translationY));
}

void MaterialSplitController::dragChanged(double translationY)
{
    const bool started = !m_dragStartTop;
    storeDrag(translationY);
    // This only announces that dragging became true; later values rely on the ratioChanged handler
    // set in setRatios.
    if (started)
        Q_EMIT splitChanged();
}

void MaterialSplitController::dragEnded(double translationY)
{
    storeDrag(translationY);
    // Cleared before the signal so the view sees dragging false together with the final split.
    m_dragStartTop.reset();
    Q_EMIT splitChanged();
}

void MaterialSplitController::pointerPressed(double x, double y)
{
    m_pointerPress = QPointF(x, y);
    m_pointerDragging = false;
    m_pointerTranslationY = 0;
}

void MaterialSplitController::pointerMoved(double x, double y)
{
    if (!m_pointerPress)
        return;
    const double dx = x - m_pointerPress->x();
    const double dy = y - m_pointerPress->y();
    // Until handleDragStarts accepts the offset from the press, moves do nothing; once dragging,
    // every move counts.
    if (!m_pointerDragging && !MaterialSplitGeometry::handleDragStarts(dx, dy))
        return;
    m_pointerDragging = true;
    m_pointerTranslationY = dy;
    dragChanged(dy);
}

void MaterialSplitController::pointerReleased(double x, double y)
{
    // The release point applies as a last move; a press that never started a drag stores nothing.
    pointerMoved(x, y);
    const bool dragged = m_pointerDragging;
    m_pointerPress.reset();
    m_pointerDragging = false;
    if (dragged)
        dragEnded(m_pointerTranslationY);
}

void MaterialSplitController::pointerCanceled()
{
    const bool dragged = m_pointerDragging;
    m_pointerPress.reset();
    m_pointerDragging = false;
    if (dragged)
        dragEnded(m_pointerTranslationY);
}
