#include "SpokenMessage.h"

#include <QAccessible>
#include <QtQuick/private/qaccessiblequickitem_p.h>

namespace {

// What a screen reader asks about the message it is told of: a
// notification with the words. It shows nothing of its own (the text it
// speaks is in the tree where it is drawn), so it is no child of anything.
// The words stay those last told, also once the message has gone: a busy
// screen reader may ask only after the message has left the screen.
class SpokenMessageAccessible : public QAccessibleQuickItem
{
public:
    explicit SpokenMessageAccessible(SpokenMessage *message)
        : QAccessibleQuickItem(message)
    {
    }

    QAccessible::Role role() const override { return QAccessible::Notification; }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return static_cast<SpokenMessage *>(item())->announced();
        return {};
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = true;
        return state;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QStringList actionNames() const override { return {}; }
};

QAccessibleInterface *spokenMessageFactory(const QString &, QObject *object)
{
    if (auto *message = qobject_cast<SpokenMessage *>(object))
        return new SpokenMessageAccessible(message);
    return nullptr;
}

// Installed as the program starts, after Qt Quick's factory: asked before it.
void installSpokenMessageFactory()
{
    QAccessible::installFactory(spokenMessageFactory);
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(installSpokenMessageFactory)

SpokenMessage::SpokenMessage(QQuickItem *parent)
    : QQuickItem(parent)
{
    connect(this, &QQuickItem::visibleChanged, this, &SpokenMessage::scheduleSettle);
}

void SpokenMessage::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    Q_EMIT textChanged();
    scheduleSettle();
}

void SpokenMessage::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange)
        scheduleSettle();
}

void SpokenMessage::scheduleSettle()
{
    if (m_settleScheduled)
        return;
    m_settleScheduled = true;
    QMetaObject::invokeMethod(this, &SpokenMessage::settle, Qt::QueuedConnection);
}

void SpokenMessage::settle()
{
    m_settleScheduled = false;
    // isVisible() is the item's visibility with its ancestors'.
    const QString shown = isVisible() && window() ? m_text : QString();
    if (shown == m_spoken)
        return;
    m_spoken = shown;
    if (m_spoken.isEmpty())
        return;
    m_announced = m_spoken;
    speak();
}

void SpokenMessage::say(const QString &words)
{
    if (words.isEmpty() || !isVisible() || !window())
        return;
    m_announced = words;
    speak();
}

void SpokenMessage::speak()
{
    if (!QAccessible::isActive())
        return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(this, m_announced);
    QAccessible::updateAccessibility(&event);
#else
    // No announcements before Qt 6.8: a notification that comes into view
    // is what a screen reader speaks of itself, with the words it reads
    // afresh (a screen reader keeps the name it read last).
    QAccessibleEvent renamed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
#endif
}
