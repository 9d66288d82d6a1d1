#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

// The keyboard's way through a part of the window: the items that Tab
// reaches inside an item, in the window's Tab order. Cards keep Tab and
// Shift+Tab within themselves; screens put the focus on their first control.
class FocusChain : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Whether item is within (or is) `within`.
    Q_INVOKABLE static bool contains(QQuickItem *within, QQuickItem *item);
    // The first (or last) item inside `within` that Tab reaches; null when none.
    Q_INVOKABLE static QQuickItem *first(QQuickItem *within);
    Q_INVOKABLE static QQuickItem *last(QQuickItem *within);
    // The item after (or before) `from` in the Tab order, going round within
    // `within`: from its last item to its first and back.
    Q_INVOKABLE static QQuickItem *next(QQuickItem *within, QQuickItem *from, bool forward);
    // Moves the focus to the next item within, as Tab (or Shift+Tab) would;
    // false when there is none.
    Q_INVOKABLE static bool moveWithin(QQuickItem *within, bool forward);
    // Gives the first item within the focus, as arriving on a screen does;
    // false when there is none.
    Q_INVOKABLE static bool focusFirst(QQuickItem *within);
    // Puts a list's delegate and its siblings in the order they stand on
    // screen (top to bottom, then left to right): a view appends the
    // delegates it makes, in whatever order it makes them, and Tab follows
    // that order. Each delegate calls it when it is made and when it moves.
    Q_INVOKABLE static void placeInReadingOrder(QQuickItem *item);
};
