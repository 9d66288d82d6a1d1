/*
 * Fuzzes the record decoders. A seeded Generator builds random JSON values, objects based on valid
 * record templates with members dropped, replaced or added, and realistic reply texts that are cut
 * short or have bytes changed; each value that parses is passed to RecordDecoders::feed, which
 * must not report a failure. Every choice comes from one QRandomGenerator with a fixed seed per
 * test, so each run feeds the same inputs and a failure repeats exactly. Each test installs a
 * manual clock as the shared clock and removes it afterwards, so any decoder that reads the time
 * sees a fixed value.
 */
#include "ModelTestSupport.h"
#include "RecordDecoders.h"

#include "platform/Clock.h"

#include <QRandomGenerator>
#include <QTest>
#include <functional>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Member names for random objects, picked uniformly by index; they are the field names used in the
// templates and samples below, so random members land on real fields as well as producing stray
// ones.
const QStringList kKeys = {
    u"id"_s, u"name"_s, u"isShow"_s, u"examBankList"_s, u"examBankId"_s, u"questionType"_s, u"menuType"_s,
    u"parentId"_s, u"cnt"_s, u"userWorkCnt"_s, u"needVip"_s, u"children"_s, u"mobile"_s, u"token"_s,
    u"analysis"_s, u"answer"_s, u"context"_s, u"examId"_s, u"materialsId"_s, u"menuId"_s, u"note"_s,
    u"questionFrom"_s, u"questionOptions"_s, u"useTime"_s, u"userAnswer"_s, u"isCollect"_s, u"sectionIntro"_s,
    u"title"_s, u"description"_s, u"questionCount"_s, u"materialsList"_s, u"questionList"_s, u"userExamId"_s,
    u"remark"_s, u"userExamLogId"_s, u"extraInfo"_s, u"rangBegin"_s, u"rangEnd"_s, u"des"_s, u"current"_s,
    u"pageSize"_s, u"questionId"_s, u"costTime"_s, u"userAnswerList"_s, u"rightNum"_s, u"wrongNum"_s,
    u"unAnswerNum"_s, u"commitTime"_s, u"logId"_s, u"examName"_s, u"examStatus"_s, u"beginTime"_s,
    u"expireTime"_s, u"currentTime"_s, u"userVipList"_s, u"serverCurrentTimeMilliseconds"_s,
    u"fetchedAtMilliseconds"_s};

// String edge cases: null and blank text, signed, padded and leading-zero numbers, values just
// inside and just past the qint64 range, exponents past the double range, non-finite words, hex
// forms, non-ASCII text, markup, a NUL, broken JSON, and extraInfo-style arrays whose bounds are
// extreme or negative.
const QStringList kTexts = {
    QString(), u" "_s, u"0"_s, u"-0"_s, u"+12"_s, u"007"_s, u"12.9"_s, u"1e400"_s, u"-1e400"_s, u"1e-400"_s,
    u"nan"_s, u"inf"_s, u"-Infinity"_s, u"0x1A"_s, u"0x1p70"_s, u" 5"_s, u"5 "_s, u"9223372036854775807"_s,
    u"9223372036854775808"_s, u"-9223372036854775808"_s, u"99999999999999999999"_s, u"1.7e12"_s, u"AC"_s,
    u"a, c;C"_s, u"ß"_s, u"正确"_s, u"<p>题干</p>"_s, u"[]"_s, u"[{"_s, u"\u0000"_s,
    uR"([{"rangBegin":0,"rangEnd":2,"title":"A","des":""},{"rangBegin":9223372036854775807,"rangEnd":-9223372036854775808,"title":"B","des":"d"}])"_s,
    uR"([{"rangBegin":-5,"rangEnd":3,"title":"N","des":""}])"_s};

// Doubles at the edges: both signed zeros, halves, magnitudes past what qint64 holds (1e19),
// values at about plus and minus 2^63, huge values and the smallest subnormal (5e-324).
const QList<double> kNumbers = {0.0, -0.0, 1.0, 2.0, 3.0, -1.0, 0.5, 2.5, 1e3, 1e19, -1e19, 1.7e12, 9.2233720368547758e18,
                                -9.2233720368547758e18, 1e300, -1e300, 5e-324, 4.9e15};

// Nesting is bounded by depth: only value() with depth above zero can return a container, and that
// container's contents are built one level shallower, while object() and array() pass their depth
// on to value() unchanged.
class Generator
{
public:
    explicit Generator(quint32 seed) : m_random(seed) { }

    QJsonValue value(int depth)
    {
        // At depth 0 only kinds 0 to 6 can come up, all scalars, so nesting stops; above 0, kind 7
        // gives an array and 8 or 9 an object. Strings take two kinds (4 and 5), so they come up
        // twice as often as any other scalar.
        const int kind = int(m_random.bounded(depth > 0 ? 10 : 7));
        switch (kind) {
        case 0:
            return QJsonValue(QJsonValue::Null);
        case 1:
            return QJsonValue(m_random.bounded(2) == 1);
        case 2:
            return QJsonValue(integer());
        case 3:
            return QJsonValue(kNumbers.at(qsizetype(m_random.bounded(kNumbers.size()))));
        case 4:
        case 5:
            return QJsonValue(text());
        case 6:
            // generateDouble gives [0, 1), so this is a double in [-5e5, 5e5) with a fractional
            // part.
            return QJsonValue(double(m_random.generateDouble() * 1e6 - 5e5));
        case 7:
            return array(depth - 1);
        default:
            return object(depth - 1);
        }
    }

    QJsonObject object(int depth)
    {
        QJsonObject result;
        // From 0 to 11 members; a key drawn twice overwrites its earlier member, so the object can
        // end up with fewer.
        const int members = int(m_random.bounded(12));
        for (int i = 0; i < members; ++i)
            result.insert(kKeys.at(qsizetype(m_random.bounded(kKeys.size()))), value(depth));
        return result;
    }

    // A valid object of one of the strict records, with some members replaced,
    // removed or added, so that strict decoders both succeed and just fail.
    QJsonObject shaped(int depth)
    {
        static const QList<QByteArray> templates = {
            R"({"id":"u","mobile":"m","token":"t"})",
            R"({"rightNum":1,"useTime":"3","wrongNum":2,"unAnswerNum":0})",
            R"({"serverCurrentTimeMilliseconds":1,"fetchedAtMilliseconds":2,"userVipList":[{"examBankId":"b","expireTime":"5"}]})",
            R"({"title":"t","description":"d","questionCount":3})",
            R"({"rangBegin":0,"rangEnd":3,"title":"t","des":"d"})",
            R"({"examBankId":"b","current":1,"pageSize":10,"id":"p"})",
            R"({"userExamId":"l","costTime":9,"userAnswerList":[{"questionId":"q","userAnswer":"A","useTime":3}]})",
            R"({"questionList":[{},{"id":1,"sectionIntro":{"title":"t","description":"d","questionCount":1}}],"materialsList":[{}]})",
            R"({"examBankList":[{"id":1},{"name":"n"}]})",
        };
        // The templates are literal valid JSON, so object() yields the parsed template.
        QJsonObject result = QJsonDocument::fromJson(templates.at(qsizetype(m_random.bounded(templates.size())))).object();
        // Keys are copied first because the loop below removes and replaces members of result
        // while walking them.
        const QStringList keys = result.keys();
        for (const QString &key : keys) {
            // Each template key is dropped with chance 1 in 10 or replaced by a random value with
            // chance 1 in 10, and kept as is otherwise.
            const quint32 roll = m_random.bounded(10);
            if (roll == 0)
                result.remove(key);
            else if (roll == 1)
                result.insert(key, value(depth));
        }
        // One time in three, one random member is added, which may also overwrite a template
        // field.
        if (m_random.bounded(3) == 0)
            result.insert(kKeys.at(qsizetype(m_random.bounded(kKeys.size()))), value(depth));
        return result;
    }

    QJsonArray array(int depth)
    {
        QJsonArray result;
        // From 0 to 3 elements, so arrays stay short while still nesting.
        const int elements = int(m_random.bounded(4));
        // Mostly objects, so that record lists get deep; sometimes anything.
        for (int i = 0; i < elements; ++i)
            result.append(m_random.bounded(4) == 0 ? value(depth) : QJsonValue(object(depth)));
        return result;
    }

    qint64 integer()
    {
        // Two draws in five land within 2 of qint64's max or min, one is any 64-bit pattern, and
        // the other two give small values from -2 to 4 (bounded(7) gives 0 to 6, minus 2).
        switch (m_random.bounded(5)) {
        case 0:
            return std::numeric_limits<qint64>::max() - qint64(m_random.bounded(3));
        case 1:
            return std::numeric_limits<qint64>::min() + qint64(m_random.bounded(3));
        case 2:
            return qint64(m_random.generate64());
        default:
            return qint64(m_random.bounded(7)) - 2;
        }
    }

    QString text()
    {
        // One time in three, up to five random UTF-16 code units from 0x20 to 0x2FFF; otherwise
        // one of the kTexts edge cases.
        if (m_random.bounded(3) == 0) {
            QString random;
            const int length = int(m_random.bounded(6));
            for (int i = 0; i < length; ++i)
                random.append(QChar(char16_t(m_random.bounded(0x20, 0x3000))));
            return random;
        }
        return kTexts.at(qsizetype(m_random.bounded(kTexts.size())));
    }

    // Exposes the generator so the text test takes its cuts and byte changes from the same seeded
    // sequence.
    QRandomGenerator &random() { return m_random; }

private:
    QRandomGenerator m_random;
};

} // namespace

class TestModelFuzz : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The manual clock is installed before each test and cleared after it, so it is never left as
    // the shared clock.
    void init() { Clock::setShared(&m_clock); }
    void cleanup() { Clock::setShared(nullptr); }
    void randomValues();
    void truncatedAndMutatedText();

private:
    // A manual clock set to a fixed millisecond count.
    ManualClock m_clock{1700000000000};
};

void TestModelFuzz::randomValues()
{
    // With this fixed seed, the 4000 inputs are the same on every run.
    Generator generator(0x5eed0001);
    QString failure;
    for (int i = 0; i < 4000; ++i) {
        QJsonValue value;
        // Of every five rounds, one is a free value that may be a scalar, two are shaped records
        // and two are random objects.
        switch (i % 5) {
        case 0:
            value = generator.value(4);
            break;
        case 1:
        case 2:
            value = generator.shaped(3);
            break;
        default:
            value = generator.object(4);
        }
        // On false, feed has put a description into failure, and the test stops at the first one.
        if (!RecordDecoders::feed(value, &failure))
            QFAIL(qPrintable(failure));
    }
}

void TestModelFuzz::truncatedAndMutatedText()
{
    // A seed of its own, so this test's sequence does not depend on the other test.
    Generator generator(0x5eed0002);
    // Realistic replies as text, cut short or with bytes changed.
    const QList<QByteArray> samples = {
        R"({"questionList":[{"id":1,"questionType":"2","answer":"AC","questionOptions":["a","b"],)"
        R"("sectionIntro":{"title":"t","description":"d","questionCount":3}}],"materialsList":[{"id":"m"}],"userExamId":9})",
        R"({"rightNum":"7","wrongNum":3,"title":"","logId":"","extraInfo":"[{\"rangBegin\":0,\"rangEnd\":1,\"title\":\"A\",\"des\":\"\"}]",)"
        R"("questionList":[{"id":"q"}]})",
        R"([{"id":"r1","beginTime":"1.7e12","examStatus":2},{"id":0,"beginTime":"inf"}])",
        R"({"currentTime":"5000","userVipList":[{"examBankId":103,"expireTime":"9223372036854775807"}]})",
        R"({"serverCurrentTimeMilliseconds":1,"fetchedAtMilliseconds":-9223372036854775808,"userVipList":[{}]})",
        R"([{"id":"c","cnt":"12","children":[{"id":"g","children":null}],"parentId":0}])",
    };
    QString failure;
    int parsed = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray text = samples.at(round % samples.size());
        QRandomGenerator &random = generator.random();
        // Even rounds cut the text at a random length; odd rounds overwrite 1 to 3 bytes with
        // printable ASCII from 0x20 to 0x7E.
        if (round % 2 == 0) {
            // bounded(size + 1) gives 0 to size, so sometimes the cut leaves the text empty and
            // sometimes it leaves it whole.
            text.truncate(qsizetype(random.bounded(text.size() + 1)));
        } else {
            const int changes = 1 + int(random.bounded(3));
            for (int i = 0; i < changes; ++i)
                text[qsizetype(random.bounded(text.size()))] = char(random.bounded(0x20, 0x7f));
        }
        const QJsonDocument document = QJsonDocument::fromJson(text);
        // Most cuts and changes break the JSON; such texts are skipped, since only parsed
        // documents reach the decoders.
        if (document.isNull())
            continue;
        ++parsed;
        // A parsed document holds either an array or an object at top level, and either is passed
        // on as a QJsonValue.
        const QJsonValue value = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
        if (!RecordDecoders::feed(value, &failure))
            QFAIL(qPrintable(failure));
    }
    QVERIFY(parsed > 100); // the mutations must leave enough valid documents to matter
}

QTEST_GUILESS_MAIN(TestModelFuzz)
#include "tst_modelfuzz.moc"
