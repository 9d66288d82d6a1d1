/*
 * Turns text command lines into calls on a FakeService and turns each outcome into one reply line.
 * execute splits a line into blank-separated words and picks a branch by the first word. It checks
 * the argument count and numeric ranges, then calls the service and returns "ok", a number, a
 * value or an "error: ..." text. listenOnStandardInput arms a notifier on standard input once.
 * After that, readStandardInput buffers the incoming bytes, cuts out complete lines, runs each
 * through execute and writes its reply to standard output; a partial line waits in m_pending until
 * its newline arrives.
 */
#include "FakeServiceControl.h"

#include "FakeHeavySet.h"
#include "FakeLargeSet.h"
#include "FakeRichSet.h"
#include "FakeService.h"

#include <QJsonArray>
#include <QJsonObject>

#include <QSocketNotifier>
#include <QStringList>
#include <cstdio>
#include <unistd.h>

// Only a reference is kept, so the service must outlive this object.
FakeServiceControl::FakeServiceControl(FakeService &service, QObject *parent)
    : QObject(parent)
    , m_service(service)
{
}

namespace {

// A count argument: absent means every request (-1).
bool readTimes(const QStringList &words, qsizetype index, int &times)
{
    // Preset before any check so an absent argument leaves -1. Zero, negative or non-numeric text
    // returns false; for example "fail /x 500 0" parses 0 and the command gets the usage error.
    times = -1;
    if (words.size() <= index)
        return true;
    bool ok = false;
    times = words.at(index).toInt(&ok);
    return ok && times > 0;
}

// The material (by index) of each question of a benchmark set, -1 for none.
QList<int> setLayout(const QString &name)
{
    if (name == QLatin1String("rich"))
        return FakeRichSet::materialOfQuestions();
    // Any other name yields an empty list, which execute reports as the usage error for "layout".
    if (name != QLatin1String("large") && name != QLatin1String("heavy"))
        return {};
    // Built with an empty base URL because only material and question ids are read below.
    const QJsonObject set = name == QLatin1String("large") ? FakeLargeSet::questionModel(QUrl())
                                                           : FakeHeavySet::questionModel(QUrl());
    QStringList materials;
    for (const QJsonValue &material : set.value(QStringLiteral("materialsList")).toArray())
        materials.append(material.toObject().value(QStringLiteral("id")).toString());
    QList<int> layout;
    // indexOf gives the material's position, or -1 when the question names no material or one that
    // is not listed. With materials [m1, m2] and questions naming m2, nothing, m1, the layout is
    // [1, -1, 0].
    for (const QJsonValue &question : set.value(QStringLiteral("questionList")).toArray())
        layout.append(int(materials.indexOf(question.toObject().value(QStringLiteral("materialsId")).toString())));
    return layout;
}

} // namespace

QString FakeServiceControl::execute(const QString &line)
{
    // simplified collapses runs of blanks and tabs, so "fail   /x  500" still gives three words.
    const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QStringLiteral("error: empty command");
    const QString command = words.constFirst();
    // The command word is counted too, so needs(3, 4) means two or three arguments.
    const auto needs = [&](qsizetype min, qsizetype max) { return words.size() >= min && words.size() <= max; };
    const auto usage = [&](const char *text) { return QStringLiteral("error: usage: ") + QLatin1String(text); };

    if (command == QLatin1String("fail")) {
        bool ok = false;
        // The status is parsed only when the count fits; otherwise ok stays false and the usage
        // text is returned. Statuses must lie in 100..599.
        const int status = needs(3, 4) ? words.at(2).toInt(&ok) : 0;
        int times = -1;
        // readTimes runs last, so a bad status is rejected before the count is looked at.
        if (!ok || status < 100 || status > 599 || !readTimes(words, 3, times))
            return usage("fail <path> <status> [times]");
        m_service.failWithStatus(words.at(1), status, times);
        return QStringLiteral("ok");
    }
    if (command == QLatin1String("fail-next-session")) {
        bool ok = false;
        const int status = needs(2, 2) ? words.at(1).toInt(&ok) : 0;
        if (!ok || status < 100 || status > 599)
            return usage("fail-next-session <status>");
        m_service.failNextSessionRequest(status);
        return QStringLiteral("ok");
    }
    if (command == QLatin1String("corrupt")) {
        int times = -1;
        if (!needs(2, 3) || !readTimes(words, 2, times))
            return usage("corrupt <path> [times]");
        FakeScenario scenario;
        scenario.encoding = FakeReplyEncoding::corruptPadding;
        scenario.times = times;
        m_service.setScenario(words.at(1), scenario);
        return QStringLiteral("ok");
    }
    if (command == QLatin1String("clear")) {
        if (!needs(2, 2))
            return usage("clear <path>");
        m_service.clearScenario(words.at(1));
        return QStringLiteral("ok");
    }
    if (command == QLatin1String("hold") || command == QLatin1String("release")) {
        if (!needs(2, 2))
            return usage("hold|release <path>");
        if (command == QLatin1String("hold"))
            m_service.holdReplies(words.at(1));
        else
            m_service.releaseReplies(words.at(1));
        return QStringLiteral("ok");
    }
    // A stray argument makes this test false and falls through to "error: unknown command", not to
    // a usage message.
    if (command == QLatin1String("expire-sessions") && needs(1, 1)) {
        m_service.expireSessions();
        return QStringLiteral("ok");
    }
    if (command == QLatin1String("revoke-tokens") && needs(1, 1)) {
        m_service.revokeTokens();
        return QStringLiteral("ok");
    }
    if (command == QLatin1String("commits")) {
        if (!needs(2, 2))
            return usage("commits <setId>");
        return QString::number(m_service.commitCount(words.at(1)));
    }
    if (command == QLatin1String("last-set") && needs(1, 1)) {
        const QString id = m_service.lastAnsweringLogId();
        // An empty id means no answering log has been opened yet.
        return id.isEmpty() ? QStringLiteral("error: no set opened") : id;
    }
    if (command == QLatin1String("large-set")) {
        if (!needs(2, 2))
            return usage("large-set <menuId>");
        m_service.serveLargeSet(words.at(1));
        return QStringLiteral("ok");
    }
    if (command == QLatin1String("heavy-set")) {
        if (!needs(2, 2))
            return usage("heavy-set <menuId>");
        m_service.serveHeavySet(words.at(1));
        return QStringLiteral("ok");
    }
    if (command == QLatin1String("rich-set")) {
        if (!needs(2, 2))
            return usage("rich-set <menuId>");
        m_service.serveRichSet(words.at(1));
        return QStringLiteral("ok");
    }
    if (command == QLatin1String("menu-questions")) {
        if (words.size() < 3)
            return usage("menu-questions <menuId> <questionId>...");
        // Every word after the menu id is passed on in the given order, so at least one question
        // id is required.
        m_service.serveQuestions(words.at(1), words.mid(2));
        return QStringLiteral("ok");
    }
    if (command == QLatin1String("layout")) {
        // A wrong word count and an unknown set name both end in the same usage reply.
        const QList<int> layout = needs(2, 2) ? setLayout(words.at(1)) : QList<int>();
        if (layout.isEmpty())
            return usage("layout large|heavy|rich");
        QStringList out;
        for (const int material : layout)
            out.append(material < 0 ? QStringLiteral("-") : QString::number(material));
        return out.join(QLatin1Char(' '));
    }
    if (command == QLatin1String("requests")) {
        if (!needs(1, 2))
            return usage("requests [<path>]");
        // With a path this counts that path's requests; without one it counts all requests.
        return QString::number(words.size() == 2 ? m_service.sendCount(words.at(1)) : m_service.sendCount());
    }
    return QStringLiteral("error: unknown command: ") + line.simplified();
}

void FakeServiceControl::listenOnStandardInput()
{
    // Repeated calls return here, so only one notifier ever watches standard input.
    if (m_notifier)
        return;
    // Parented to this object, so it is deleted along with it.
    m_notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &FakeServiceControl::readStandardInput);
}

void FakeServiceControl::readStandardInput()
{
    char buffer[4096];
    // One read may stop in the middle of a line or hold several lines; the buffer below handles
    // both.
    const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
    // Zero means end of input and a negative count is a read error. Disabling the notifier stops
    // it from firing again on a descriptor that will stay readable.
    if (count <= 0) {
        // The driver closed its end: nothing more will come.
        m_notifier->setEnabled(false);
        return;
    }
    m_pending.append(buffer, count);
    qsizetype end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(m_pending.left(end)).trimmed();
        // The line and its newline are removed before execute runs, so the loop always moves
        // forward.
        m_pending.remove(0, end + 1);
        // Blank lines get no reply, so the driver sees exactly one reply per command.
        if (line.isEmpty())
            continue;
        const QByteArray reply = execute(line).toUtf8() + '\n';
        std::fwrite(reply.constData(), 1, size_t(reply.size()), stdout);
        // Flushed at once because standard output into a pipe is buffered, and the driver waits
        // for each reply.
        std::fflush(stdout);
    }
}
