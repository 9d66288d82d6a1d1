#include "FocusChain.h"

#include <algorithm>

#include <QQuickItem>
#include <QQuickWindow>

namespace {

bool inside(const QQuickItem *within, const QQuickItem *item)
{
    return item && (item == within || within->isAncestorOf(item));
}

QQuickItem *step(QQuickItem *from, bool forward)
{
    return from ? from->nextItemInFocusChain(forward) : nullptr;
}

bool reachable(const QQuickItem *within, const QQuickItem *item)
{
    return item != within && inside(within, item) && item->activeFocusOnTab();
}

// The window's chain is a ring: a walk that comes back to an item it has
// seen has seen all of it. The bound only guards against a chain that Qt
// would build otherwise.
constexpr int longestWalk = 100000;

} // namespace

bool FocusChain::contains(QQuickItem *within, QQuickItem *item)
{
    return within && inside(within, item);
}

QQuickItem *FocusChain::first(QQuickItem *within)
{
    if (!within || !within->isVisible())
        return nullptr;
    QQuickItem *start = step(within, true);
    QQuickItem *item = start;
    for (int steps = 0; item && steps < longestWalk; ++steps) {
        if (reachable(within, item))
            return item;
        item = step(item, true);
        if (item == start)
            break;
    }
    return nullptr;
}

QQuickItem *FocusChain::last(QQuickItem *within)
{
    QQuickItem *firstItem = first(within);
    if (!firstItem)
        return nullptr;
    QQuickItem *lastItem = firstItem;
    QQuickItem *item = step(firstItem, true);
    for (int steps = 0; item && item != firstItem && steps < longestWalk; ++steps) {
        if (reachable(within, item))
            lastItem = item;
        item = step(item, true);
    }
    return lastItem;
}

QQuickItem *FocusChain::next(QQuickItem *within, QQuickItem *from, bool forward)
{
    if (!within)
        return nullptr;
    if (inside(within, from) && from != within) {
        QQuickItem *candidate = step(from, forward);
        if (reachable(within, candidate))
            return candidate;
    }
    return forward ? first(within) : last(within);
}

bool FocusChain::moveWithin(QQuickItem *within, bool forward)
{
    if (!within || !within->window())
        return false;
    QQuickItem *target = next(within, within->window()->activeFocusItem(), forward);
    if (!target)
        return false;
    target->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool FocusChain::focusFirst(QQuickItem *within)
{
    QQuickItem *target = first(within);
    if (!target)
        return false;
    target->forceActiveFocus(Qt::OtherFocusReason);
    return true;
}

void FocusChain::placeInReadingOrder(QQuickItem *item)
{
    QQuickItem *parent = item ? item->parentItem() : nullptr;
    if (!parent)
        return;
    // The whole row of siblings is put in order, not only the item that
    // moved: a view places its delegates one by one, and an item placed among
    // siblings that still stood at their old places would otherwise keep a
    // wrong place once they have moved on (the last card's rows read
    // bottom-up). Siblings at one place keep the order they have.
    const QList<QQuickItem *> siblings = parent->childItems();
    QList<QQuickItem *> ordered = siblings;
    std::stable_sort(ordered.begin(), ordered.end(), [](const QQuickItem *a, const QQuickItem *b) {
        return a->y() < b->y() || (a->y() == b->y() && a->x() < b->x());
    });
    if (ordered == siblings)
        return;
    for (qsizetype i = 1; i < ordered.size(); ++i)
        ordered.at(i)->stackAfter(ordered.at(i - 1));
}
