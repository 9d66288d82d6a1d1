#include "FocusControl.h"

#include "DrawnScreenRect.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QtQuick/private/qaccessiblequickitem_p.h>

#include <algorithm>

namespace {

// Whether the user moves the focus by keys: a Tab or Shift+Tab starts it, a
// press of a pointer button anywhere in the program ends it. One for the
// program, watching every event before its window sees it.
class KeyboardNavigation : public QObject
{
    Q_OBJECT

public:
    static KeyboardNavigation &shared()
    {
        static auto *tracker = new KeyboardNavigation(QCoreApplication::instance());
        return *tracker;
    }

    [[nodiscard]] bool active() const { return m_active; }
    void setActive(bool active)
    {
        if (m_active == active)
            return;
        m_active = active;
        Q_EMIT activeChanged();
    }

Q_SIGNALS:
    void activeChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
                setActive(true);
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
            setActive(false);
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    explicit KeyboardNavigation(QObject *parent)
        : QObject(parent)
    {
        if (parent)
            parent->installEventFilter(this);
    }

    bool m_active = false;
};

bool isPressKey(const QKeyEvent &event)
{
    const int key = event.key();
    if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    return !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool isArrowKey(const QKeyEvent &event)
{
    const int key = event.key();
    return (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down)
        && !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// The key pressing a control, while its press runs.
int pressingKey = 0;

bool isShown(const QQuickItem *item)
{
    return item->isVisible() && item->isEnabled() && item->window();
}

// A control as the accessibility tree sees it: Qt Quick's own view of the
// item (role, name, place, children), with the press action that a click
// has and the disabled state that Qt 6.4 leaves out. The action has no key
// binding: a screen reader speaks one after the control's name as its
// shortcut, and Space and Return press every control alike.
//
// Its place is where it is drawn, at every zoom of the panel.
//
// A slider's value is a number a screen reader can read before Qt 6.8 too
// (accessibleValue in steps of accessibleStep: the level in percent, not 1
// for 100%), and from Qt 6.8 on the text it reads (valueText, "100%"),
// which Qt 6.4 cannot hand over. Its range (accessibleMinimum,
// accessibleMaximum) is a percentage's, 0 to 100: a screen reader divides the
// value by the range's width for a share it says beside the value and alone
// in its review, and Orca's review fails on a range of none.
class FocusControlAccessible : public QAccessibleQuickItem
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    , public QAccessibleAttributesInterface
#endif
{
public:
    explicit FocusControlAccessible(FocusControl *control)
        : QAccessibleQuickItem(control)
    {
    }

    [[nodiscard]] FocusControl *control() const { return static_cast<FocusControl *>(item()); }

    QRect rect() const override { return drawnScreenRect(item()); }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleQuickItem::state();
        if (!item()->isEnabled()) {
            state.disabled = true;
            state.focusable = false;
            state.focused = false;
        }
        return state;
    }

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::AttributesInterface && !control()->valueText().isEmpty())
            return static_cast<QAccessibleAttributesInterface *>(this);
        return QAccessibleQuickItem::interface_cast(type);
    }

    QList<QAccessible::Attribute> attributeKeys() const override { return {QAccessible::Attribute::Custom}; }
    QVariant attributeValue(QAccessible::Attribute key) const override
    {
        if (key != QAccessible::Attribute::Custom)
            return {};
        return QVariant::fromValue(QHash<QString, QString>{{QStringLiteral("valuetext"), control()->valueText()}});
    }
#endif

    QVariant currentValue() const override { return ownOr("accessibleValue", QAccessibleQuickItem::currentValue()); }
    QVariant minimumStepSize() const override
    {
        return ownOr("accessibleStep", QAccessibleQuickItem::minimumStepSize());
    }
    QVariant minimumValue() const override
    {
        return ownOr("accessibleMinimum", QAccessibleQuickItem::minimumValue());
    }
    QVariant maximumValue() const override
    {
        return ownOr("accessibleMaximum", QAccessibleQuickItem::maximumValue());
    }
    // The value follows the model; it moves by the increase and decrease
    // actions (and the arrows), which go through the control's own rules.
    void setCurrentValue(const QVariant &) override {}

    // A slider or a wheel is set, not pressed: it keeps the actions Qt
    // Quick gives it (increase, decrease).
    bool pressable() const
    {
        const QAccessible::Role role = this->role();
        return role != QAccessible::Slider && role != QAccessible::Dial && role != QAccessible::SpinBox
            && role != QAccessible::ColorChooser;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleQuickItem::actionNames();
        names.removeAll(setFocusAction());
        if (pressable()) {
            names.removeAll(pressAction());
            names.prepend(pressAction());
            const QAccessible::Role role = this->role();
            if ((role == QAccessible::CheckBox || role == QAccessible::RadioButton || state().checkable)
                && !names.contains(toggleAction()))
                names.append(toggleAction());
        }
        if (item()->isEnabled())
            names.append(setFocusAction());
        // Qt Quick lists a slider's increase and decrease twice.
        names.removeDuplicates();
        return names;
    }

    void doAction(const QString &name) override
    {
        if (!item()->isEnabled())
            return;
        if (pressable() && (name == pressAction() || name == toggleAction())) {
            control()->activate();
            return;
        }
        QAccessibleQuickItem::doAction(name);
    }

private:
    [[nodiscard]] QVariant ownOr(const char *property, const QVariant &fallback) const
    {
        const QVariant own = item()->property(property);
        return own.isValid() ? own : fallback;
    }
};

// An item of a pull-down menu (Qt Quick Controls): its press action chooses
// the item as a click does, closing the menu, on every Qt release; before
// 6.5 a stock button's own press action does not trigger it.
class MenuItemAccessible : public QAccessibleQuickItem
{
public:
    using QAccessibleQuickItem::QAccessibleQuickItem;

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleQuickItem::state();
        if (!item()->isEnabled())
            state.disabled = true;
        return state;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    // The item's text, also before Qt Quick Controls have named it (they do
    // so only once an assistive technology has announced itself).
    QString text(QAccessible::Text kind) const override
    {
        const QString own = QAccessibleQuickItem::text(kind);
        if (kind == QAccessible::Name && own.isEmpty())
            return item()->property("text").toString();
        return own;
    }

    void doAction(const QString &name) override
    {
        if (name != pressAction() || !isShown(item()))
            return;
        // A menu item's click triggers it and closes its menu.
        QMetaObject::invokeMethod(item(), "clicked");
    }
};

QAccessibleInterface *controlAccessibleFactory(const QString &, QObject *object)
{
    if (auto *control = qobject_cast<FocusControl *>(object)) {
        if (QAccessibleInterface *own = control->ownAccessible())
            return own;
        return new FocusControlAccessible(control);
    }
    if (object && object->inherits("QQuickMenuItem"))
        return new MenuItemAccessible(static_cast<QQuickItem *>(object));
    return nullptr;
}

// The factory installed last is asked first: this one runs as the program
// starts, after Qt Quick's own (a library loaded before it) has been installed.
void installControlAccessibleFactory()
{
    QAccessible::installFactory(controlAccessibleFactory);
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(installControlAccessibleFactory)

FocusControl::FocusControl(QQuickItem *parent)
    : QQuickItem(parent)
{
    setActiveFocusOnTab(true);
    setAcceptedMouseButtons(Qt::NoButton);
    connect(&KeyboardNavigation::shared(), &KeyboardNavigation::activeChanged, this, [this] {
        if (hasActiveFocus())
            Q_EMIT focusVisibleChanged();
    });
}

void FocusControl::setValueText(const QString &text)
{
    if (m_valueText == text)
        return;
    m_valueText = text;
    Q_EMIT valueTextChanged();
    if (!QAccessible::isActive() || !isComponentComplete())
        return;
    QAccessibleValueChangeEvent event(this, property("accessibleValue"));
    QAccessible::updateAccessibility(&event);
}

bool FocusControl::focusVisible() const
{
    return hasActiveFocus() && KeyboardNavigation::shared().active();
}

bool FocusControl::keyboardNavigation()
{
    return KeyboardNavigation::shared().active();
}

void FocusControl::activate()
{
    if (!isShown(this))
        return;
    Q_EMIT clicked();
}

bool FocusControl::takesKey(QObject *focusObject, const QKeyEvent &event)
{
    const auto *control = qobject_cast<const FocusControl *>(focusObject);
    if (!control || !control->m_takesPressKeys || !control->focusVisible() || !isShown(control))
        return false;
    return isPressKey(event) || (control->m_takesArrowKeys && isArrowKey(event));
}

void FocusControl::keyPressEvent(QKeyEvent *event)
{
    if (!m_takesPressKeys || !isPressKey(*event) || !focusVisible()) {
        event->ignore();
        return;
    }
    event->accept();
    // A held key presses once.
    if (event->isAutoRepeat())
        return;
    pressingKey = event->key();
    activate();
    pressingKey = 0;
}

void FocusControl::keyReleaseEvent(QKeyEvent *event)
{
    event->setAccepted(m_takesPressKeys && isPressKey(*event) && focusVisible());
}

bool FocusControl::pressedBySpace()
{
    return pressingKey == Qt::Key_Space;
}

void FocusControl::focusInEvent(QFocusEvent *event)
{
    QQuickItem::focusInEvent(event);
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        KeyboardNavigation::shared().setActive(true);
    if (KeyboardNavigation::shared().active())
        scrollIntoView();
    Q_EMIT focusVisibleChanged();
}

void FocusControl::focusOutEvent(QFocusEvent *event)
{
    QQuickItem::focusOutEvent(event);
    Q_EMIT focusVisibleChanged();
}

void FocusControl::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemEnabledHasChanged && QAccessible::isActive()) {
        QAccessible::State changed;
        changed.disabled = true;
        changed.focusable = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

// Each scroller around the control moves as little as shows it whole, with
// a little room, inner scrollers first.
void FocusControl::scrollIntoView()
{
    constexpr qreal room = 8;
    for (QQuickItem *scroller = parentItem(); scroller; scroller = scroller->parentItem()) {
        if (!scroller->inherits("QQuickFlickable"))
            continue;
        const qreal viewHeight = scroller->height();
        const qreal contentHeight = scroller->property("contentHeight").toReal();
        if (viewHeight <= 0 || contentHeight <= viewHeight)
            continue;
        const qreal top = mapToItem(scroller, QPointF(0, 0)).y();
        const qreal bottom = top + height();
        qreal shift = 0;
        if (top < 0)
            shift = top - room;
        else if (bottom > viewHeight)
            shift = std::min(bottom - viewHeight + room, top - room);
        if (shift == 0)
            continue;
        const qreal originY = scroller->property("originY").toReal();
        const qreal contentY = scroller->property("contentY").toReal();
        const qreal wanted = std::clamp(contentY + shift, originY, originY + contentHeight - viewHeight);
        scroller->setProperty("contentY", wanted);
    }
}

#include "FocusControl.moc"
