#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// A message the program shows (a banner, a toast, an error line, a result),
// spoken by a screen reader as it appears, once, without taking the focus.
// Placed inside what shows the message, with `text` bound to its words: it
// speaks when it comes into view with words, and when the words change
// while it is in view. Changes made in one pass (shown, then given its new
// words) are one appearance: it speaks once the pass has ended. Draws
// nothing, and is not in the accessibility tree beside the text it speaks.
class SpokenMessage : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    explicit SpokenMessage(QQuickItem *parent = nullptr);

    [[nodiscard]] QString text() const { return m_text; }
    void setText(const QString &text);

    // Speaks words that are shown nowhere else as their own text (a choice
    // the screen shows by colour), now, also when they are those said last.
    // Nothing while the message is out of view.
    Q_INVOKABLE void say(const QString &words);

    // The words last told to a screen reader, kept once they are gone.
    [[nodiscard]] QString announced() const { return m_announced; }

Q_SIGNALS:
    void textChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void scheduleSettle();
    void settle();
    void speak();

    QString m_text;
    // The words spoken and still shown (empty once out of view).
    QString m_spoken;
    QString m_announced;
    bool m_settleScheduled = false;
};
