/*
 * Wires a local HTTP server to the request handler and keeps the switches tests turn: session and
 * token settings, per-path scenarios, replacement data and held replies. Every incoming request
 * reaches handle through the callback given to the HTTP server in the constructor. Scenarios queue
 * per path and takeScenario uses them up one match at a time. Held replies wait in m_held, each
 * with the index of its log entry, until a release passes them to send. reset and clearLog empty
 * the log and keep those indices consistent with it.
 */
#include "FakeService.h"

#include "FakeHttpServer.h"

#include <QUuid>

Q_LOGGING_CATEGORY(lcFakeService, "vuzo.fakeservice", QtInfoMsg)

FakeService::FakeService(QObject *parent)
    : QObject(parent),
      m_http(std::make_unique<FakeHttpServer>([this](const FakeHttpRequest &request) { handle(request); }))
{
    // Fixtures load once here; reset clears the state built on them and loads them again.
    loadFixtures();
}

FakeService::~FakeService() = default;

bool FakeService::start(quint16 port)
{
    if (!m_http->listen(port)) {
        qCWarning(lcFakeService) << "cannot listen on 127.0.0.1 port" << port;
        return false;
    }
    return true;
}

void FakeService::stop()
{
    m_http->close();
    // Held replies are dropped unsent on stop, unlike reset, which sends them first.
    m_held.clear();
}

bool FakeService::isRunning() const
{
    return m_http->isListening();
}

int FakeService::connectionCount() const
{
    return m_http->connectionCount();
}

quint16 FakeService::port() const
{
    return m_http->port();
}

QUrl FakeService::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port()));
}

QStringList FakeService::endpointPaths()
{
    // Fifteen paths; the init-config path is among them, the handshake path is not.
    return {QStringLiteral("/user/sendVerifyCode"),
            QStringLiteral("/user/loginByVerifyCode"),
            QStringLiteral("/user/getUserVipExpireTimeList"),
            initConfigPath,
            QStringLiteral("/common/getCardMenu"),
            QStringLiteral("/common/getUserCollectCardMenu"),
            QStringLiteral("/exam/getQuestionByMenuId"),
            QStringLiteral("/exam/getRealExamList"),
            QStringLiteral("/exam/getRealExamDetailAndJoinExam"),
            QStringLiteral("/exam/commitExam"),
            QStringLiteral("/userExam/getUserExamLogDetail"),
            QStringLiteral("/userExam/getUserExamLogList"),
            QStringLiteral("/userExam/delUserExamLog"),
            QStringLiteral("/userExam/getUserCollectList"),
            QStringLiteral("/userExam/manageUserCollect")};
}

void FakeService::reset()
{
    // Held replies are answered as they are, so that no client waits forever.
    const auto heldPaths = m_held.keys();
    for (const QString &path : heldPaths)
        releaseReplies(path);
    // These values match the member initialisers, so a reset service starts out like a new one.
    m_sessionModeEnabled = true;
    m_handshakePath = defaultHandshakePath;
    m_sessionTtlSeconds = 7200;
    m_sessionRejection = FakeSessionRejection::httpStatus;
    m_handshakeKeyFault = FakeHandshakeKeyFault::none;
    m_handshakeFields = {};
    m_sessions.clear();
    m_tokenRequired = true;
    m_tokens.clear();
    m_scenarios.clear();
    m_nextSessionFailure = 0;
    m_data.clear();
    m_largeSetMenus.clear();
    m_heavySetMenus.clear();
    m_richSetMenus.clear();
    m_menuQuestions.clear();
    m_holding.clear();
    // Held replies are already released above, so clearLog has no held indices left to invalidate.
    clearLog();
    loadFixtures();
}

void FakeService::setSessionModeEnabled(bool enabled)
{
    m_sessionModeEnabled = enabled;
}

void FakeService::setHandshakePath(const QString &path)
{
    m_handshakePath = path;
}

void FakeService::setSessionTtlSeconds(qint64 seconds)
{
    m_sessionTtlSeconds = seconds;
}

void FakeService::expireSessions()
{
    // Sessions are only marked revoked, not removed, so sessionCount does not change.
    for (Session &session : m_sessions)
        session.revoked = true;
}

QString FakeService::issueToken(const QString &mobile)
{
    // Id128 gives 32 hex digits without braces or dashes; any number of tokens may map to the same
    // mobile.
    const QString token = QUuid::createUuid().toString(QUuid::Id128);
    m_tokens.insert(token, mobile);
    return token;
}

void FakeService::revokeTokens()
{
    m_tokens.clear();
}

void FakeService::setScenario(const QString &path, const FakeScenario &scenario)
{
    // Replaces the whole queue with this one scenario, dropping any queued with addScenario.
    m_scenarios.insert(path, {scenario});
}

void FakeService::addScenario(const QString &path, const FakeScenario &scenario)
{
    // operator[] creates an empty queue for a new path, so adding to an unused path starts one.
    m_scenarios[path].append(scenario);
}

void FakeService::clearScenario(const QString &path)
{
    m_scenarios.remove(path);
}

void FakeService::failWithStatus(const QString &path, int status, int times)
{
    FakeScenario scenario;
    scenario.httpStatus = status;
    scenario.times = times;
    setScenario(path, scenario);
}

void FakeService::failWithCode(const QString &path, const QJsonValue &code, const QJsonValue &message, int times)
{
    FakeScenario scenario;
    scenario.fail = true;
    scenario.errCode = code;
    scenario.errMessage = message;
    scenario.times = times;
    setScenario(path, scenario);
}

void FakeService::setData(const QString &path, const QJsonValue &data)
{
    m_data.insert(path, data);
}

void FakeService::clearData(const QString &path)
{
    m_data.remove(path);
}

void FakeService::holdReplies(const QString &path)
{
    m_holding.insert(path);
}

void FakeService::releaseReplies(const QString &path)
{
    // Leaving the holding set first means later requests to this path are answered at once.
    m_holding.remove(path);
    // take removes the queue, and its replies go out in arrival order.
    const QList<Held> held = m_held.take(path);
    for (const Held &reply : held)
        send(path, reply.exchangeId, reply.logIndex, reply.status, reply.body);
}

void FakeService::releaseReply(const QString &path, int index)
{
    // operator[] makes an empty list for a path never held, so any index then falls out of range
    // and nothing is sent.
    QList<Held> &held = m_held[path];
    if (index < 0 || index >= held.size())
        return;
    const Held reply = held.takeAt(index);
    send(path, reply.exchangeId, reply.logIndex, reply.status, reply.body);
}

int FakeService::heldReplyCount(const QString &path) const
{
    return int(m_held.value(path).size());
}

QList<FakeRequest> FakeService::requests(const QString &path) const
{
    QList<FakeRequest> out;
    for (const FakeRequest &request : m_log) {
        if (request.path == path)
            out.append(request);
    }
    return out;
}

std::optional<FakeRequest> FakeService::lastRequest(const QString &path) const
{
    // Walking backwards returns the newest matching entry.
    for (auto it = m_log.crbegin(); it != m_log.crend(); ++it) {
        if (it->path == path)
            return *it;
    }
    return std::nullopt;
}

QString FakeService::lastAnsweringLogId() const
{
    return m_lastOpenedLogId;
}

void FakeService::clearLog()
{
    m_log.clear();
    m_sendCounts.clear();
    m_handshakeCount = 0;
    m_successfulHandshakeCount = 0;
    // Held replies refer to log entries by index.
    for (auto &held : m_held) {
        for (Held &reply : held)
            reply.logIndex = -1;
    }
}

std::optional<FakeScenario> FakeService::takeScenario(const QString &path, FakeRequestMode mode)
{
    auto it = m_scenarios.find(path);
    if (it == m_scenarios.end())
        return std::nullopt;
    QList<FakeScenario> &list = it.value();
    // The first scenario whose onlyFor is any or equals mode applies. With times 2, the first
    // request gets a copy with times 2 and leaves 1; the second gets a copy with times 1 and
    // removes it. times -1 is never decremented.
    for (qsizetype i = 0; i < list.size(); ++i) {
        FakeScenario &scenario = list[i];
        if (scenario.onlyFor != FakeRequestMode::any && scenario.onlyFor != mode)
            continue;
        const FakeScenario taken = scenario;
        if (scenario.times > 0 && --scenario.times == 0)
            list.removeAt(i);
        if (list.isEmpty())
            m_scenarios.erase(it);
        // A scenario queued with times 0 matches but yields no scenario.
        if (taken.times == 0)
            return std::nullopt;
        return taken;
    }
    return std::nullopt;
}

QByteArray FakeRequest::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers) {
        // Names compare case-insensitively; with repeated names the first in arrival order wins,
        // and a missing header reads as empty, which hasHeader tells apart.
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool FakeRequest::hasHeader(QByteArrayView name) const
{
    for (const auto &entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QList<QByteArray> FakeRequest::headerNames() const
{
    QList<QByteArray> names;
    // Names keep their sent case, and repeats are kept.
    for (const auto &entry : headers)
        names.append(entry.first);
    return names;
}
