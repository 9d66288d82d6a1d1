#pragma once

#include "ScreenReaderHidden.h"

#include <QPointer>

// Holds a web view out of a screen reader's reach (see ScreenReaderHidden)
// and outlives its going by a moment: the engine's compositor delivers a
// view's frames from a thread of its own and may still be handing one over
// while the view is being destroyed, which crashes the program. As the nest
// goes, the view it holds is hidden at once, so the engine stops drawing
// into it, and destroyed only after a grace in which a frame already on its
// way has landed. Until then it belongs to the top of the view tree it was
// shown in, which its owner destroys before the engine that built it.
class WebViewNest : public ScreenReaderHidden
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit WebViewNest(QQuickItem *parent = nullptr);
    ~WebViewNest() override;

    // How long a hidden view is kept before it is destroyed.
    static constexpr int graceMs = 500;

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    QPointer<QObject> m_treeTop;
};
