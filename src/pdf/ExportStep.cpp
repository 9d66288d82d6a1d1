#include "ExportStep.h"

#include <QCoro/QCoroSignal>

ExportStep::ExportStep(QObject *parent) : QObject(parent)
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &ExportStep::end);
}

void ExportStep::settle(const QVariant &value)
{
    if (m_settled)
        return;
    m_settled = true;
    m_value = value;
    end();
}

void ExportStep::end()
{
    if (m_ended)
        return;
    m_ended = true;
    m_deadline.stop();
    Q_EMIT ended();
}

QCoro::Task<> ExportStep::waitUntilSettled(QDeadlineTimer deadline)
{
    if (m_ended || deadline.hasExpired())
        co_return;
    // The deadline ends the step instead of the wait, so that one signal
    // resumes the wait, once: a wait with a timeout of its own is resumed by
    // its timer while a settlement already queued for it is still to come,
    // and that one then reaches a frame that is gone.
    if (!deadline.isForever())
        m_deadline.start(std::chrono::milliseconds(std::max<qint64>(1, deadline.remainingTime())));
    co_await qCoro(this, &ExportStep::ended);
}
