#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QAccessibleInterface;
class QKeyEvent;

// The one base of every control a pointer can use (AppControl.qml draws it):
// it takes the focus by Tab and Shift+Tab in the window's order, acts on
// Space and Return as on a click, scrolls itself into view when the focus
// arrives, and gives the accessibility tree a press action that does what
// the click does and a disabled state while it is disabled; Qt 6.4 reports
// neither for a plain item, and its stock buttons ignore the press action.
//
// The focus shows (focusVisible) while the user moves it by keys: from a
// Tab or Shift+Tab until the next press of a pointer button. Space and
// Return are the control's only while its focus shows, so a control focused
// long ago does not take the Return of a user who has gone back to the mouse.
class FocusControl : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool focusVisible READ focusVisible NOTIFY focusVisibleChanged)
    // A slider's or a wheel's: while its focus shows, the arrow keys are its
    // own, not the window's page keys.
    Q_PROPERTY(bool takesArrowKeys MEMBER m_takesArrowKeys NOTIFY takesArrowKeysChanged)
    // A slider's value as a screen reader reads it ("100%"); a slider also
    // gives its value as a number, in accessibleValue and accessibleStep.
    Q_PROPERTY(QString valueText READ valueText WRITE setValueText NOTIFY valueTextChanged)

public:
    explicit FocusControl(QQuickItem *parent = nullptr);

    [[nodiscard]] bool focusVisible() const;
    [[nodiscard]] QString valueText() const { return m_valueText; }
    void setValueText(const QString &text);

    // What a click, Space, Return and the press action do: clicked(), unless
    // the control is disabled or not shown.
    Q_INVOKABLE void activate();

    // Whether the focused object is a control whose focus shows and the key
    // is one it acts on (Space, Return, and the arrows of a slider): the
    // window then leaves the key to it instead of reading it as an answering
    // or page key.
    [[nodiscard]] static bool takesKey(QObject *focusObject, const QKeyEvent &event);

    // Whether the user is moving the focus by keys (see above).
    [[nodiscard]] static bool keyboardNavigation();

    // Whether a control is being pressed by the Space key right now (in the
    // handlers its press runs): a screen reader speaks the new state of a
    // focused radio button it toggled with Space, and of no other.
    Q_INVOKABLE [[nodiscard]] static bool pressedBySpace();

    // The accessible view of a kind of control that has one of its own;
    // null for the control's common one.
    [[nodiscard]] virtual QAccessibleInterface *ownAccessible() { return nullptr; }

Q_SIGNALS:
    void clicked();
    void focusVisibleChanged();
    void takesArrowKeysChanged();
    void valueTextChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

    // A control that is only read (a text stop of the focus) takes neither
    // Space nor Return: they stay the window's.
    void setTakesPressKeys(bool takes) { m_takesPressKeys = takes; }

private:
    void scrollIntoView();

    bool m_takesPressKeys = true;

    bool m_takesArrowKeys = false;
    QString m_valueText;
};
