#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// An item whose whole subtree a screen reader never sees: neither it nor
// anything below it is in the accessibility tree. For what is drawn for the
// program's own sake only, such as the page that warms the content engine
// up: a web page reports its empty document as focused, which would pull a
// screen reader's attention into a page nobody can see.
class ScreenReaderHidden : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit ScreenReaderHidden(QQuickItem *parent = nullptr);
};
