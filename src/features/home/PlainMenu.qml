import QtQuick
import QtQuick.Controls.Basic

// A menu as wide as its widest item: the basic style keeps every menu at
// 200 px, which cut long bank and paper names. Never wider than the window.
// Closed, it gives the keyboard focus back to where it was when it opened
// (its button), so keys go on where the user left them.
Menu {
    id: menu
    property Item returnFocusTo: null
    onAboutToShow: returnFocusTo = parent && parent.Window.window ? parent.Window.window.activeFocusItem : null
    onClosed: {
        const target = returnFocusTo;
        returnFocusTo = null;
        if (target && target.visible && target.enabled)
            target.forceActiveFocus();
    }
    readonly property real widestItem: {
        let widest = 0;
        for (let i = 0; i < count; ++i) {
            const item = itemAt(i);
            if (item && item.visible)
                widest = Math.max(widest, item.implicitWidth);
        }
        return widest;
    }
    readonly property real windowWidth: parent && parent.Window.window ? parent.Window.window.width : Number.POSITIVE_INFINITY
    width: Math.min(Math.max(implicitWidth, widestItem + leftPadding + rightPadding), windowWidth - 16)
    margins: 8
}
