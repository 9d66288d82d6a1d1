#pragma once

// The fake service as a child process of a benchmark: it listens on a port
// the system gives it, so that runs side by side never meet, and it ends with
// the benchmark even when the benchmark crashes.

#include <QByteArray>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QUrl>

#include <csignal>
#include <optional>

#include <sys/prctl.h>

namespace BenchFakeService {

// Starts it and returns its address once it says it listens; nothing when it
// did not start within timeoutMs.
inline std::optional<QUrl> start(QProcess &service, const QString &program, int timeoutMs = 10000)
{
    service.setProgram(program);
    service.setArguments({QStringLiteral("--port"), QStringLiteral("0")});
    service.setProcessChannelMode(QProcess::SeparateChannels);
    service.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    service.start();
    if (!service.waitForStarted(timeoutMs))
        return std::nullopt;
    // The whole line: a port read before its last digit arrived would be another.
    static const QRegularExpression listening(QStringLiteral("listening on (http://\\S+)\\n"));
    QByteArray out;
    for (;;) {
        const QRegularExpressionMatch found = listening.match(QString::fromUtf8(out));
        if (found.hasMatch())
            return QUrl(found.captured(1));
        if (!service.waitForReadyRead(timeoutMs))
            return std::nullopt;
        out += service.readAllStandardOutput();
    }
}

} // namespace BenchFakeService
