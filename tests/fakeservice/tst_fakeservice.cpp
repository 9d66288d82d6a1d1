// The fake service spoken to with a bare QNetworkAccessManager and the crypto
// primitives: if these hold, client tests that fail point at the client.

#include "FakeService.h"
#include "FakeServiceControl.h"
#include "FakeHeavySet.h"
#include "FakeLargeSet.h"
#include "FakeRichSet.h"

#include "crypto/AesCbc.h"
#include "crypto/CryptoPrimitives.h"
#include "crypto/FixedKeyMaterial.h"
#include "models/MaterialLookup.h"
#include "models/QuestionModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>

#include <algorithm>
#include <memory>

// Registers the fake service's option types with the meta-type system, so QTest data columns and
// QFETCH can carry them by value.
Q_DECLARE_METATYPE(FakeScenario)
Q_DECLARE_METATYPE(FakeSessionRejection)
Q_DECLARE_METATYPE(FakeHandshakeKeyFault)

namespace {

// One raw HTTP reply, body not yet decrypted. post sets status to -1 when it gave up waiting. A
// reply with no HTTP status attribute reads as 0.
struct Answer
{
    int status = 0;
    QByteArray body;
};

// What a successful handshake yields: the id sent back in X-Session-Id, and the 32-byte key that
// ecdh-mode replies are encrypted with.
struct Session
{
    QString id;
    QByteArray key;
};

// Decrypts a reply body as the client does: optional quotes, Base64 with
// stray characters skipped, then AES-CBC with the session key (IV first) or
// the fixed key. Returns the status of the decryption routine.
int decrypt(const QByteArray &body, const QByteArray &sessionKey, QByteArray *plain)
{
    // The trim runs before the quote check, so blanks or a line end around a quoted body do not
    // hide its quotes: ` "abc" ` becomes `abc`.
    QByteArray text = body.trimmed();
    // The size guard keeps a lone quote character from counting as both the opening and the
    // closing quote.
    if (text.size() >= 2 && text.startsWith('"') && text.endsWith('"'))
        text = text.mid(1, text.size() - 2);
    const std::optional<QByteArray> payload = CryptoPrimitives::base64DecodeSkippingUnknown(text);
    // Text that is not Base64 returns 1 at once, and the decryption routine is never called.
    if (!payload)
        return 1;
    // Fixed mode: the key and IV come from the fixed key material, and the whole payload is
    // ciphertext.
    QByteArray key = FixedKeyMaterial::key();
    QByteArray iv = FixedKeyMaterial::initializationVector();
    QByteArray cipher = *payload;
    // Session mode: the payload starts with a 16-byte IV and the rest is ciphertext. A 48-byte
    // payload gives 16 bytes of IV and 32 of ciphertext.
    if (!sessionKey.isEmpty()) {
        key = sessionKey;
        iv = payload->left(16);
        cipher = payload->mid(16);
    }
    // The buffer is one block larger than the ciphertext. The routine reports in moved how many
    // bytes it wrote, and the buffer is cut to that.
    QByteArray out(cipher.size() + 16, '\0');
    size_t moved = 0;
    const int32_t status = vadr_aes_cbc_decrypt(cipher.constData(), size_t(cipher.size()), key.constData(),
                                                size_t(key.size()), iv.constData(), out.data(), size_t(out.size()),
                                                &moved);
    // plain is filled even when the status is nonzero, so a caller must check the returned status
    // before trusting the text.
    out.truncate(qsizetype(moved));
    *plain = out;
    // Returns the routine's own status, which the scenario rows compare against named error codes,
    // as well as against 0 for success.
    return status;
}

// Invalid JSON, or JSON that is not an object, gives an empty object. Lookups on it then return
// undefined values instead of failing, and the comparisons report the mismatch.
QJsonObject envelopeOf(const QByteArray &plain)
{
    return QJsonDocument::fromJson(plain).object();
}

} // namespace

// init gives each test function a fresh FakeService and cleanup drops it. Tokens, sessions,
// scenarios, held replies and logs therefore never pass from one test to the next. The network
// manager is shared.
class TestFakeService : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FakeService> fake;
    QNetworkAccessManager nam;

    // Sends a JSON POST and waits up to 10 seconds for it to finish. isFinished is checked first
    // so that a reply already done does not wait on a signal that has been sent. On a timeout it
    // returns status -1 and an empty body.
    Answer post(const QString &path, const QJsonObject &body, const QList<std::pair<QByteArray, QByteArray>> &headers = {})
    {
        QNetworkRequest request(QUrl(fake->baseUrl().toString() + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        for (const auto &[name, value] : headers)
            request.setRawHeader(name, value);
        // The reply is deleted when the helper returns, whether it finished or timed out.
        std::unique_ptr<QNetworkReply> reply(nam.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact)));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        if (!reply->isFinished() && !finished.wait(10000))
            return {-1, {}};
        // With no HTTP reply, for example when the connection failed, the status attribute is
        // invalid and toInt gives 0.
        return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    }

    // A business call the way the client makes it, decrypted; fails the test on a transport problem.
    QJsonObject call(const QString &path, const QJsonObject &body, const QString &token = {},
                     const std::optional<Session> &session = std::nullopt)
    {
        // The mode header tells the service which key to encrypt its reply with: ecdh when a
        // session is given, otherwise fixed.
        QList<std::pair<QByteArray, QByteArray>> headers{{"X-Encrypt-Mode", session ? "ecdh" : "fixed"}};
        if (session)
            headers.append({"X-Session-Id", session->id.toUtf8()});
        if (!token.isEmpty())
            headers.append({"X-EM-Token", token.toUtf8()});
        const Answer answer = post(path, body, headers);
        QByteArray plain;
        // A status other than 200, or a body that does not decrypt, becomes an object holding only
        // transportStatus. Tests can then tell a transport failure from an envelope with success
        // false. A 200 whose body does not decrypt shows transportStatus 200.
        if (answer.status != 200 || decrypt(answer.body, session ? session->key : QByteArray(), &plain) != 0)
            return {{QStringLiteral("transportStatus"), answer.status}};
        return envelopeOf(plain);
    }

    // The client side of the key agreement. It sends a fresh P-256 public key in uncompressed form
    // as Base64, then reads the server key and session id from data. The session key comes from
    // HKDF-SHA256 over the shared secret, with the session id's UTF-8 bytes as salt and a fixed
    // info label, 32 bytes long. It returns nothing unless the status is 200 and the server key is
    // strict Base64 of a valid P-256 point.
    std::optional<Session> handshake()
    {
        const P256KeyPair clientKey = P256KeyPair::generate();
        const Answer answer = post(fake->handshakePath(),
                                   {{QStringLiteral("clientPublicKey"),
                                     QString::fromLatin1(clientKey.publicKeyX963().toBase64())}});
        const QJsonObject data = QJsonDocument::fromJson(answer.body).object().value(QStringLiteral("data")).toObject();
        const auto serverKey = CryptoPrimitives::base64DecodeStrict(
            data.value(QStringLiteral("serverPublicKey")).toString().toLatin1());
        if (answer.status != 200 || !serverKey || !CryptoPrimitives::isValidP256PublicKey(*serverKey))
            return std::nullopt;
        const QString id = data.value(QStringLiteral("sessionId")).toString();
        return Session{id, CryptoPrimitives::hkdfSha256(clientKey.sharedSecret(*serverKey), id.toUtf8(),
                                                        QByteArrayView("quiz-svc-key-v1"), 32)};
    }

private Q_SLOTS:
    // The service must listen on a nonzero port that the system chose, bound to the loopback
    // address only.
    void init()
    {
        fake = std::make_unique<FakeService>();
        QVERIFY(fake->start());
        QVERIFY(fake->port() != 0);
        QCOMPARE(fake->baseUrl().host(), QStringLiteral("127.0.0.1"));
    }

    void cleanup() { fake.reset(); }

    // The normal secure path in order. Config must advertise ECDH and the handshake path, the
    // handshake must yield a 32-byte key and one counted, successful handshake, and a menu fetched
    // under that session must decrypt with its key.
    void handshakeThenSessionEncryptedEndpoint()
    {
        // Init config is called in fixed mode and with no token, as a client does before it has
        // either.
        const QJsonObject config = call(FakeService::initConfigPath, {{QStringLiteral("examBankId"), QString()}});
        QCOMPARE(config.value(QStringLiteral("success")), QJsonValue(true));
        const QJsonObject security = config.value(QStringLiteral("data")).toObject().value(QStringLiteral("security")).toObject();
        QCOMPARE(security.value(QStringLiteral("ecdhEnabled")), QJsonValue(true));
        QCOMPARE(security.value(QStringLiteral("handshakePath")), QJsonValue(QStringLiteral("/security/handshake")));
        QVERIFY(!config.value(QStringLiteral("data")).toObject().value(QStringLiteral("examBankList")).toArray().isEmpty());

        const std::optional<Session> session = handshake();
        QVERIFY(session);
        QCOMPARE(session->key.size(), 32);
        QCOMPARE(fake->handshakeCount(), 1);
        QCOMPARE(fake->successfulHandshakeCount(), 1);

        const QString token = fake->issueToken();
        const QJsonObject menus = call(QStringLiteral("/common/getCardMenu"),
                                       {{QStringLiteral("id"), QStringLiteral("101")}, {QStringLiteral("type"), 2}},
                                       token, session);
        QCOMPARE(menus.value(QStringLiteral("success")), QJsonValue(true));
        const QJsonArray tree = menus.value(QStringLiteral("data")).toArray();
        QVERIFY(!tree.isEmpty());
        QCOMPARE(tree.first().toObject().value(QStringLiteral("name")).toString(), QStringLiteral("言语理解与表达"));
        // The request log records which mode the service replied in, which shows that the session
        // key, not the fixed one, was used.
        QCOMPARE(fake->lastRequest(QStringLiteral("/common/getCardMenu"))->replyMode, QStringLiteral("ecdh"));

        // The same session key cannot read a fixed-mode reply and vice versa.
        const Answer fixedAnswer = post(QStringLiteral("/common/getCardMenu"),
                                        {{QStringLiteral("id"), QStringLiteral("101")}, {QStringLiteral("type"), 2}},
                                        {{"X-Encrypt-Mode", "fixed"}, {"X-EM-Token", token.toUtf8()}});
        // The same request in fixed mode decrypts with the fixed key to an identical menu tree, so
        // the two modes differ only in encryption, not in content.
        QByteArray plain;
        QCOMPARE(decrypt(fixedAnswer.body, QByteArray(), &plain), 0);
        QCOMPARE(envelopeOf(plain).value(QStringLiteral("data")).toArray(), tree);
    }

    // how picks the fault applied after a good handshake. rejection picks whether the service
    // reports it as HTTP 430 or as a 200 reply carrying the code in its envelope.
    void rejectedSessions_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<FakeSessionRejection>("rejection");
        QTest::addColumn<int>("status");
        QTest::newRow("unknown id, http") << "unknown" << FakeSessionRejection::httpStatus << 430;
        QTest::newRow("expired, http") << "expired" << FakeSessionRejection::httpStatus << 430;
        QTest::newRow("past ttl, http") << "ttl" << FakeSessionRejection::httpStatus << 430;
        QTest::newRow("no id, http") << "missing" << FakeSessionRejection::httpStatus << 430;
        QTest::newRow("expired, code") << "expired" << FakeSessionRejection::envelopeCode << 200;
    }

    void rejectedSessions()
    {
        QFETCH(QString, how);
        QFETCH(FakeSessionRejection, rejection);
        QFETCH(int, status);
        fake->setSessionRejection(rejection);
        // The zero TTL is set before the handshake, so the session it creates is already past its
        // lifetime by the next request.
        if (how == QLatin1String("ttl"))
            fake->setSessionTtlSeconds(0);
        std::optional<Session> session = handshake();
        QVERIFY(session);
        // unknown swaps in an id the service never issued, missing clears the id so no
        // X-Session-Id header is sent at all, and expired ends the sessions on the service side.
        if (how == QLatin1String("unknown"))
            session->id = QStringLiteral("no-such-session");
        else if (how == QLatin1String("missing"))
            session->id.clear();
        else if (how == QLatin1String("expired"))
            fake->expireSessions();

        QList<std::pair<QByteArray, QByteArray>> headers{{"X-Encrypt-Mode", "ecdh"},
                                                         {"X-EM-Token", fake->issueToken().toUtf8()}};
        if (!session->id.isEmpty())
            headers.append({"X-Session-Id", session->id.toUtf8()});
        const Answer answer = post(QStringLiteral("/user/getUserVipExpireTimeList"), {}, headers);
        // Both delivery styles end in the same unencrypted envelope. success is false and errCode
        // is the string 430, not a number.
        QCOMPARE(answer.status, status);
        const QJsonObject envelope = envelopeOf(answer.body); // rejections are plain JSON
        QCOMPARE(envelope.value(QStringLiteral("success")), QJsonValue(false));
        QCOMPARE(envelope.value(QStringLiteral("errCode")), QJsonValue(QStringLiteral("430")));
    }

    // Each row spoils the server key in one way and states what strict decoding sees. A line break
    // makes strict Base64 fail. Compressed gives 33 bytes instead of the 65 of an uncompressed
    // P-256 point. A wrong prefix and an off-curve point keep 65 bytes but fail the point check.
    void handshakeFaults_data()
    {
        QTest::addColumn<FakeHandshakeKeyFault>("fault");
        QTest::addColumn<bool>("strictBase64");
        QTest::addColumn<int>("keyLength");
        QTest::addColumn<bool>("validPoint");
        QTest::newRow("none") << FakeHandshakeKeyFault::none << true << 65 << true;
        QTest::newRow("compressed") << FakeHandshakeKeyFault::compressed << true << 33 << false;
        QTest::newRow("wrong prefix") << FakeHandshakeKeyFault::wrongPrefix << true << 65 << false;
        QTest::newRow("line break") << FakeHandshakeKeyFault::lineBreak << false << 0 << false;
        QTest::newRow("off curve") << FakeHandshakeKeyFault::offCurve << true << 65 << false;
    }

    void handshakeFaults()
    {
        QFETCH(FakeHandshakeKeyFault, fault);
        QFETCH(bool, strictBase64);
        QFETCH(int, keyLength);
        QFETCH(bool, validPoint);
        fake->setHandshakeKeyFault(fault);
        const P256KeyPair clientKey = P256KeyPair::generate();
        const Answer answer = post(QStringLiteral("/security/handshake"),
                                   {{QStringLiteral("clientPublicKey"),
                                     QString::fromLatin1(clientKey.publicKeyX963().toBase64())}});
        // A spoiled key still arrives in a 200 reply, so the client must find the fault in the key
        // itself.
        QCOMPARE(answer.status, 200);
        const QString encoded = QJsonDocument::fromJson(answer.body)
                                    .object()
                                    .value(QStringLiteral("data"))
                                    .toObject()
                                    .value(QStringLiteral("serverPublicKey"))
                                    .toString();
        const auto key = CryptoPrimitives::base64DecodeStrict(encoded.toLatin1());
        QCOMPARE(key.has_value(), strictBase64);
        // Length and point validity are only checked when strict decoding succeeded, which is why
        // the line-break row's 0 length is never compared.
        if (key) {
            QCOMPARE(key->size(), keyLength);
            QCOMPARE(CryptoPrimitives::isValidP256PublicKey(*key), validPoint);
        }
        // Only an intact handshake leaves a session behind.
        QCOMPARE(fake->sessionCount(), fault == FakeHandshakeKeyFault::none ? 1 : 0);
    }

    // A client key containing a line break is refused with 400 and leaves no session. Then the
    // handshake's reply fields are overridden to test what a client must accept: a TTL as signed
    // text, an absent expiry and a non-ASCII session id.
    void handshakeRejectsBadClientKeyAndHonoursOverrides()
    {
        QCOMPARE(post(QStringLiteral("/security/handshake"),
                      {{QStringLiteral("clientPublicKey"), QStringLiteral("BAAA\nAAAA")}}).status,
                 400);
        QCOMPARE(fake->sessionCount(), 0);

        // A null override removes the field from the reply instead of sending null, as the
        // contains check below shows.
        fake->setHandshakeFields({{QStringLiteral("ttlSeconds"), QStringLiteral("+120")},
                                  {QStringLiteral("expireAt"), QJsonValue::Null},
                                  {QStringLiteral("sessionId"), QStringLiteral("会话-1")}});
        const P256KeyPair clientKey = P256KeyPair::generate();
        const Answer answer = post(QStringLiteral("/security/handshake"),
                                   {{QStringLiteral("clientPublicKey"),
                                     QString::fromLatin1(clientKey.publicKeyX963().toBase64())}});
        const QJsonObject data = QJsonDocument::fromJson(answer.body).object().value(QStringLiteral("data")).toObject();
        QCOMPARE(data.value(QStringLiteral("ttlSeconds")), QJsonValue(QStringLiteral("+120")));
        QVERIFY(!data.contains(QStringLiteral("expireAt")));
        QCOMPARE(data.value(QStringLiteral("sessionId")).toString(), QStringLiteral("会话-1"));

        // The overridden id is the salt and the session the service accepts.
        const auto serverKey = CryptoPrimitives::base64DecodeStrict(data.value(QStringLiteral("serverPublicKey")).toString().toLatin1());
        QVERIFY(serverKey);
        // The key is derived with the UTF-8 bytes of the non-ASCII id as salt. A successful reply
        // shows that the service derived the same key from the same bytes.
        const Session session{QStringLiteral("会话-1"),
                              CryptoPrimitives::hkdfSha256(clientKey.sharedSecret(*serverKey),
                                                           QStringLiteral("会话-1").toUtf8(),
                                                           QByteArrayView("quiz-svc-key-v1"), 32)};
        const QJsonObject vip = call(QStringLiteral("/user/getUserVipExpireTimeList"), {}, fake->issueToken(), session);
        QCOMPARE(vip.value(QStringLiteral("success")), QJsonValue(true));
    }

    void replyScenarios_data()
    {
        QTest::addColumn<FakeScenario>("scenario");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("decryptStatus"); // -1: plain body, not decrypted
        QTest::addColumn<QByteArray>("expected"); // the envelope, or a fragment of the raw body

        // One scenario value is reused across rows. It is reset with s = {} wherever an earlier
        // row's settings must not carry into the next.
        FakeScenario s;
        s.encoding = FakeReplyEncoding::quotedBase64;
        QTest::newRow("quoted") << s << 200 << 0 << QByteArray("\"success\":true");
        s.encoding = FakeReplyEncoding::wrappedBase64;
        QTest::newRow("wrapped") << s << 200 << 0 << QByteArray("\"success\":true");
        s.encoding = FakeReplyEncoding::corruptPadding;
        // Corrupt padding and truncated ciphertext both arrive as 200 and as valid Base64, and
        // fail only in the decryption routine, each with its own error code. expected is empty, so
        // no content is checked.
        QTest::newRow("corrupt padding") << s << 200 << int(VADR_AES_DECODE_ERROR) << QByteArray();
        s.encoding = FakeReplyEncoding::truncatedCiphertext;
        QTest::newRow("truncated") << s << 200 << int(VADR_AES_ALIGNMENT_ERROR) << QByteArray();
        s.encoding = FakeReplyEncoding::plain;
        QTest::newRow("plain") << s << 200 << -1 << QByteArray("\"success\":true");

        s = {};
        // HTTP error statuses come with an unencrypted JSON body, which is searched as it arrived.
        s.httpStatus = 502;
        QTest::newRow("http 502") << s << 502 << -1 << QByteArray("\"errCode\":\"502\"");
        s.httpStatus = 426;
        QTest::newRow("http 426") << s << 426 << -1 << QByteArray("\"success\":false");
        s = {};
        s.fail = true;
        s.errCode = 430;
        s.errMessage = QStringLiteral("会话失效");
        // An errCode set as a number stays a number in the envelope, unlike the string codes the
        // service sends elsewhere, such as 500 below.
        QTest::newRow("code as number") << s << 200 << 0 << QByteArray("\"errCode\":430,\"errMessage\":\"会话失效\"");
        s = {};
        s.fail = true;
        // With fail set and nothing else, the decrypted envelope must contain this whole object:
        // success false, with no code, message or data beside it.
        QTest::newRow("failure without code") << s << 200 << 0 << QByteArray("{\"success\":false}");
        s.errCode = QStringLiteral("500");
        s.data = FakeScenario::Data::kept;
        // The fragment shows the data object closing just before errCode, so data travels with the
        // failure instead of being dropped.
        QTest::newRow("failure keeping data") << s << 200 << 0 << QByteArray("]},\"errCode\":\"500\",\"success\":false}");
        s = {};
        s.data = FakeScenario::Data::missing;
        // missing leaves out the data key, while errCode and errMessage are present as null. null
        // keeps the data key with a null value.
        QTest::newRow("data missing") << s << 200 << 0 << QByteArray("{\"errCode\":null,\"errMessage\":null,\"success\":true}");
        s.data = FakeScenario::Data::null;
        QTest::newRow("data null") << s << 200 << 0 << QByteArray("\"data\":null");
        s = {};
        s.numbersAsStrings = true;
        // With numbers as strings, expireTime's value opens with a quote instead of a digit.
        QTest::newRow("numbers as strings") << s << 200 << 0 << QByteArray("\"expireTime\":\"");
        s = {};
        // A raw body is sent as given, leading blanks included, without encryption, so the row
        // reads it as plain text.
        s.rawBody = QByteArray("  {not json");
        QTest::newRow("raw body") << s << 200 << -1 << QByteArray("  {not json");
    }

    void replyScenarios()
    {
        QFETCH(FakeScenario, scenario);
        QFETCH(int, status);
        QFETCH(int, decryptStatus);
        QFETCH(QByteArray, expected);
        const QString path = QStringLiteral("/user/getUserVipExpireTimeList");
        // times = 1 limits the scenario to a single request. The follow-up post below depends on
        // this to see the normal reply.
        scenario.times = 1;
        fake->setScenario(path, scenario);
        const QList<std::pair<QByteArray, QByteArray>> headers{{"X-Encrypt-Mode", "fixed"},
                                                               {"X-EM-Token", fake->issueToken().toUtf8()}};
        const Answer answer = post(path, {}, headers);
        QCOMPARE(answer.status, status);
        if (decryptStatus == -1) {
            QVERIFY2(answer.body.contains(expected), answer.body.constData());
        } else {
            QByteArray plain;
            QCOMPARE(decrypt(answer.body, QByteArray(), &plain), decryptStatus);
            if (!expected.isEmpty())
                QVERIFY2(plain.contains(expected), plain.constData());
        }
        // A scenario for one request is used up: the next reply is the normal one.
        QByteArray plain;
        // The follow-up reply must decrypt with status 0 and carry a numeric currentTime, the
        // shape of an untouched reply.
        QCOMPARE(decrypt(post(path, {}, headers).body, QByteArray(), &plain), 0);
        QCOMPARE(envelopeOf(plain).value(QStringLiteral("success")), QJsonValue(true));
        QVERIFY(envelopeOf(plain).value(QStringLiteral("data")).toObject().value(QStringLiteral("currentTime")).isDouble());
    }

    // onlyFor limits the scenario to requests made under an ECDH session. The session call sees
    // HTTP 430, while a fixed-mode call with the same token and path still succeeds.
    void scenarioLimitedToSessionRequests()
    {
        FakeScenario scenario;
        scenario.httpStatus = 430;
        scenario.onlyFor = FakeRequestMode::session;
        fake->setScenario(QStringLiteral("/user/getUserVipExpireTimeList"), scenario);
        const std::optional<Session> session = handshake();
        QVERIFY(session);
        const QString token = fake->issueToken();
        QCOMPARE(call(QStringLiteral("/user/getUserVipExpireTimeList"), {}, token, session)
                     .value(QStringLiteral("transportStatus")),
                 QJsonValue(430));
        QCOMPARE(call(QStringLiteral("/user/getUserVipExpireTimeList"), {}, token).value(QStringLiteral("success")),
                 QJsonValue(true));
    }

    // A missing token, a forged token and a revoked token all give HTTP 401, with errCode as the
    // string 401. A freshly issued token gets a full page of ten.
    void tokenIsChecked()
    {
        const QString path = QStringLiteral("/exam/getRealExamList");
        const QJsonObject body{{QStringLiteral("examBankId"), QStringLiteral("101")},
                               {QStringLiteral("current"), 1},
                               {QStringLiteral("pageSize"), 10}};
        const Answer missing = post(path, body, {{"X-Encrypt-Mode", "fixed"}});
        QCOMPARE(missing.status, 401);
        QCOMPARE(envelopeOf(missing.body).value(QStringLiteral("errCode")), QJsonValue(QStringLiteral("401")));
        QCOMPARE(post(path, body, {{"X-Encrypt-Mode", "fixed"}, {"X-EM-Token", "forged"}}).status, 401);
        const QString token = fake->issueToken();
        QCOMPARE(call(path, body, token).value(QStringLiteral("data")).toArray().size(), 10);
        // Revocation ends tokens issued before it, so the token that just worked is refused.
        fake->revokeTokens();
        QCOMPARE(post(path, body, {{"X-Encrypt-Mode", "fixed"}, {"X-EM-Token", token.toUtf8()}}).status, 401);
    }

    // One long run through the user flows in order: verification code, login, membership, a
    // practice set with hand-in and report, history paging and deletion, then collections. Later
    // steps rely on earlier state: the token from login and the set id from the practice set.
    void signInAndPractise()
    {
        // The spy captures the code the service would have sent, so the test can sign in with it.
        QSignalSpy codes(fake.get(), &FakeService::verificationCodeSent);
        // A mobile number one digit short is refused with errCode 1001. The spy's count of 1
        // afterwards shows that no code was sent for it.
        QCOMPARE(call(QStringLiteral("/user/sendVerifyCode"), {{QStringLiteral("mobile"), QStringLiteral("1380013800")}})
                     .value(QStringLiteral("errCode")),
                 QJsonValue(QStringLiteral("1001")));
        QCOMPARE(call(QStringLiteral("/user/sendVerifyCode"), {{QStringLiteral("mobile"), QStringLiteral("13800138000")}})
                     .value(QStringLiteral("success")),
                 QJsonValue(true));
        QCOMPARE(codes.size(), 1);
        // The code is fixed, the same one the standalone program prints on start.
        QCOMPARE(codes.first().first().toString(), QStringLiteral("123456"));

        // A wrong code gives success false and no data key, so a client cannot take a token from a
        // failed login.
        const QJsonObject wrong = call(QStringLiteral("/user/loginByVerifyCode"),
                                       {{QStringLiteral("mobile"), QStringLiteral("13800138000")},
                                        {QStringLiteral("verifyCode"), QStringLiteral("654321")}});
        QCOMPARE(wrong.value(QStringLiteral("success")), QJsonValue(false));
        QVERIFY(!wrong.contains(QStringLiteral("data")));
        const QJsonObject login = call(QStringLiteral("/user/loginByVerifyCode"),
                                       {{QStringLiteral("mobile"), QStringLiteral("13800138000")},
                                        {QStringLiteral("verifyCode"), QStringLiteral("123456")}});
        const QString token = login.value(QStringLiteral("data")).toObject().value(QStringLiteral("token")).toString();
        QVERIFY(!token.isEmpty());
        QVERIFY(login.value(QStringLiteral("data")).toObject().value(QStringLiteral("id")).isString());

        // Membership: bank 101 valid, 102 expired; a members-only menu of 102 is refused.
        const QJsonObject vip = call(QStringLiteral("/user/getUserVipExpireTimeList"), {}, token).value(QStringLiteral("data")).toObject();
        // currentTime is the service's clock, and expiries are compared against it, not against
        // the test machine's.
        const qint64 now = vip.value(QStringLiteral("currentTime")).toInteger();
        // The equality ties validity to the bank id in both directions: bank 101 must be
        // unexpired, and every other bank listed must be expired.
        for (const QJsonValue &item : vip.value(QStringLiteral("userVipList")).toArray()) {
            const QJsonObject o = item.toObject();
            QCOMPARE(o.value(QStringLiteral("expireTime")).toInteger() > now,
                     o.value(QStringLiteral("examBankId")).toString() == QLatin1String("101"));
        }
        // Bank 102's membership has expired, so its members-only menu is refused with errCode 403
        // inside the envelope.
        QCOMPARE(call(QStringLiteral("/exam/getQuestionByMenuId"),
                      {{QStringLiteral("examBankId"), QStringLiteral("102")}, {QStringLiteral("menuId"), QStringLiteral("m102-21")},
                       {QStringLiteral("pageSize"), 5}, {QStringLiteral("questionType"), 0}},
                      token)
                     .value(QStringLiteral("errCode")),
                 QJsonValue(QStringLiteral("403")));

        // A set with a material, submitted and reported.
        const QJsonObject set = call(QStringLiteral("/exam/getQuestionByMenuId"),
                                     {{QStringLiteral("examBankId"), QStringLiteral("101")},
                                      {QStringLiteral("menuId"), QStringLiteral("m101-3")},
                                      {QStringLiteral("pageSize"), 5},
                                      {QStringLiteral("questionType"), 0}},
                                     token)
                                    .value(QStringLiteral("data"))
                                    .toObject();
        const QJsonArray questions = set.value(QStringLiteral("questionList")).toArray();
        QCOMPARE(questions.size(), 2);
        QCOMPARE(set.value(QStringLiteral("materialsList")).toArray().size(), 1);
        const QString userExamId = set.value(QStringLiteral("userExamId")).toString();
        QVERIFY(!userExamId.isEmpty());
        // Hands in the two-question set with one answer, b, and one empty answer, 45 seconds each
        // of a 90-second total.
        const QJsonObject commit = call(QStringLiteral("/exam/commitExam"),
                                        {{QStringLiteral("userExamId"), userExamId},
                                         {QStringLiteral("costTime"), 90},
                                         {QStringLiteral("userAnswerList"),
                                          QJsonArray{QJsonObject{{QStringLiteral("questionId"), questions.at(0)[QStringLiteral("id")]},
                                                                 {QStringLiteral("userAnswer"), QStringLiteral("b")},
                                                                 {QStringLiteral("useTime"), 45}},
                                                     QJsonObject{{QStringLiteral("questionId"), questions.at(1)[QStringLiteral("id")]},
                                                                 {QStringLiteral("userAnswer"), QString()},
                                                                 {QStringLiteral("useTime"), 45}}}}},
                                        token)
                                       .value(QStringLiteral("data"))
                                       .toObject();
        // The service scores b as right and the empty answer as unanswered, with none wrong.
        // useTime comes back as the text 90 although costTime was sent as a number.
        QCOMPARE(commit, (QJsonObject{{QStringLiteral("rightNum"), 1}, {QStringLiteral("useTime"), QStringLiteral("90")},
                                      {QStringLiteral("wrongNum"), 0}, {QStringLiteral("unAnswerNum"), 1}}));
        const QJsonObject report = call(QStringLiteral("/userExam/getUserExamLogDetail"),
                                        {{QStringLiteral("id"), userExamId}}, token)
                                       .value(QStringLiteral("data"))
                                       .toObject();
        // The report is looked up by the set id and names it as logId. The first question keeps
        // the answer that was handed in.
        QCOMPARE(report.value(QStringLiteral("logId")).toString(), userExamId);
        QCOMPARE(report.value(QStringLiteral("questionList")).toArray().at(0)[QStringLiteral("userAnswer")].toString(),
                 QStringLiteral("b"));

        // History: newest first, ten a page; the new set leads page 1, then it is deleted.
        const auto historyPage = [&](int page) {
            // History of bank 101 for exam type 1, ten entries a page.
            return call(QStringLiteral("/userExam/getUserExamLogList"),
                        {{QStringLiteral("examBankId"), QStringLiteral("101")}, {QStringLiteral("current"), page},
                         {QStringLiteral("pageSize"), 10}, {QStringLiteral("examType"), 1}},
                        token)
                .value(QStringLiteral("data"))
                .toArray();
        };
        // Thirteen logs in all before the deletion: ten on page 1, led by the new set with
        // examStatus 2, and three on page 2.
        QCOMPARE(historyPage(1).size(), 10);
        QCOMPARE(historyPage(1).first()[QStringLiteral("id")].toString(), userExamId);
        QCOMPARE(historyPage(1).first()[QStringLiteral("examStatus")].toInt(), 2);
        QCOMPARE(historyPage(2).size(), 3);
        QCOMPARE(call(QStringLiteral("/userExam/delUserExamLog"), {{QStringLiteral("ids"), QJsonArray{userExamId}}}, token)
                     .value(QStringLiteral("data")),
                 QJsonValue(true));
        // Deleting the new set moves one log up from page 2 to page 1, leaving two on page 2.
        QCOMPARE(historyPage(2).size(), 2);

        // Collections: toggle one question in and find it in its folder.
        QCOMPARE(call(QStringLiteral("/userExam/manageUserCollect"),
                      {{QStringLiteral("examBankId"), QStringLiteral("101")}, {QStringLiteral("questionId"), QStringLiteral("q101-004")},
                       {QStringLiteral("collect"), true}},
                      token)
                     .value(QStringLiteral("data")),
                 QJsonValue(true));
        // The collection folders of bank 101 are listed in menu order, m101-1 to m101-3.
        const QJsonArray folders = call(QStringLiteral("/common/getUserCollectCardMenu"),
                                        {{QStringLiteral("id"), QStringLiteral("101")}}, token)
                                       .value(QStringLiteral("data"))
                                       .toArray();
        QStringList folderIds;
        for (const QJsonValue &folder : folders)
            folderIds.append(folder[QStringLiteral("id")].toString());
        QCOMPARE(folderIds, (QStringList{QStringLiteral("m101-1"), QStringLiteral("m101-2"), QStringLiteral("m101-3")}));
        // With one question a page in folder m101-2, the first entry must be q101-004 marked as
        // collected, which places that question in that folder.
        const QJsonObject collected = call(QStringLiteral("/userExam/getUserCollectList"),
                                           {{QStringLiteral("examBankId"), QStringLiteral("101")}, {QStringLiteral("current"), 1},
                                            {QStringLiteral("pageSize"), 1}, {QStringLiteral("menuId"), QStringLiteral("m101-2")}},
                                           token)
                                          .value(QStringLiteral("data"))
                                          .toObject();
        QCOMPARE(collected.value(QStringLiteral("questionList")).toArray().at(0)[QStringLiteral("id")].toString(),
                 QStringLiteral("q101-004"));
        QCOMPARE(collected.value(QStringLiteral("questionList")).toArray().at(0)[QStringLiteral("isCollect")], QJsonValue(true));
    }

    // Bank 101 has twelve past papers: ten on page 1, two on page 2, and an empty page 3 instead
    // of an error.
    void pastPapersPageAndJoin()
    {
        const QString token = fake->issueToken();
        const auto page = [&](int current) {
            return call(QStringLiteral("/exam/getRealExamList"),
                        {{QStringLiteral("examBankId"), QStringLiteral("101")}, {QStringLiteral("current"), current},
                         {QStringLiteral("pageSize"), 10}},
                        token)
                .value(QStringLiteral("data"))
                .toArray();
        };
        QCOMPARE(page(1).size(), 10);
        QCOMPARE(page(2).size(), 2);
        QCOMPARE(page(3).size(), 0);

        const QJsonObject detail = call(QStringLiteral("/exam/getRealExamDetailAndJoinExam"),
                                        {{QStringLiteral("examBankId"), QStringLiteral("101")}, {QStringLiteral("id"), QStringLiteral("re101-01")}},
                                        token)
                                       .value(QStringLiteral("data"))
                                       .toObject();
        QCOMPARE(detail.value(QStringLiteral("questionList")).toArray().size(), 9);
        // extraInfo is JSON text inside a string field, so it is parsed a second time. It holds
        // three sections, and the second begins at question 3.
        const QJsonArray sections = QJsonDocument::fromJson(detail.value(QStringLiteral("extraInfo")).toString().toUtf8()).array();
        QCOMPARE(sections.size(), 3);
        QCOMPARE(sections.at(1)[QStringLiteral("rangBegin")], QJsonValue(3));
        // Opening the detail also joins the exam, which gives it a log id.
        QVERIFY(!detail.value(QStringLiteral("userExamLogId")).toString().isEmpty());
    }

    void requestsRejectBadBodies()
    {
        const QString token = fake->issueToken();
        // Integers sent as text are refused, as a strict service would.
        QCOMPARE(call(QStringLiteral("/exam/getRealExamList"),
                      {{QStringLiteral("examBankId"), QStringLiteral("101")}, {QStringLiteral("current"), QStringLiteral("1")},
                       {QStringLiteral("pageSize"), 10}},
                      token)
                     .value(QStringLiteral("errCode")),
                 QJsonValue(QStringLiteral("400")));
        // A number where a boolean is expected is refused the same way, with errCode 400 in a 200
        // envelope.
        QCOMPARE(call(QStringLiteral("/userExam/manageUserCollect"),
                      {{QStringLiteral("examBankId"), QStringLiteral("101")}, {QStringLiteral("questionId"), QStringLiteral("q101-001")},
                       {QStringLiteral("collect"), 1}},
                      token)
                     .value(QStringLiteral("errCode")),
                 QJsonValue(QStringLiteral("400")));
        // An unknown path gets an HTTP 404 even without a token, so the path is checked before any
        // token check.
        QCOMPARE(post(QStringLiteral("/no/such/path"), {}, {{"X-Encrypt-Mode", "fixed"}}).status, 404);
    }

    // The request log keeps the parsed JSON body, the headers with case-insensitive lookup in the
    // order they arrived, and the reply status. clearLog empties both the log and the per-path
    // send counts.
    void logKeepsHeadersInOrderAndParsedBody()
    {
        const QString token = fake->issueToken();
        call(QStringLiteral("/common/getCardMenu"), {{QStringLiteral("id"), QStringLiteral("102")}, {QStringLiteral("type"), 1}}, token);
        const std::optional<FakeRequest> request = fake->lastRequest(QStringLiteral("/common/getCardMenu"));
        QVERIFY(request);
        QCOMPARE(request->json.toObject().value(QStringLiteral("type")), QJsonValue(1));
        // A lower-case lookup finds the header sent as X-EM-Token.
        QCOMPARE(request->header("x-em-token"), token.toUtf8());
        // As received: header names are case-insensitive and some clients
        // send them in lower case.
        const QList<QByteArray> names = request->headerNames();
        // Finds a header's position by name, ignoring case, and gives -1 when absent. That keeps
        // the order check below from depending on the case the client sent.
        const auto position = [&names](QByteArrayView name) {
            for (qsizetype i = 0; i < names.size(); ++i) {
                if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
                    return i;
            }
            return qsizetype(-1);
        };
        QVERIFY(position("X-Encrypt-Mode") >= 0);
        // call sets the mode header before the token header, and the log must keep that order.
        QVERIFY(position("X-Encrypt-Mode") < position("X-EM-Token"));
        QCOMPARE(request->status, 200);
        QCOMPARE(fake->sendCount(QStringLiteral("/common/getCardMenu")), 1);
        fake->clearLog();
        QCOMPARE(fake->sendCount(QStringLiteral("/common/getCardMenu")), 0);
        QVERIFY(fake->requests().isEmpty());
    }

    // setData replaces only the data in the reply. The envelope says false, yet the collect
    // request still changed the service's state.
    void replacementData()
    {
        const QString path = QStringLiteral("/userExam/manageUserCollect");
        fake->setData(path, false);
        const QJsonObject envelope = call(path,
                                          {{QStringLiteral("examBankId"), QStringLiteral("101")},
                                           {QStringLiteral("questionId"), QStringLiteral("q101-001")},
                                           {QStringLiteral("collect"), true}},
                                          fake->issueToken());
        QCOMPARE(envelope.value(QStringLiteral("data")), QJsonValue(false));
        QVERIFY(fake->collectedQuestionIds().contains(QStringLiteral("q101-001")));
    }

    // A held path takes the request, counts it and keeps the reply until release. The client sees
    // nothing finish in the meantime.
    void heldRepliesWaitForRelease()
    {
        const QString path = QStringLiteral("/user/getUserVipExpireTimeList");
        fake->holdReplies(path);
        QNetworkRequest request(QUrl(fake->baseUrl().toString() + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        request.setRawHeader("X-Encrypt-Mode", "fixed");
        request.setRawHeader("X-EM-Token", fake->issueToken().toUtf8());
        std::unique_ptr<QNetworkReply> reply(nam.post(request, QByteArrayLiteral("{}")));
        // The spy can be attached after the post because the service only sees the request once
        // the event loop runs inside wait.
        QSignalSpy received(fake.get(), &FakeService::requestReceived);
        QVERIFY(received.wait(5000));
        // Nothing may happen within this time: the held reply stays unsent.
        QTest::qWait(100);
        QVERIFY(!reply->isFinished());
        // The held request already counts as sent: it is counted on arrival, not when its reply
        // goes out.
        QCOMPARE(fake->heldReplyCount(path), 1);
        QCOMPARE(fake->sendCount(path), 1);

        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        // Release empties the held count at once. The client's finished signal comes later,
        // through the event loop.
        fake->releaseReplies(path);
        QCOMPARE(fake->heldReplyCount(path), 0);
        QVERIFY(finished.wait(5000));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        QByteArray plain;
        QCOMPARE(decrypt(reply->readAll(), QByteArray(), &plain), 0);
        QCOMPARE(envelopeOf(plain).value(QStringLiteral("success")), QJsonValue(true));
    }

    // Each row sends raw bytes on a plain socket and gives the status line the service must open
    // its answer with. A GET for an absent figure is 405, not 404, so the method is checked first.
    // Non-JSON sent without a token is 401, so the token is checked before the body.
    void malformedRequestsAreAnswered_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QByteArray>("statusLine");
        QTest::newRow("garbage") << QByteArray("hello\r\n\r\n") << QByteArray("HTTP/1.1 400");
        QTest::newRow("bad header") << QByteArray("POST /x HTTP/1.1\r\nnocolon\r\n\r\n") << QByteArray("HTTP/1.1 400");
        QTest::newRow("bad length") << QByteArray("POST /x HTTP/1.1\r\nContent-Length: -5\r\n\r\n")
                                    << QByteArray("HTTP/1.1 400");
        QTest::newRow("huge body") << QByteArray("POST /x HTTP/1.1\r\nContent-Length: 999999999999\r\n\r\n")
                                   << QByteArray("HTTP/1.1 413");
        QTest::newRow("chunked") << QByteArray("POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n")
                                 << QByteArray("HTTP/1.1 501");
        // The header line is 70 × 1024 = 71,680 bytes long with no line end, which must be cut off
        // with 431 instead of read forever.
        QTest::newRow("endless header") << QByteArray("POST /x HTTP/1.1\r\nX: ") + QByteArray(70 * 1024, 'a')
                                        << QByteArray("HTTP/1.1 431");
        QTest::newRow("get") << QByteArray("GET /common/getInitConfig HTTP/1.1\r\n\r\n") << QByteArray("HTTP/1.1 405");
        QTest::newRow("get unknown figure") << QByteArray("GET /figures/99.png HTTP/1.1\r\n\r\n") << QByteArray("HTTP/1.1 405");
        QTest::newRow("not json") << QByteArray("POST /common/getCardMenu HTTP/1.1\r\nContent-Length: 3\r\n\r\n{x}")
                                  << QByteArray("HTTP/1.1 401");
    }

    void malformedRequestsAreAnswered()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QByteArray, statusLine);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, fake->port());
        QVERIFY(socket.waitForConnected(5000));
        socket.write(raw);
        QByteArray answer;
        QElapsedTimer timer;
        timer.start();
        // Reads until the end of the reply's header block, or for 5 seconds at most. Each pass
        // waits up to 200 ms for data and then takes whatever has arrived.
        while (!answer.contains("\r\n\r\n") && timer.elapsed() < 5000) {
            QSignalSpy readable(&socket, &QTcpSocket::readyRead);
            readable.wait(200);
            answer += socket.readAll();
        }
        // On failure, the first 80 bytes of the answer are printed.
        QVERIFY2(answer.startsWith(statusLine), answer.left(80).constData());
        // The service is still fine for the next client.
        QCOMPARE(post(FakeService::initConfigPath, {}, {{"X-Encrypt-Mode", "fixed"}}).status, 200);
    }

    // The image at url is served over HTTP as a PNG of that size.
    static void checkServedPng(QNetworkAccessManager &nam, const QString &url, int width, int height)
    {
        // The reply is deleted when the helper returns. A QVERIFY that fails in here returns from
        // this helper only, so callers check currentTestFailed afterwards.
        std::unique_ptr<QNetworkReply> reply(nam.get(QNetworkRequest(QUrl(url))));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        // The service draws and compresses each figure as it is asked for:
        // on a busy machine the largest takes seconds.
        QVERIFY2(finished.wait(30'000), qPrintable(url));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toString(), QStringLiteral("image/png"));
        const QByteArray png = reply->readAll();
        // Every PNG file starts with the same 8-byte signature.
        QVERIFY(png.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)));
        // The IHDR chunk follows the signature as a 4-byte length, then a 4-byte type, so width
        // sits at offset 16 and height at 20, both big-endian.
        QCOMPARE(qFromBigEndian<quint32>(png.constData() + 16), quint32(width));
        QCOMPARE(qFromBigEndian<quint32>(png.constData() + 20), quint32(height));
        // The image data inflates to one filtered RGB row per line.
        const quint32 idatLength = qFromBigEndian<quint32>(png.constData() + 33);
        // IHDR takes 25 bytes (length, type, 13 data bytes, CRC), so the next chunk starts at 33:
        // its length there, its type at 37, its data at 41. This requires the image data to be the
        // chunk right after IHDR and to fit in one chunk.
        QCOMPARE(png.mid(37, 4), QByteArray("IDAT"));
        QByteArray sized(4, '\0');
        // qUncompress takes the inflated size as a 4-byte big-endian prefix before zlib data. Each
        // row is a filter byte plus three bytes a pixel: a 10 × 2 image gives (10·3+1)·2 = 62
        // bytes.
        qToBigEndian(quint32((width * 3 + 1) * height), sized.data());
        QCOMPARE(qUncompress(sized + png.mid(41, idatLength)).size(), qsizetype((width * 3 + 1) * height));
    }

    // The benchmark's large set: its shape is what the memory figures are about.
    void largeSetHasItsShapeAndFigures()
    {
        // Builds the large set through the client's own model. It checks the counts, material
        // sizes in UTF-8 bytes, tables in every material, four options a question, figures in
        // stems, escaped analyses, the long stem and which materials carry images. Then it fetches
        // every image address.
        const QuestionModel set = QuestionModel::fromJson(FakeLargeSet::questionModel(fake->baseUrl()));
        QCOMPARE(set.questionList.size(), FakeLargeSet::questionCount);
        QCOMPARE(set.materialsList.size(), FakeLargeSet::materialCount);
        QSet<QString> materialIds;
        for (const Material &material : set.materialsList) {
            const qsizetype bytes = material.context.toUtf8().size();
            // Sizes are counted in UTF-8 bytes, so the limits hold for the encoded text, not the
            // character count.
            QVERIFY2(bytes >= 2000 && bytes <= 10600, qPrintable(QString::number(bytes)));
            QVERIFY(material.context.contains(QStringLiteral("<table")));
            materialIds.insert(material.id);
        }
        QSet<QString> used;
        int figures = 0;
        int escaped = 0;
        for (const Question &q : set.questionList) {
            QCOMPARE(q.questionOptions.size(), 4);
            if (q.materialsId)
                used.insert(*q.materialsId);
            figures += q.context.count(QStringLiteral("<img"));
            escaped += q.analysis.startsWith(QStringLiteral("&lt;p&gt;")) ? 1 : 0;
        }
        // Set equality works both ways: every listed material is used by a question, and no
        // question names a material that is not listed.
        QCOMPARE(used, materialIds);
        QVERIFY(figures > 0);
        QVERIFY(escaped > 0);
        QVERIFY(set.questionList.at(FakeLargeSet::longStemIndex).context.toUtf8().size() >= FakeLargeSet::longStemBytes);
        // A material carries an image exactly when its index is a multiple of five: 0, 5, 10 and
        // so on.
        for (int m = 0; m < set.materialsList.size(); ++m)
            QCOMPARE(set.materialsList.at(m).context.contains(QStringLiteral("<img")), m % 5 == 0);

        // Every image address in the set is served as a PNG of its kind's size:
        // figures in materials and stems, formulas beside the stems' text.
        static const QRegularExpression address(QStringLiteral("src=\"([^\"]+)\""));
        QNetworkAccessManager nam;
        // Addresses are gathered into a set, so a URL that appears in several stems is fetched
        // once.
        QSet<QString> addresses;
        for (const Material &material : set.materialsList)
            for (const QRegularExpressionMatch &match : address.globalMatch(material.context))
                addresses.insert(match.captured(1));
        for (const Question &q : set.questionList)
            for (const QRegularExpressionMatch &match : address.globalMatch(q.context))
                addresses.insert(match.captured(1));
        // At least one address must be a formula, or the formula size would never be tested.
        QVERIFY(std::any_of(addresses.cbegin(), addresses.cend(),
                            [](const QString &url) { return url.contains(QLatin1String(FakeLargeSet::formulaPathPrefix)); }));
        for (const QString &url : std::as_const(addresses)) {
            const bool formula = url.contains(QLatin1String(FakeLargeSet::formulaPathPrefix));
            checkServedPng(nam, url, formula ? FakeLargeSet::formulaWidth : FakeLargeSet::figureWidth,
                           formula ? FakeLargeSet::formulaHeight : FakeLargeSet::figureHeight);
            // Stops at the first image that fails, since a failed check inside the helper does not
            // end this test.
            if (QTest::currentTestFailed())
                return;
        }
    }

    // The heavy set: long materials with tables, figures every fifth, a
    // large figure, a formula of its own in every stem, a 12,000-character
    // stem, every image served over HTTP at its size, as a content server
    // serves it.
    void heavySetHasItsShapeAndImages()
    {
        // Builds the heavy set and records, for each image address, the size it must be served at.
        // It then fetches each one and checks a figure's caching headers and weight.
        const QuestionModel set = QuestionModel::fromJson(FakeHeavySet::questionModel(fake->baseUrl()));
        QCOMPARE(set.questionList.size(), FakeHeavySet::questionCount);
        QCOMPARE(set.materialsList.size(), FakeHeavySet::materialCount);
        static const QRegularExpression address(QStringLiteral("src=\"([^\"]+)\""));
        const auto addressesIn = [](const QString &html) {
            QStringList out;
            for (const QRegularExpressionMatch &match : address.globalMatch(html))
                out.append(match.captured(1));
            return out;
        };
        // Address -> the size it must be served at.
        QHash<QString, QSize> images;
        // Material lengths count characters, not bytes. A 5% margin each way: were
        // materialCharacters 6,000, anything from 5,700 to 6,300 would pass.
        QSet<QString> materialIds;
        for (int m = 0; m < set.materialsList.size(); ++m) {
            const Material &material = set.materialsList.at(m);
            const qsizetype characters = material.context.size();
            const int wanted = FakeHeavySet::materialCharacters;
            QVERIFY2(characters >= wanted * 0.95 && characters <= wanted * 1.05,
                     qPrintable(QStringLiteral("material %1: %2 characters").arg(m).arg(characters)));
            QVERIFY(material.context.contains(QStringLiteral("<table")));
            const QStringList figures = addressesIn(material.context);
            // Only materials whose index is a multiple of figureEvery carry a figure, one each.
            QCOMPARE(figures.size(), m % FakeHeavySet::figureEvery == 0 ? 1 : 0);
            for (const QString &url : figures)
                images.insert(url, QSize(FakeHeavySet::figureWidth, FakeHeavySet::figureHeight));
            materialIds.insert(material.id);
        }
        QSet<QString> used;
        QSet<QString> formulas;
        for (int i = 0; i < set.questionList.size(); ++i) {
            const Question &q = set.questionList.at(i);
            QCOMPARE(q.questionOptions.size(), 4);
            if (q.materialsId)
                used.insert(*q.materialsId);
            const QStringList inStem = addressesIn(q.context);
            // Each stem has its formula. The stem at largeFigureIndex also has the large figure,
            // so its non-formula address is given the large figure's size.
            QCOMPARE(inStem.size(), i == FakeHeavySet::largeFigureIndex ? 2 : 1);
            for (const QString &url : inStem) {
                const bool formula = url.contains(QLatin1String(FakeHeavySet::formulaPathPrefix));
                if (formula)
                    formulas.insert(url);
                images.insert(url, formula ? QSize(FakeHeavySet::formulaWidth, FakeHeavySet::formulaHeight)
                                           : QSize(FakeHeavySet::largeFigureWidth, FakeHeavySet::largeFigureHeight));
            }
        }
        QCOMPARE(used, materialIds);
        // A formula of its own in every stem, beside the text.
        QCOMPARE(formulas.size(), FakeHeavySet::questionCount);
        // Question 7's formula sits inline right after its text.
        QVERIFY(set.questionList.at(7).context.contains(QStringLiteral("若增长率为 <img")));
        QVERIFY(set.questionList.at(FakeHeavySet::longStemIndex).context.size() >= FakeHeavySet::longStemCharacters);
        // The stem after the long one must be short, so the long stem is a single outlier, not a
        // run.
        QVERIFY(set.questionList.at(FakeHeavySet::longStemIndex + 1).context.size() < 1000);

        QNetworkAccessManager nam;
        // Hash order is unspecified, so images are fetched in no set order.
        for (auto image = images.cbegin(); image != images.cend(); ++image) {
            checkServedPng(nam, image.key(), image.value().width(), image.value().height());
            if (QTest::currentTestFailed())
                return;
        }
        // As a content server sends them: cacheable, with a validator; the
        // figures no smaller than a scan's (a flat chart would be 4 kB).
        const QString figure = *std::find_if(images.keyBegin(), images.keyEnd(), [](const QString &url) {
            return url.contains(QLatin1String(FakeHeavySet::figurePathPrefix));
        });
        std::unique_ptr<QNetworkReply> reply(nam.get(QNetworkRequest(QUrl(figure))));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        QVERIFY(finished.wait(5000));
        // A content server's reply: max-age in Cache-Control, a non-empty ETag, and over 100 KiB
        // of body.
        QVERIFY(reply->rawHeader("Cache-Control").contains("max-age="));
        QVERIFY(!reply->rawHeader("ETag").isEmpty());
        QVERIFY(reply->readAll().size() > 100 * 1024);
    }

    // The rich set: materials in uneven stretches (back to back too) whose
    // ids may carry blanks, plain questions that say "no material" in the
    // service's ways, hostile markup in stems, materials and options, escaped
    // analyses, a 15,000-character stem, and its images served at their
    // sizes (the missing ones not at all).
    void richSetHasItsShapeAndImages()
    {
        // Builds the rich set and checks it against the layout, which gives each question's
        // material index, or -1 for none. Runs of uneven length, blank-padded ids, the service's
        // no-material markers, escaped analyses, option markup, hostile markup and served image
        // sizes are each checked.
        const QuestionModel set = QuestionModel::fromJson(FakeRichSet::questionModel(fake->baseUrl()));
        const QList<int> layout = FakeRichSet::materialOfQuestions();
        QCOMPARE(set.questionList.size(), FakeRichSet::questionCount);
        QCOMPARE(layout.size(), FakeRichSet::questionCount);
        QCOMPARE(set.materialsList.size(), FakeRichSet::materialCount());
        // The client's own rule finds the material the layout says, and every
        // material is read.
        QSet<int> read;
        for (int i = 0; i < set.questionList.size(); ++i) {
            // The material is found with the client's own lookup rule, so the set exercises that
            // rule, not only the fake's layout.
            const auto material = MaterialLookup::materialFor(set.questionList.at(i), set.materialsList);
            const int index = material ? int(set.materialsList.indexOf(*material)) : -1;
            QVERIFY2(index == layout.at(i), qPrintable(QStringLiteral("question %1").arg(i)));
            read.insert(index);
        }
        // The count is one more than the number of materials because -1, the plain questions, is
        // in the set too. Every material is found at least once.
        QCOMPARE(read.size(), FakeRichSet::materialCount() + 1);
        // Stretches of uneven lengths: one to five questions a material, one
        // to six plain ones in a row, and materials back to back.
        QSet<int> materialRuns;
        QSet<int> plainRuns;
        bool backToBack = false;
        // Walks the layout in runs of equal values. For [0,0,-1,1,2] the runs are 0×2, -1×1, 1×1
        // and 2×1, and 1 followed straight by 2 sets backToBack.
        for (int start = 0, end = 0; start < layout.size(); start = end) {
            while (end < layout.size() && layout.at(end) == layout.at(start))
                ++end;
            (layout.at(start) < 0 ? plainRuns : materialRuns).insert(end - start);
            backToBack = backToBack || (layout.at(start) >= 0 && end < layout.size() && layout.at(end) >= 0);
        }
        QVERIFY(materialRuns.contains(1) && materialRuns.contains(5));
        QVERIFY(plainRuns.contains(1) && plainRuns.contains(6));
        QVERIFY(backToBack);
        const auto anyQuestion = [&](auto &&predicate) {
            return std::any_of(set.questionList.cbegin(), set.questionList.cend(), predicate);
        };
        // A material id with blanks around it, and the texts 0 and null that stand for no
        // material, must all appear.
        QVERIFY(anyQuestion([](const Question &q) { return q.materialsId && *q.materialsId != q.materialsId->trimmed(); }));
        QVERIFY(anyQuestion([](const Question &q) { return q.materialsId == QStringLiteral("0"); }));
        QVERIFY(anyQuestion([](const Question &q) { return q.materialsId == QStringLiteral("null"); }));
        QVERIFY(anyQuestion([](const Question &q) { return q.analysis.startsWith(QStringLiteral("&lt;p&gt;")); }));
        // Options with markup of their own (more than one bare paragraph).
        QVERIFY(anyQuestion([](const Question &q) {
            return std::any_of(q.questionOptions.cbegin(), q.questionOptions.cend(),
                               [](const QString &option) { return option.contains(QStringLiteral("<sup>")); });
        }));
        QVERIFY(set.questionList.at(FakeRichSet::longStemIndex).context.size() >= FakeRichSet::longStemCharacters);

        // Every kind of hostile markup is there, in stems and in materials.
        QString stems;
        QString materials;
        for (const Question &q : set.questionList)
            stems += q.context + q.questionOptions.join(QString());
        for (const Material &m : set.materialsList) {
            materials += m.context;
            QVERIFY(m.context.contains(QStringLiteral("<table")));
            // 1,500 to 9,000 characters of text and tables, and what an editor left.
            QVERIFY2(m.context.size() >= 1500 && m.context.size() <= 12500, qPrintable(QString::number(m.context.size())));
        }
        // Every kind of hostile markup must appear somewhere in the stems and options together.
        for (const char *mark : {"<script>", "<iframe", "onerror=", "http-equiv=\"refresh\"", "<base ", "<style>",
                                 "mso-", "</body></html>", "<form", "javascript:", "<svg", "width=\"2400\"",
                                 "rel=\"stylesheet\"", "colspan="}) {
            QVERIFY2(stems.contains(QLatin1String(mark)), mark);
        }
        QVERIFY(materials.contains(QStringLiteral("<script>")) && materials.contains(QStringLiteral("<img")));

        static const QRegularExpression address(QStringLiteral("src=\"([^\"]+)\""));
        QSet<QString> addresses;
        for (const QString &html : {stems, materials})
            for (const QRegularExpressionMatch &match : address.globalMatch(html))
                addresses.insert(match.captured(1));
        QNetworkAccessManager nam;
        int missing = 0;
        for (const QString &url : std::as_const(addresses)) {
            // Addresses that point off the fake service are skipped, since nothing here serves
            // them.
            if (!url.startsWith(fake->baseUrl().toString(QUrl::StripTrailingSlash)))
                continue;
            // Addresses under the missing prefix must not come back 200. Each one found is
            // counted.
            if (url.contains(QLatin1String(FakeRichSet::missingPathPrefix))) {
                std::unique_ptr<QNetworkReply> reply(nam.get(QNetworkRequest(QUrl(url))));
                QSignalSpy finished(reply.get(), &QNetworkReply::finished);
                QVERIFY(finished.wait(5000));
                QVERIFY(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200);
                ++missing;
                continue;
            }
            const bool formula = url.contains(QLatin1String(FakeRichSet::formulaPathPrefix));
            // Every other local address must be a formula or a figure, so no third kind goes
            // unchecked.
            QVERIFY2(formula || url.contains(QLatin1String(FakeRichSet::figurePathPrefix)), qPrintable(url));
            checkServedPng(nam, url, formula ? FakeRichSet::formulaWidth : FakeRichSet::figureWidth,
                           formula ? FakeRichSet::formulaHeight : FakeRichSet::figureHeight);
            if (QTest::currentTestFailed())
                return;
        }
        // At least one missing image must have been tried.
        QVERIFY(missing > 0);
    }

    // Two edge cases of the connection handling. A held reply whose client has gone is dropped on
    // release. Stopping the service from inside a requestReceived listener, with a second request
    // already in the pipe, must neither handle that request nor leave it in the log.
    void clientGoneBeforeReleaseAndStopInsideSlot()
    {
        const QString path = QStringLiteral("/user/getUserVipExpireTimeList");
        fake->holdReplies(path);
        {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, fake->port());
            QVERIFY(socket.waitForConnected(5000));
            socket.write("POST /user/getUserVipExpireTimeList HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}");
            QSignalSpy received(fake.get(), &FakeService::requestReceived);
            // The socket closes when this block ends, after the service has received the request
            // and held its reply.
            QVERIFY(received.wait(5000));
        }
        // QTRY_COMPARE keeps running the event loop until the service sees the disconnect, or
        // times out.
        QTRY_COMPARE(fake->connectionCount(), 0); // the service has seen the client go
        fake->releaseReplies(path);
        QCOMPARE(fake->heldReplyCount(path), 0);

        // Two pipelined requests; the first one's listener stops the service.
        connect(fake.get(), &FakeService::requestReceived, this, [this] { fake->clearLog(); fake->stop(); },
                Qt::SingleShotConnection);
        // SingleShotConnection disconnects the listener after its first call, so the second
        // pipelined request cannot set it off again.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, fake->port());
        QVERIFY(socket.waitForConnected(5000));
        socket.write("POST /a HTTP/1.1\r\nContent-Length: 0\r\n\r\nPOST /b HTTP/1.1\r\nContent-Length: 0\r\n\r\n");
        QTRY_VERIFY(!fake->isRunning());
        // The log was cleared in the listener and the service stopped before the second request
        // was read, so the log stays empty.
        QVERIFY(fake->requests().isEmpty());
    }

    // Runs the fake service as its own program, on a port the system picks, and talks to it over
    // HTTP as a client would.
    void standaloneProgram()
    {
        QProcess process;
        process.setProgram(QStringLiteral(VUZO_FAKE_SERVICE_PROGRAM));
        process.setArguments({QStringLiteral("--port"), QStringLiteral("0")});
        process.start();
        QVERIFY(process.waitForStarted(5000));
        QByteArray out;
        const QRegularExpression address(QStringLiteral("listening on (http://127\\.0\\.0\\.1:\\d+)\\n"));
        QElapsedTimer timer;
        timer.start();
        // Waits up to 10 seconds for the code line, then looks for the listening address anywhere
        // in what was read.
        while (!out.contains("SMS code: 123456\n") && timer.elapsed() < 10000) {
            process.waitForReadyRead(200);
            out += process.readAllStandardOutput();
        }
        const QRegularExpressionMatch match = address.match(QString::fromUtf8(out));
        QVERIFY2(match.hasMatch(), out.constData());
        QVERIFY(out.contains("SMS code: 123456\n"));

        QNetworkRequest request(QUrl(match.captured(1) + FakeService::initConfigPath));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        request.setRawHeader("X-Encrypt-Mode", "fixed");
        std::unique_ptr<QNetworkReply> reply(nam.post(request, QByteArrayLiteral("{\"examBankId\":\"\"}")));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        QVERIFY(finished.wait(5000));
        QByteArray plain;
        QCOMPARE(decrypt(reply->readAll(), QByteArray(), &plain), 0);
        // Init config from the standalone program lists four exam banks.
        QCOMPARE(envelopeOf(plain).value(QStringLiteral("data")).toObject().value(QStringLiteral("examBankList")).toArray().size(), 4);

        // kill rather than a gentle close: the program has no other way to end here.
        process.kill();
        process.waitForFinished(5000);
    }

    // Each line is a control command that must be refused: empty, unknown, a missing or
    // non-numeric status, a status out of range, a count of zero, missing or extra arguments, or a
    // query with nothing to answer yet.
    void controlRejectsBadCommands_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("empty") << QString();
        QTest::newRow("unknown") << QStringLiteral("explode /exam/commitExam");
        QTest::newRow("fail without status") << QStringLiteral("fail /exam/commitExam");
        QTest::newRow("fail with a word for status") << QStringLiteral("fail /exam/commitExam busy");
        QTest::newRow("fail with status out of range") << QStringLiteral("fail /exam/commitExam 99");
        QTest::newRow("fail zero times") << QStringLiteral("fail /exam/commitExam 500 0");
        QTest::newRow("corrupt without path") << QStringLiteral("corrupt");
        QTest::newRow("session failure without status") << QStringLiteral("fail-next-session");
        QTest::newRow("hold with two paths") << QStringLiteral("hold /a /b");
        QTest::newRow("commits without set") << QStringLiteral("commits");
        QTest::newRow("no set opened yet") << QStringLiteral("last-set");
        QTest::newRow("large set without menu") << QStringLiteral("large-set");
        QTest::newRow("heavy set with two menus") << QStringLiteral("heavy-set m101-3 m101-31");
    }

    void controlRejectsBadCommands()
    {
        QFETCH(QString, line);
        FakeServiceControl control(*fake);
        // The command runs a second time only to build the failure message. Being refused, it
        // changes nothing either time.
        QVERIFY2(control.execute(line).startsWith(QLatin1String("error: ")), qPrintable(control.execute(line)));
        // Nothing was switched on by a rejected command.
        const QString token = fake->issueToken();
        // After a refused command, an ordinary menu request still succeeds, so no fault was
        // switched on by part of the line.
        QCOMPARE(call(QStringLiteral("/common/getCardMenu"),
                      {{QStringLiteral("id"), QStringLiteral("101")}, {QStringLiteral("type"), 1}}, token)
                     .value(QStringLiteral("success")),
                 QJsonValue(true));
    }

    // The switches a driver outside the process uses, and the per-set hand-in count.
    void controlSwitchesFaultsAndCountsHandIns()
    {
        // Drives the same switches an outside driver uses, through execute. Corrupt one reply,
        // fail one hand-in, hold and release, revoke tokens, fail the next session request, expire
        // sessions. Along the way it reads the per-set hand-in count and the per-path request
        // count.
        FakeServiceControl control(*fake);
        const QString token = fake->issueToken();
        const QString commitPath = QStringLiteral("/exam/commitExam");
        const QJsonObject setRequest{{QStringLiteral("examBankId"), QStringLiteral("101")},
                                     {QStringLiteral("menuId"), QStringLiteral("m101-11")},
                                     {QStringLiteral("pageSize"), 5},
                                     {QStringLiteral("questionType"), 0}};

        QCOMPARE(control.execute(QStringLiteral("corrupt /exam/getQuestionByMenuId 1")), QStringLiteral("ok"));
        // Corruption gives a 200 whose body does not decrypt, which call reports as
        // transportStatus 200.
        QCOMPARE(call(QStringLiteral("/exam/getQuestionByMenuId"), setRequest, token).value(QStringLiteral("transportStatus")),
                 QJsonValue(200)); // a 200 whose body does not decrypt
        // The corruption was for one request only, so this fetch returns the set.
        const QJsonObject set = call(QStringLiteral("/exam/getQuestionByMenuId"), setRequest, token)
                                    .value(QStringLiteral("data")).toObject();
        const QString setId = set.value(QStringLiteral("userExamId")).toString();
        QVERIFY(!setId.isEmpty());
        QCOMPARE(control.execute(QStringLiteral("last-set")), setId);
        QCOMPARE(control.execute(QStringLiteral("commits ") + setId), QStringLiteral("0"));

        const QJsonObject commit{{QStringLiteral("userExamId"), setId},
                                 {QStringLiteral("costTime"), 30},
                                 {QStringLiteral("userAnswerList"), QJsonArray{}}};
        QCOMPARE(control.execute(QStringLiteral("fail ") + commitPath + QStringLiteral(" 503 1")), QStringLiteral("ok"));
        QCOMPARE(call(commitPath, commit, token).value(QStringLiteral("transportStatus")), QJsonValue(503));
        // The 503 hand-in was not recorded for the set. The successful one after it counts as 1.
        QCOMPARE(control.execute(QStringLiteral("commits ") + setId), QStringLiteral("0"));
        QCOMPARE(call(commitPath, commit, token).value(QStringLiteral("success")), QJsonValue(true));
        QCOMPARE(control.execute(QStringLiteral("commits ") + setId), QStringLiteral("1"));
        // The request count of 2 includes the failed hand-in, unlike the commit count.
        QCOMPARE(control.execute(QStringLiteral("requests ") + commitPath), QStringLiteral("2"));

        // A held reply is sent on release; the hand-in itself was accepted on arrival.
        QCOMPARE(control.execute(QStringLiteral("hold ") + commitPath), QStringLiteral("ok"));
        QNetworkRequest request(QUrl(fake->baseUrl().toString() + commitPath));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        request.setRawHeader("X-Encrypt-Mode", "fixed");
        request.setRawHeader("X-EM-Token", token.toUtf8());
        std::unique_ptr<QNetworkReply> held(nam.post(request, QJsonDocument(commit).toJson(QJsonDocument::Compact)));
        // QTRY waits for the request to arrive, since it is sent through the event loop.
        QTRY_COMPARE(fake->heldReplyCount(commitPath), 1);
        QVERIFY(!held->isFinished());
        // The held hand-in is already counted before its reply is released.
        QCOMPARE(control.execute(QStringLiteral("commits ") + setId), QStringLiteral("2"));
        QCOMPARE(control.execute(QStringLiteral("release ") + commitPath), QStringLiteral("ok"));
        QTRY_VERIFY(held->isFinished());
        QCOMPARE(held->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);

        QCOMPARE(control.execute(QStringLiteral("revoke-tokens")), QStringLiteral("ok"));
        // After revocation the old token is refused with HTTP 401.
        QCOMPARE(call(commitPath, commit, token).value(QStringLiteral("transportStatus")), QJsonValue(401));
        const std::optional<Session> session = handshake();
        QVERIFY(session);
        // Only the next request under a session fails, whatever its path.
        const QJsonObject configBody{{QStringLiteral("examBankId"), QString()}};
        QCOMPARE(control.execute(QStringLiteral("fail-next-session 430")), QStringLiteral("ok"));
        // A fixed-mode request does not use up the session failure.
        QCOMPARE(call(FakeService::initConfigPath, configBody).value(QStringLiteral("success")), QJsonValue(true));
        QCOMPARE(call(FakeService::initConfigPath, configBody, {}, session).value(QStringLiteral("transportStatus")),
                 QJsonValue(430));
        // Only one session request fails: the next one under the same session succeeds.
        QCOMPARE(call(FakeService::initConfigPath, configBody, {}, session).value(QStringLiteral("success")),
                 QJsonValue(true));
        QCOMPARE(control.execute(QStringLiteral("expire-sessions")), QStringLiteral("ok"));
        // After sessions expire, the same session is refused with HTTP 430.
        QCOMPARE(call(FakeService::initConfigPath, {}, {}, session).value(QStringLiteral("transportStatus")), QJsonValue(430));
    }

    // The switches the memory benchmark opens its sets with: the whole large,
    // heavy or rich set for that menu only, whatever page size is asked; and
    // where each set's materials are, which it pages by.
    void controlServesTheBenchmarkSetsForTheirMenus()
    {
        // The benchmark switches: large-set, heavy-set and rich-set each give the whole set for
        // one menu, whatever page size is asked. layout prints each question's material index.
        // Switches for different menus live side by side, and reset clears them.
        FakeServiceControl control(*fake);
        // Opens a set of bank 101 asking for five questions a page, so a full set coming back
        // shows the switch overrides the page size.
        const auto open = [&](const QString &menuId, const QString &token) {
            return call(QStringLiteral("/exam/getQuestionByMenuId"),
                        {{QStringLiteral("examBankId"), QStringLiteral("101")},
                         {QStringLiteral("menuId"), menuId},
                         {QStringLiteral("pageSize"), 5},
                         {QStringLiteral("questionType"), 0}},
                        token)
                .value(QStringLiteral("data"))
                .toObject();
        };
        QCOMPARE(control.execute(QStringLiteral("large-set m101-31")), QStringLiteral("ok"));
        const QString token = fake->issueToken();
        const QJsonObject large = open(QStringLiteral("m101-31"), token);
        QCOMPARE(large.value(QStringLiteral("questionList")).toArray().size(), FakeLargeSet::questionCount);
        QCOMPARE(large.value(QStringLiteral("materialsList")).toArray().size(), FakeLargeSet::materialCount);
        QVERIFY(!large.value(QStringLiteral("userExamId")).toString().isEmpty());
        QCOMPARE(control.execute(QStringLiteral("last-set")), large.value(QStringLiteral("userExamId")).toString());
        // The heavy set for another menu; the first keeps the large one.
        QCOMPARE(control.execute(QStringLiteral("heavy-set m101-3")), QStringLiteral("ok"));
        const auto firstId = [&](const QString &menuId, const QString &token) {
            return open(menuId, token).value(QStringLiteral("questionList")).toArray().first().toObject().value(QStringLiteral("id")).toString();
        };
        const QJsonObject heavy = open(QStringLiteral("m101-3"), token);
        QCOMPARE(heavy.value(QStringLiteral("questionList")).toArray().size(), FakeHeavySet::questionCount);
        QCOMPARE(heavy.value(QStringLiteral("materialsList")).toArray().size(), FakeHeavySet::materialCount);
        // Each menu keeps its own set: the heavy one for m101-3, the large one still for m101-31.
        QCOMPARE(firstId(QStringLiteral("m101-3"), token), QStringLiteral("heavy-q0"));
        QCOMPARE(firstId(QStringLiteral("m101-31"), token), QStringLiteral("big-q0"));
        // The rich set, and the layouts the benchmark pages by.
        QCOMPARE(control.execute(QStringLiteral("rich-set m101-12")), QStringLiteral("ok"));
        QCOMPARE(firstId(QStringLiteral("m101-12"), token), QStringLiteral("rich-q0"));
        QCOMPARE(firstId(QStringLiteral("m101-3"), token), QStringLiteral("heavy-q0"));
        // layout prints one space-separated entry a question: the material index, or - for none.
        const QStringList rich = control.execute(QStringLiteral("layout rich")).split(QLatin1Char(' '));
        QCOMPARE(rich.size(), FakeRichSet::questionCount);
        for (int i = 0; i < rich.size(); ++i) {
            const int material = FakeRichSet::materialOfQuestions().at(i);
            QCOMPARE(rich.at(i), material < 0 ? QStringLiteral("-") : QString::number(material));
        }
        // The heavy set: seven plain questions, then four materials of two.
        const QStringList heavyLayout = control.execute(QStringLiteral("layout heavy")).split(QLatin1Char(' '));
        QCOMPARE(heavyLayout.size(), FakeHeavySet::questionCount);
        // mid(5, 6) takes positions 5 to 10: the last two plain questions, then the pairs of
        // materials 0 and 1.
        QCOMPARE(heavyLayout.mid(5, 6), (QStringList{"-", "-", "0", "0", "1", "1"}));
        QCOMPARE(heavyLayout.at(22), QStringLiteral("4"));
        // The large set is laid out like the heavy set.
        QCOMPARE(control.execute(QStringLiteral("layout large")).split(QLatin1Char(' ')), heavyLayout);
        // An unknown set name is refused with a usage message.
        QVERIFY(control.execute(QStringLiteral("layout small")).startsWith(QStringLiteral("error: usage:")));
        // Other menus keep their own questions and the page size.
        const QJsonArray other = open(QStringLiteral("m101-11"), token).value(QStringLiteral("questionList")).toArray();
        // A menu with no switch keeps the ordinary answer, capped at the five asked for.
        QVERIFY(!other.isEmpty() && other.size() <= 5);
        // A reset forgets the switches with the rest.
        fake->reset();
        // After reset, each switched menu gives an ordinary capped page again. A new token is
        // issued for each, since reset forgets tokens too.
        for (const QString &menu : {QStringLiteral("m101-31"), QStringLiteral("m101-3"), QStringLiteral("m101-12")}) {
            const QJsonArray reset = open(menu, fake->issueToken()).value(QStringLiteral("questionList")).toArray();
            QVERIFY(!reset.isEmpty() && reset.size() <= 5);
        }
    }

    // The standalone program takes the same commands on standard input.
    void standaloneProgramControl()
    {
        // With --control the program reads commands on standard input and prints one answer line
        // for each, in order.
        QProcess process;
        process.setProgram(QStringLiteral(VUZO_FAKE_SERVICE_PROGRAM));
        process.setArguments({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--control")});
        process.start();
        QVERIFY(process.waitForStarted(5000));
        QByteArray out;
        QElapsedTimer timer;
        timer.start();
        const auto readUntil = [&](const QByteArray &text) {
            while (!out.contains(text) && timer.elapsed() < 10000) {
                process.waitForReadyRead(200);
                out += process.readAllStandardOutput();
            }
            return out.contains(text);
        };
        QVERIFY(readUntil("SMS code: 123456\n"));
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("listening on (http://127\\.0\\.0\\.1:\\d+)\\n")).match(QString::fromUtf8(out));
        QVERIFY(match.hasMatch());

        // Three commands in one write: a valid fail, an unknown word, and a count for a set that
        // does not exist.
        process.write("fail /common/getInitConfig 503 1\nbogus\ncommits none\n");
        QVERIFY2(readUntil("0\n"), out.constData());
        // Answers come in command order: ok, an error naming the unknown command, and 0 for the
        // set that does not exist.
        QVERIFY(out.contains("\nok\nerror: unknown command: bogus\n0\n"));

        // Returns 0 if no reply came within 5 seconds, since the wait's result is not checked.
        const auto initConfigStatus = [&] {
            QNetworkRequest request(QUrl(match.captured(1) + FakeService::initConfigPath));
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
            request.setRawHeader("X-Encrypt-Mode", "fixed");
            std::unique_ptr<QNetworkReply> reply(nam.post(request, QByteArrayLiteral("{\"examBankId\":\"\"}")));
            QSignalSpy finished(reply.get(), &QNetworkReply::finished);
            finished.wait(5000);
            return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        };
        // The failure was set for one request, so 503 comes once and then 200.
        QCOMPARE(initConfigStatus(), 503);
        QCOMPARE(initConfigStatus(), 200);

        process.kill();
        process.waitForFinished(5000);
    }
};

QTEST_GUILESS_MAIN(TestFakeService)
#include "tst_fakeservice.moc"
