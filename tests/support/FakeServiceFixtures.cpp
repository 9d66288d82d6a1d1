// The fixture state of the fake service (tests/data/fake/, compiled in as
// resources under ":/fake") and the answering logs built on it.

#include "FakeAnsweringLog.h"

#include "platform/Clock.h"

#include <QFile>
#include <QJsonDocument>

namespace {

// Milliseconds in one day (86,400,000), typed 64-bit so that day counts multiplied by it stay in
// qint64.
constexpr qint64 dayMs = 24 * 3600 * 1000LL;

// Reads one fixture from the ":/fake/" resources and returns its top-level array or object. A
// missing file or a parse error is logged and yields an undefined value, so the caller's toArray()
// or toObject() gives an empty container and loading carries on.
QJsonValue readFixture(const QString &name)
{
    QFile file(QStringLiteral(":/fake/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcFakeService) << "missing fixture" << name;
        return {};
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError) {
        qCWarning(lcFakeService) << "bad fixture" << name << error.errorString();
        return {};
    }
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

} // namespace

// Rebuilds all fixture state from scratch, so calling it again drops whatever earlier tests
// changed. Relative times in the fixtures become absolute against the shared clock, so memberships
// and history keep the same age whatever time a test sets.
void FakeService::loadFixtures()
{
    const qint64 now = Clock::shared().nowMilliseconds();
    // These are read before the history replay below, because addHistoryLog looks up m_realExams
    // and m_questionPools.
    m_examBanks = readFixture(QStringLiteral("examBanks.json")).toArray();
    m_menus = readFixture(QStringLiteral("cardMenus.json")).toObject();
    m_questionPools = readFixture(QStringLiteral("questions.json")).toObject();
    m_realExams = readFixture(QStringLiteral("realExams.json")).toObject();

    m_membership = {};
    for (const QJsonValue &value : readFixture(QStringLiteral("membership.json")).toArray()) {
        const QJsonObject item = value.toObject();
        // Only the bank id and an absolute expiry are kept. For example, expireInDays 3 with now
        // at 1,000 gives 1,000 + 3 × 86,400,000 = 259,201,000. A negative day count gives an
        // already lapsed membership.
        m_membership.append(QJsonObject{
            {QStringLiteral("examBankId"), item.value(QStringLiteral("examBankId"))},
            {QStringLiteral("expireTime"), now + qint64(item.value(QStringLiteral("expireInDays")).toInt()) * dayMs}});
    }

    m_collected.clear();
    for (const QJsonValue &id : readFixture(QStringLiteral("collections.json")).toArray())
        m_collected.insert(id.toString());

    // The id counter restarts at 1000, so after a reload the first newId("x") is again "x1001".
    m_logs.clear();
    m_commitCounts.clear();
    m_lastOpenedLogId.clear();
    m_idCounter = 1000;
    for (const QJsonValue &value : readFixture(QStringLiteral("history.json")).toArray())
        addHistoryLog(value.toObject());
}

// Turns one history seed into an answering log and appends it to m_logs.
void FakeService::addHistoryLog(const QJsonObject &seed)
{
    // The clock is read per call, so beginHoursAgo is relative to the moment the seed is replayed.
    const qint64 now = Clock::shared().nowMilliseconds();
    auto log = std::make_shared<Log>();
    log->id = seed.value(QStringLiteral("id")).toString();
    log->bankId = seed.value(QStringLiteral("examBankId")).toString();
    log->examType = seed.value(QStringLiteral("examType")).toInt(1);
    log->name = seed.value(QStringLiteral("examName")).toString();
    log->examId = seed.value(QStringLiteral("examId")).toString();
    log->status = seed.value(QStringLiteral("examStatus")).toInt(1);
    // For example, beginHoursAgo 5 gives now − 18,000,000 ms.
    log->beginTime = now - qint64(seed.value(QStringLiteral("beginHoursAgo")).toInt()) * 3600 * 1000;
    log->costTime = seed.value(QStringLiteral("costTime")).toInteger();
    QStringList questionIds;
    for (const QJsonValue &id : seed.value(QStringLiteral("questionIds")).toArray())
        questionIds.append(id.toString());
    // A paperId appends the matching real paper's questions after the seed's own questionIds, and
    // that paper's sections become extraInfo as compact JSON text. An unknown id adds nothing.
    // With several matching papers each appends its questions, and the last one's sections remain.
    const QString paperId = seed.value(QStringLiteral("paperId")).toString();
    if (!paperId.isEmpty()) {
        for (const QJsonValue &paper : m_realExams.value(log->bankId).toArray()) {
            if (paper.toObject().value(QStringLiteral("id")).toString() != paperId)
                continue;
            for (const QJsonValue &id : paper.toObject().value(QStringLiteral("questionIds")).toArray())
                questionIds.append(id.toString());
            log->extraInfo = QString::fromUtf8(
                QJsonDocument(paper.toObject().value(QStringLiteral("sections")).toArray())
                    .toJson(QJsonDocument::Compact));
        }
    }
    // Questions are copied from the bank's pool in questionIds order. An id absent from the pool
    // is dropped, and an id listed twice is copied twice.
    const QJsonArray pool = m_questionPools.value(log->bankId).toObject().value(QStringLiteral("questionList")).toArray();
    for (const QString &id : std::as_const(questionIds)) {
        for (const QJsonValue &question : pool) {
            if (question.toObject().value(QStringLiteral("id")).toString() == id)
                log->questions.append(question);
        }
    }
    log->materials = materialsFor(log->bankId, log->questions);
    const QJsonObject answers = seed.value(QStringLiteral("answers")).toObject();
    for (auto it = answers.begin(); it != answers.end(); ++it)
        log->answers.insert(it.key(), it.value().toString());
    // Only a status-2 log is marked. Its commitTime is costTime seconds after begin (90 gives
    // +90,000 ms), and each question counts as unanswered when its answer is missing or empty,
    // otherwise as right or wrong per FakeMarking::isRight.
    if (log->status == 2) {
        log->commitTime = log->beginTime + log->costTime * 1000;
        for (const QJsonValue &question : std::as_const(log->questions)) {
            const QJsonObject q = question.toObject();
            const QString given = log->answers.value(q.value(QStringLiteral("id")).toString());
            if (given.isEmpty())
                ++log->unanswered;
            else if (FakeMarking::isRight(q, given))
                ++log->right;
            else
                ++log->wrong;
        }
    }
    m_logs.append(log);
}

// Pre-increments the shared counter: with the counter at 1000, newId("log") returns "log1001" and
// leaves 1001.
QString FakeService::newId(const char *prefix)
{
    return QLatin1String(prefix) + QString::number(++m_idCounter);
}

// Returns a copy of the question with isCollect set from the collected-id set, leaving the pool
// itself unchanged.
QJsonObject FakeService::questionWithState(const QJsonObject &question) const
{
    QJsonObject out = question;
    out.insert(QStringLiteral("isCollect"), m_collected.contains(question.value(QStringLiteral("id")).toString()));
    return out;
}

// First gathers the non-empty materialsId values of the questions, then keeps the bank's materials
// whose id is among them, in the materials list's own order and each at most once.
QJsonArray FakeService::materialsFor(const QString &bankId, const QJsonArray &questions) const
{
    QSet<QString> wanted;
    for (const QJsonValue &question : questions) {
        const QString id = question.toObject().value(QStringLiteral("materialsId")).toString();
        if (!id.isEmpty())
            wanted.insert(id);
    }
    QJsonArray out;
    for (const QJsonValue &material : m_questionPools.value(bankId).toObject().value(QStringLiteral("materialsList")).toArray()) {
        if (wanted.contains(material.toObject().value(QStringLiteral("id")).toString()))
            out.append(material);
    }
    return out;
}

// The summary carries only id, bank, type, status, cost time and answers; times, questions and
// marks are left out.
QJsonArray FakeService::historyLogs() const
{
    QJsonArray out;
    for (const auto &log : m_logs) {
        QJsonObject answers;
        for (auto it = log->answers.cbegin(); it != log->answers.cend(); ++it)
            answers.insert(it.key(), it.value());
        out.append(QJsonObject{{QStringLiteral("id"), log->id},
                               {QStringLiteral("examBankId"), log->bankId},
                               {QStringLiteral("examType"), log->examType},
                               {QStringLiteral("examStatus"), log->status},
                               {QStringLiteral("costTime"), log->costTime},
                               {QStringLiteral("answers"), answers}});
    }
    return out;
}

// True when any membership entry for the bank expires strictly after now; an expiry equal to now
// already counts as lapsed.
bool FakeService::hasValidMembership(const QString &bankId) const
{
    const qint64 now = Clock::shared().nowMilliseconds();
    for (const QJsonValue &value : m_membership) {
        const QJsonObject item = value.toObject();
        if (item.value(QStringLiteral("examBankId")).toString() == bankId
            && item.value(QStringLiteral("expireTime")).toInteger() > now)
            return true;
    }
    return false;
}
