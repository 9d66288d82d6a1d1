#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// An item whose whole subtree a screen reader does not see while `hidden`:
// neither it nor anything below it is in the accessibility tree. For what
// is drawn for the program's own sake only, such as the page that warms the
// content engine up (a web page reports its empty document as focused,
// which would pull a screen reader's attention into a page nobody can see),
// and for what lies under an open card, which takes no click or key. It is
// a node of the tree either way (a grouping with no name, which a screen
// reader passes over), so that what it holds always has the same parent.
// A screen reader keeps what it first heard of each object, so a change of
// `hidden` is told: the holder shown or hidden, each child added or gone,
// and then the state its ancestors have (they often show by opacity). So is
// the holder's own coming into a window: Qt tells of an item as it is made,
// before it has a place in the tree or on the screen.
class ScreenReaderHidden : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool hidden READ hidden WRITE setHidden NOTIFY hiddenChanged)

public:
    explicit ScreenReaderHidden(QQuickItem *parent = nullptr);

    [[nodiscard]] bool hidden() const { return m_hidden; }
    void setHidden(bool hidden);

Q_SIGNALS:
    void hiddenChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    bool m_hidden = true;
};
