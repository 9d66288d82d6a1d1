/*
 * Tests the daily PDF export quota, which counts each export against a ledger kept as a JSON file
 * and keyed by UTC+8 day, environment and account. It refuses an export that would take that key
 * past 150 questions. Before each test, init builds a fresh PdfExportQuota over a manual clock, a
 * ledger path in a temporary folder, and a scripted renderer. The renderer's shared script records
 * renders and can run a callback or pause while rendering. Tests seed or read the ledger file
 * directly, run an export through run, and check the returned error text, the render count, the
 * ledger and the static exporting flag. The failure cases are rendering errors, damaged or
 * unreadable ledgers, unwritable folders, a full disk and a second export started while one runs.
 */
#include "PdfTestSupport.h"
#include "TestDisks.h"
#include "app/PdfExportError.h"
#include "app/PdfExportQuota.h"
#include "platform/Clock.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QCoro/QCoroTask>

using namespace PdfTest;
using namespace std::chrono_literals;

namespace {

// Builds an instant from UTC calendar fields as milliseconds since the epoch, so test moments do
// not depend on the machine's time zone; seconds and milliseconds default to zero.
qint64 utcMs(int y, int m, int d, int h, int min, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s, ms), QTimeZone::utc()).toMSecsSinceEpoch();
}

const qint64 morning = utcMs(2026, 12, 8, 2, 0); // 10:00 on 8 December at UTC+8
// The ledger key that dayKey gives for morning with the defaults of run, environment production
// and account u1; tests seed and read this entry directly.
const QString today = QStringLiteral("[\"2026-12-08\",\"production\",\"u1\"]");

} // namespace

class TestPdfQuota : public QObject
{
    Q_OBJECT

private:
    // Holds the ledger and the PDF output; init empties and recreates it before every test.
    QTemporaryDir m_dir;
    // Starts at morning; init sets it back there, so a test that moves the clock does not affect
    // the next one.
    ManualClock m_clock{morning};
    // Shared with the renderer that factory builds, so a test can set during or pause and read
    // renders and questionCount after the quota exists.
    std::shared_ptr<ScriptedRenderer::Script> m_script;
    // Recreated in init, bound to m_clock, the ledger path and the current script.
    std::unique_ptr<PdfExportQuota> m_quota;

    QString ledgerPath() const { return m_dir.filePath(QStringLiteral("data/Zevarud/pdf-export-quota.json")); }

    // Writes raw bytes as the ledger after creating its folder; the bytes need not be valid JSON,
    // which the damaged-ledger tests rely on.
    void writeLedger(const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(ledgerPath()).absolutePath());
        QFile file(ledgerPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A missing or unopenable file and content that is not an object both give an empty object, so
    // value(today) is undefined and toInteger reads it as 0.
    QJsonObject ledgerOnDisk() const
    {
        QFile file(ledgerPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    // Runs one export; returns the error text, or an empty text on success.
    QString run(const QuestionModel &model, const QString &account = QStringLiteral("u1"),
                const QString &environment = QStringLiteral("production"))
    {
        // Waits on the export coroutine so each test reads as sequential code; the title is fixed,
        // the output lands in the temporary folder and progress reports are ignored.
        return QCoro::waitFor(outcome(m_quota->exportPractice(model, QStringLiteral("标题"),
                                                              m_dir.filePath(QStringLiteral("out.pdf")), environment,
                                                              account, [](const QString &) { })));
    }

private Q_SLOTS:
    // Undoes any mount the full-disk test placed over the ledger folder before the next test
    // reuses the folder.
    void cleanup()
    {
        TestDisks::unmount(QFileInfo(ledgerPath()).absolutePath());
    }

    void init()
    {
        QVERIFY(m_dir.isValid());
        // The temporary folder lasts for the whole run, so it is removed and made again to give
        // every test an empty ledger folder.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        m_clock.set(morning);
        m_script = std::make_shared<ScriptedRenderer::Script>();
        m_quota = std::make_unique<PdfExportQuota>(m_clock, ledgerPath(), factory(m_script));
    }

    // 16:00 UTC is midnight at UTC+8, so one millisecond before it is still the same day and 16:00
    // itself starts the next; the year rolls over at 16:00 UTC on the last day; a moment before
    // the epoch has a negative millisecond count and must still map to its day.
    void dayIsTheUtc8CalendarDay_data()
    {
        QTest::addColumn<qint64>("moment");
        QTest::addColumn<QString>("day");
        QTest::newRow("just before 16:00 UTC") << utcMs(2026, 12, 8, 15, 59, 59, 999) << "2026-12-08";
        QTest::newRow("16:00 UTC starts the next day") << utcMs(2026, 12, 8, 16, 0) << "2026-12-09";
        QTest::newRow("year end") << utcMs(2026, 12, 31, 16, 0) << "2027-01-01";
        QTest::newRow("before 1970") << utcMs(1969, 12, 31, 10, 0) << "1969-12-31";
    }

    void dayIsTheUtc8CalendarDay()
    {
        QFETCH(qint64, moment);
        QFETCH(QString, day);
        QCOMPARE(PdfExportQuota::utc8Day(moment), day);
    }

    // The key is compact JSON, so text inside the account is escaped: a slash becomes \/ and a
    // quote becomes \", and such an account cannot forge another key.
    void dayKeyIsCompactJsonOfDayEnvironmentAccount()
    {
        QCOMPARE(PdfExportQuota::dayKey(morning, QStringLiteral("test"), QStringLiteral("13800138000")),
                 QStringLiteral("[\"2026-12-08\",\"test\",\"13800138000\"]"));
        QCOMPARE(PdfExportQuota::dayKey(morning, QStringLiteral("test"), QStringLiteral("a/\"b")),
                 QStringLiteral("[\"2026-12-08\",\"test\",\"a\\/\\\"b\"]"));
    }

    void firstExportCreatesTheLedgerAndCountsOnlyRealQuestions()
    {
        // 20 questions in sections of 7: three introductions are not counted.
        QCOMPARE(run(set(20, 7)), QString());
        QCOMPARE(m_script->renders, 1);
        QCOMPARE(m_script->questionCount, 23); // the whole set reaches the renderer
        // With no ledger file the count starts at 0, so the new entry holds just this export's 20.
        QCOMPARE(ledgerOnDisk().value(today).toInteger(), 20);
    }

    // Worked cases for the 150 limit: 140 stored plus 10 reaches exactly 150 and is allowed; 140
    // plus 11 would be 151 and is refused with 10 left; a stored count at or above 150 leaves 0; a
    // stored -30 counts as 0, so 3 more gives 3 and not -27.
    void dailyLimit_data()
    {
        QTest::addColumn<QByteArray>("stored"); // today's stored value, empty for none
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("error");
        QTest::addColumn<qint64>("after");
        QTest::newRow("exactly 150") << QByteArray() << 150 << QString() << qint64(150);
        QTest::newRow("140 + 10") << QByteArray("140") << 10 << QString() << qint64(150);
        QTest::newRow("140 + 11")
            << QByteArray("140") << 11
            << QStringLiteral("每天最多导出 150 题，今日剩余 10 题。本次共 11 题，请减少题量后再导出。") << qint64(140);
        QTest::newRow("nothing left")
            << QByteArray("150") << 1
            << QStringLiteral("每天最多导出 150 题，今日剩余 0 题。本次共 1 题，请减少题量后再导出。") << qint64(150);
        QTest::newRow("over the limit already")
            << QByteArray("400") << 1
            << QStringLiteral("每天最多导出 150 题，今日剩余 0 题。本次共 1 题，请减少题量后再导出。") << qint64(400);
        QTest::newRow("negative counts as 0") << QByteArray("-30") << 3 << QString() << qint64(3);
    }

    void dailyLimit()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, count);
        QFETCH(QString, error);
        QFETCH(qint64, after);
        if (!stored.isEmpty())
            writeLedger("{\"" + today.toUtf8().replace("\"", "\\\"") + "\":" + stored + ",\"other\":7}");
        QCOMPARE(run(set(count)), error);
        // A refused export renders nothing and leaves the stored count as it was.
        QCOMPARE(m_script->renders, error.isEmpty() ? 1 : 0);
        QCOMPARE(ledgerOnDisk().value(today).toInteger(), after);
        if (!stored.isEmpty())
            QCOMPARE(ledgerOnDisk().value(QStringLiteral("other")).toInteger(), 7); // other keys stay
    }

    // The first three exports each fill a different key to 150, so all three pass, and the fourth
    // reuses the first key and is refused.
    void environmentsAccountsAndDaysCountSeparately()
    {
        QCOMPARE(run(set(150)), QString());
        QCOMPARE(run(set(150), QStringLiteral("u1"), QStringLiteral("test")), QString());
        QCOMPARE(run(set(150), QStringLiteral("13800138000")), QString());
        QVERIFY(!run(set(1)).isEmpty());
        m_clock.set(utcMs(2026, 12, 8, 16, 0));
        QCOMPARE(run(set(150)), QString());
        // 16:00 UTC starts the next UTC+8 day, so the last export fills a fourth key; the refused
        // export added none.
        QCOMPARE(ledgerOnDisk().size(), 4);
    }

    // An empty account, and a set whose only item is a section introduction, are refused before
    // the ledger is touched.
    void refusalsBeforeAnyCount_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<int>("questions");
        QTest::addColumn<QString>("error");
        QTest::newRow("not signed in") << QString() << 3 << QStringLiteral("请先登录后再导出。");
        QTest::newRow("only section introductions") << QStringLiteral("u1") << 0 << QStringLiteral("暂无可导出的题目。");
    }

    void refusalsBeforeAnyCount()
    {
        QFETCH(QString, account);
        QFETCH(int, questions);
        QFETCH(QString, error);
        QuestionModel model = set(questions);
        // Adds one introduction, so the zero-question row still has an item but nothing that
        // counts.
        model.questionList.append(sectionIntro(QStringLiteral("s")));
        QCOMPARE(run(model, account), error);
        QCOMPARE(m_script->renders, 0);
        QVERIFY(!PdfExportQuota::isExporting());
        QVERIFY(ledgerOnDisk().value(today).isUndefined());
    }

    // With no earlier entry, the reservation creates today's key, and the restore sets it back to
    // 0 without removing it.
    void renderingFailureGivesTheReservationBack_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<qint64>("after");
        QTest::newRow("earlier count") << QByteArray("40") << qint64(40);
        QTest::newRow("no earlier entry stays as 0") << QByteArray() << qint64(0);
    }

    void renderingFailureGivesTheReservationBack()
    {
        QFETCH(QByteArray, stored);
        QFETCH(qint64, after);
        if (!stored.isEmpty())
            writeLedger("{\"" + today.toUtf8().replace("\"", "\\\"") + "\":" + stored + "}");
        // -1 shows that the callback never ran.
        qint64 duringRender = -1;
        // Captures the ledger as it stands during rendering, then fails the render.
        m_script->during = [&] {
            duringRender = ledgerOnDisk().value(today).toInteger();
            throw PdfExportError(QStringLiteral("PDF 生成失败，请重试。"));
        };
        QCOMPARE(run(set(5)), QStringLiteral("PDF 生成失败，请重试。")); // passed on unchanged
        QCOMPARE(duringRender, after + 5);                              // reserved before rendering
        QVERIFY(ledgerOnDisk().contains(today));
        QCOMPARE(ledgerOnDisk().value(today).toInteger(), after);
        QVERIFY(!PdfExportQuota::isExporting());
    }

    // The restore subtracts this export's 5 from the value stored now, not the value seen before
    // rendering: 0 is reserved to 5, the other writer raises it to 35, and 35 minus 5 leaves 30.
    void restoreKeepsWhatAnotherCopyCountedMeanwhile()
    {
        // Another running copy of the program exports 30 while this one renders.
        m_script->during = [&] {
            QJsonObject other = ledgerOnDisk();
            other.insert(today, other.value(today).toInteger() + 30);
            writeLedger(QJsonDocument(other).toJson(QJsonDocument::Compact));
            throw PdfExportError(QStringLiteral("x"));
        };
        QCOMPARE(run(set(5)), QStringLiteral("x"));
        QCOMPARE(ledgerOnDisk().value(today).toInteger(), 30);
    }

    // The export starts one second before UTC+8 midnight and rendering moves the clock past it.
    // The 5 goes back to the starting day's key, leaving it at 0, and no key for the new day
    // appears.
    void restoreUsesTheDayTheExportStartedOn()
    {
        m_clock.set(utcMs(2026, 12, 8, 15, 59, 59));
        m_script->during = [&] {
            m_clock.set(utcMs(2026, 12, 8, 16, 0, 1));
            throw PdfExportError(QStringLiteral("x"));
        };
        QCOMPARE(run(set(5)), QStringLiteral("x"));
        QCOMPARE(ledgerOnDisk().keys(), QStringList{today});
        QCOMPARE(ledgerOnDisk().value(today).toInteger(), 0);
    }

    // Once the ledger path is a folder, the restore cannot read it, so the export returns the
    // restore failure wrapping the read error and still clears the exporting flag.
    void failedRestoreIsReported()
    {
        m_script->during = [&] {
            // The ledger's place turns into a folder: it can be neither read nor replaced.
            QFile::remove(ledgerPath());
            QDir().mkpath(ledgerPath() + QStringLiteral("/x"));
            throw PdfExportError(QStringLiteral("渲染失败"));
        };
        // The rendering error is not reported, only why the count stays taken.
        QCOMPARE(run(set(5)), QStringLiteral("导出失败，额度记录恢复失败：无法读取每日导出额度记录：文件无法打开。"));
        QVERIFY(!PdfExportQuota::isExporting());
    }

    // Each kind of damage has its own message. The text count sits under an unrelated key, which
    // shows that damage anywhere in the file refuses the export. The fractional count sits under
    // today's key, and its message quotes that key.
    void damagedLedgerRefusesEveryExportAndStaysAsItIs_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("not JSON") << QByteArray("{\"a\":")
                                  << QStringLiteral("无法读取每日导出额度记录：文件内容不是有效的 JSON。");
        QTest::newRow("empty file") << QByteArray()
                                    << QStringLiteral("无法读取每日导出额度记录：文件内容不是有效的 JSON。");
        QTest::newRow("a text count") << QByteArray("{\"a\":\"3\"}")
                                      << QStringLiteral("无法读取每日导出额度记录：记录“a”的题数不是整数。");
        QTest::newRow("a fractional count")
            << QByteArray("{\"[\\\"2026-12-08\\\",\\\"production\\\",\\\"u1\\\"]\":1.5}")
            << QStringLiteral("无法读取每日导出额度记录：记录“[\"2026-12-08\",\"production\",\"u1\"]”的题数不是整数。");
        QTest::newRow("an array") << QByteArray("[1,2]")
                                  << QStringLiteral("无法读取每日导出额度记录：文件内容不是 JSON 对象。");
    }

    // Starting the day afresh would lift its limit: the file is neither
    // repaired nor replaced, and every export is refused while it stands.
    void damagedLedgerRefusesEveryExportAndStaysAsItIs()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        writeLedger(bytes);
        // The second attempt shows that the first did not repair or replace the file.
        for (int attempt = 0; attempt < 2; ++attempt)
            QCOMPARE(run(set(4)), message);
        QCOMPARE(m_script->renders, 0);
        QVERIFY(!PdfExportQuota::isExporting());
        QFile kept(ledgerPath());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), bytes);
        // Only the ledger is in its folder: no backup or temporary file was left next to it.
        QCOMPARE(QDir(QFileInfo(ledgerPath()).absolutePath()).entryList(QDir::Files),
                 QStringList{QFileInfo(ledgerPath()).fileName()});
    }

    void unreadableLedgerRefusesAndStaysUntouched()
    {
        QDir().mkpath(ledgerPath()); // a folder where the file should be
        QCOMPARE(run(set(4)), QStringLiteral("无法读取每日导出额度记录：文件无法打开。"));
        QCOMPARE(m_script->renders, 0);
        // The folder is neither removed nor replaced by a new ledger.
        QVERIFY(QFileInfo(ledgerPath()).isDir());
    }

    void reservationThatCannotBeSavedStopsTheExport()
    {
        // The ledger's folder is a file: nothing can be written.
        QDir().mkpath(m_dir.filePath(QStringLiteral("data")));
        // A regular file where the ledger's folder should be makes creating that folder fail, and
        // the message names the folder's absolute path.
        QFile blocker(m_dir.filePath(QStringLiteral("data/Zevarud")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The folder's own error, not a lock said to be held by another program.
        QCOMPARE(run(set(4)), QStringLiteral("无法创建文件夹 ") + QFileInfo(ledgerPath()).absolutePath());
        QCOMPARE(m_script->renders, 0);
        QVERIFY(!PdfExportQuota::isExporting());
    }

    // A reservation that finds the disk full stops the export and leaves the
    // ledger as it was: a ledger cut short would refuse every export after.
    void ledgerOnAFullDiskStaysAsItWas()
    {
        if (!TestDisks::available())
            QSKIP("no mount namespace of the test's own here");
        const QString folder = QFileInfo(ledgerPath()).absolutePath();
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(TestDisks::mount(folder, TestDisks::Kind::writable));
        // The stored entry belongs to an earlier day, so today's export fits the limit and only
        // the failed write can stop it.
        const QByteArray before = "{\"[\\\"2026-12-07\\\",\\\"production\\\",\\\"u1\\\"]\":5}";
        writeLedger(before);
        // The disk is filled after seeding, so the reservation's write is the one that runs out of
        // space.
        QVERIFY(TestDisks::fill(folder));

        QCOMPARE(run(set(4)), QStringLiteral("无法写入文件 ") + ledgerPath() + QStringLiteral("：磁盘空间不足。"));
        QCOMPARE(m_script->renders, 0);
        QVERIFY(!PdfExportQuota::isExporting());
        QFile kept(ledgerPath());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), before);
    }

    void secondExportWhileOneRunsIsRefused()
    {
        // The pause keeps the first export inside rendering after the unawaited call returns, so
        // the static flag is still set when the second export arrives.
        m_script->pause = 100ms;
        QCoro::Task<> first = m_quota->exportPractice(set(3), QStringLiteral("t"), QStringLiteral("/tmp/x.pdf"),
                                                      QStringLiteral("production"), QStringLiteral("u1"),
                                                      [](const QString &) { });
        QVERIFY(PdfExportQuota::isExporting());
        QCOMPARE(run(set(2)), QStringLiteral("已有 PDF 正在导出，请稍后重试。"));
        QVERIFY(PdfExportQuota::isExporting()); // still the first one's
        QCOMPARE(QCoro::waitFor(outcome(std::move(first))), QString());
        QVERIFY(!PdfExportQuota::isExporting());
        QCOMPARE(m_script->renders, 1);
        // Only the first export's 3 are counted; the refused second one added nothing.
        QCOMPARE(ledgerOnDisk().value(today).toInteger(), 3);
    }
};

int main(int argc, char *argv[])
{
    // Entered before the application starts, so the full-disk test can mount a disk of its own
    // over the ledger folder.
    TestDisks::enterPrivateMountNamespace();
    QCoreApplication application(argc, argv);
    TestPdfQuota test;
    return QTest::qExec(&test, argc, argv);
}


#include "tst_pdfquota.moc"
