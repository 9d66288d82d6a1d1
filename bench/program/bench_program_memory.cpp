// bench_program_memory: starts the driver (bench_program_memory.py, beside
// this file) on an X server, D-Bus session and accessibility bus of its own,
// against the end-to-end copy of the program and the fake service, with the
// bare window (bench_bare_window) that it measures first, alone, for the
// program's figures to be set beside. The driver prints the figures; see it
// for what they mean. Options are handed on: --program PATH measures another
// build of the program. The X server keeps
// its screen in a file the driver reads, so it can sample what is shown
// without a round trip to the server.

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    const auto option = [&](const QString &name, const QString &fallback) {
        const qsizetype at = args.indexOf(name);
        if (at < 0 || at + 1 >= args.size())
            return fallback;
        const QString value = args.at(at + 1);
        args.remove(at, 2);
        return value;
    };
    const QString program = option(QStringLiteral("--program"), QStringLiteral(VUZO_E2E_PROGRAM));
    const QString output = option(QStringLiteral("--output"), QStringLiteral(VUZO_BENCH_OUTPUT));

    QTemporaryDir screenDir;
    if (!screenDir.isValid()) {
        std::fprintf(stderr, "cannot make a folder for the screen: %s\n", qPrintable(screenDir.errorString()));
        return 1;
    }

    QProcess driver;
    // The private session's services write to the same stream as the driver:
    // only the driver's marked lines are figures, the rest is diagnostics.
    driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // An X server of its own, on a display no other holds (with-xvfb).
    driver.setProgram(QStringLiteral(VUZO_WITH_XVFB));
    driver.setArguments(QStringList{QStringLiteral("-screen 0 1400x1000x24 -fbdir ") + screenDir.path(),
                                    QStringLiteral(VUZO_DBUS_RUN_SESSION),
                                    QStringLiteral("--config-file=" VUZO_BENCH_BUS), QStringLiteral("--"),
                                    QStringLiteral(VUZO_SYSTEM_PYTHON), QStringLiteral(VUZO_BENCH_DRIVER),
                                    QStringLiteral("--program"), program,
                                    QStringLiteral("--fake-service"), QStringLiteral(VUZO_FAKE_SERVICE),
                                    QStringLiteral("--bare-window"), QStringLiteral(VUZO_BARE_WINDOW),
                                    QStringLiteral("--output"), output,
                                    QStringLiteral("--screen-file"), screenDir.filePath(QStringLiteral("Xvfb_screen0"))}
                            + args);
    driver.start();
    if (!driver.waitForStarted(10000)) {
        std::fprintf(stderr, "cannot start %s\n", VUZO_WITH_XVFB);
        return 1;
    }
    const QByteArray mark("figure\t");
    QByteArray pending;
    const auto pass = [&](bool all) {
        pending += driver.readAllStandardOutput();
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0 || (all && !pending.isEmpty())) {
            const QByteArray line = end >= 0 ? pending.left(end + 1) : pending + '\n';
            pending.remove(0, end >= 0 ? end + 1 : pending.size());
            if (line.startsWith(mark))
                std::fwrite(line.constData() + mark.size(), 1, size_t(line.size() - mark.size()), stdout);
            else
                std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        }
        std::fflush(stdout);
    };
    while (driver.state() != QProcess::NotRunning) {
        driver.waitForReadyRead(200);
        pass(false);
    }
    pass(true);
    return driver.exitStatus() == QProcess::NormalExit ? driver.exitCode() : 1;
}
