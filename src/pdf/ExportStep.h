#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>
#include <QVariant>
#include <QCoro/QCoroTask>

// One awaited callback of an export (a script result, the print, the page
// decoration): settled once, by the callback or by whatever ends the wait
// early (a stop, the page's render process ending).
class ExportStep : public QObject
{
    Q_OBJECT

public:
    explicit ExportStep(QObject *parent = nullptr);

    void settle(const QVariant &value = {});
    [[nodiscard]] bool isSettled() const { return m_settled; }
    [[nodiscard]] const QVariant &value() const { return m_value; }

    // Returns once the step is settled or the deadline has passed, whichever
    // comes first; one wait per step.
    QCoro::Task<> waitUntilSettled(QDeadlineTimer deadline);

Q_SIGNALS:
    // Settled or out of time: emitted once.
    void ended();

private:
    void end();

    bool m_settled = false;
    bool m_ended = false;
    QVariant m_value;
    QTimer m_deadline;
};
