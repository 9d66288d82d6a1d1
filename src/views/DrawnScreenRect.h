#pragma once

#include <QRect>

class QQuickItem;

// Where an item is drawn on the screen, as the accessibility tree reports it:
// its rectangle mapped through every transform above it (the panel's zoom
// among them) to the scene, then through its window to the screen. Qt
// Quick's own report keeps the unscaled size, so a zoomed control would be
// read, magnified and clicked at a place it does not cover.
//
// Empty for an item without a window; one point where it lies for one
// hidden or fully transparent (its states say it does not show). An item
// with no size of its own is measured by its implicit size, else its
// parent's, as Qt Quick does.
[[nodiscard]] QRect drawnScreenRect(const QQuickItem *item);
