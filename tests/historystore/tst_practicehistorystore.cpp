// The practice-history store against the fake service over loopback: which
// page it asks for, how pages merge and sort, and how late replies of an older
// generation are dropped.

#include "FakeService.h"
#include "TaskTestSupport.h"

#include "app/PracticeHistoryStore.h"
#include "networking/APIClient.h"
#include "networking/APIError.h"
#include "platform/UserDefaults.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Drives PracticeHistoryStore through a real APIClient that talks to a FakeService on loopback,
// with one UserDefaults file installed as the standard for the whole run. Before each test, init
// resets the fake and builds a new token, client and store. The test then configures a scope,
// serves rows at listPath and loads. Afterwards it reads the tab's page state, or the body,
// headers and send count the fake recorded. Race tests hold the fake's replies, start a load as a
// task without waiting for it, change the store, and then release the replies to see which result
// the store keeps.
const QString listPath = QStringLiteral("/userExam/getUserExamLogList");

// Builds one row in the shape the list endpoint returns. A status of 2 is what the store treats as
// completed, as completedByStatusOrFiledReport shows, and the default of 1 is not.
QJsonObject row(const QString &id, const QString &beginTime, int status = 1, const QString &name = QString())
{
    QJsonObject object{{QStringLiteral("id"), id},
                       {QStringLiteral("examStatus"), status},
                       {QStringLiteral("beginTime"), beginTime}};
    // With no name the key is left out entirely, so a later row that brings a name shows whether
    // the merge takes the newer fields.
    if (!name.isEmpty())
        object.insert(QStringLiteral("examName"), name);
    return object;
}

// Keeps list order, so comparing the result against a literal list checks both which records are
// held and how they are sorted.
QStringList idsOf(const QList<PracticeHistoryRecord> &records)
{
    QStringList ids;
    for (const PracticeHistoryRecord &record : records)
        ids.append(record.id);
    return ids;
}

// Builds a record in memory for the checks that take records directly, sortNewestFirst and
// isCompleted, without a round trip through the fake.
PracticeHistoryRecord record(const QString &id, const QString &beginTime, qint64 status = 1)
{
    PracticeHistoryRecord r;
    r.id = id;
    r.beginTime = beginTime;
    r.examStatus = status;
    return r;
}

// Only the title is set, because the tests read back the title or just the keys of the cached
// reports.
HistoryReport reportTitled(const QString &title)
{
    HistoryReport report;
    report.title = title;
    return report;
}

} // namespace

class TestPracticeHistoryStore : public QObject
{
    Q_OBJECT

private:
    // Owns the defaults file for the whole run; it outlives every per-test object because it is
    // destroyed last, with the test object.
    QTemporaryDir m_dir;
    // Installed as the standard in initTestCase and cleared again in cleanupTestCase, before this
    // pointer is destroyed, so the standard never points at a freed object.
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<FakeService> m_fake;
    // The store is given this raw pointer in init, so every teardown resets m_store before
    // m_client.
    std::unique_ptr<APIClient> m_client;
    std::unique_ptr<PracticeHistoryStore> m_store;
    // A new token is issued by the fake for each test; requestCarriesScope checks that it reaches
    // the X-EM-Token header unchanged.
    QString m_token;

    // Bank "101" is the default. The tests pass "102" to get a scope that differs only in its
    // bank, and configure treats that as a new scope.
    PracticeHistoryStore::Scope scope(const QString &bank = QStringLiteral("101")) const
    {
        return PracticeHistoryStore::Scope{APIEnvironment::test, m_token, bank};
    }

    // Replaces what the fake answers on listPath for the following requests. A test that never
    // calls it gets the fake's own fixture rows after reset.
    void serve(const QJsonArray &rows) { m_fake->setData(listPath, rows); }

    // Runs one load to its end; false when it threw.
    bool load(PracticeHistoryTab tab, bool refresh = false, bool nextPage = false)
    {
        // completes turns the task into a bool, and waitFor spins the event loop. The call
        // therefore returns only after the reply has been applied, or after the store decided to
        // send nothing.
        return QCoro::waitFor(completes(m_store->load(tab, refresh, nextPage)));
    }

    QJsonObject lastBody() const
    {
        const auto request = m_fake->lastRequest(listPath);
        // With no recorded request the body is empty, so value("current").toInteger() reads as 0.
        return request ? request->json.toObject() : QJsonObject();
    }

private Q_SLOTS:
    // Runs once; the same fake server is started here and reused by every test, with init
    // resetting it between tests.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_defaults = std::make_unique<UserDefaults>(m_dir.filePath(QStringLiteral("defaults.json")));
        UserDefaults::setStandard(m_defaults.get());
        m_fake = std::make_unique<FakeService>();
        QVERIFY(m_fake->start());
    }

    // Store first, then client, then fake, so no object outlives the one it was built on.
    void cleanupTestCase()
    {
        m_store.reset();
        m_client.reset();
        m_fake.reset();
        UserDefaults::setStandard(nullptr);
    }

    void init()
    {
        // Clears what the previous test served, failed or counted, so sendCount starts from zero
        // in each test.
        m_fake->reset();
        m_token = m_fake->issueToken();
        m_client = std::make_unique<APIClient>(m_fake->baseUrl().toString());
        // The null second argument is given as the store's parent; its lifetime is held by the
        // unique_ptr alone.
        m_store = std::make_unique<PracticeHistoryStore>(m_client.get(), nullptr);
    }

    void cleanup()
    {
        m_store.reset();
        m_client.reset();
    }

    // No configure call, so the store has no scope: load still returns without throwing, and no
    // request is sent.
    void loadWithoutScopeDoesNothing()
    {
        QVERIFY(load(PracticeHistoryTab::practice, true));
        QCOMPARE(m_fake->sendCount(listPath), 0);
        QVERIFY(m_store->pages().isEmpty());
    }

    // Rows first optionally load once, then load again with the listed flags. The setup load
    // serves one row (hasMore stays true) or an empty page (hasMore becomes false).
    void whichPageIsAskedFor_data()
    {
        QTest::addColumn<bool>("loadedBefore");
        QTest::addColumn<bool>("hasMoreBefore");
        QTest::addColumn<bool>("refresh");
        QTest::addColumn<bool>("nextPage");
        QTest::addColumn<int>("expectedPage"); // 0: no request

        QTest::newRow("plain, never loaded") << false << true << false << false << 1;
        // A plain load of a tab that has already loaded sends nothing; only never-loaded or
        // failed-first tabs are fetched by a plain load.
        QTest::newRow("plain, loaded") << true << true << false << false << 0;
        QTest::newRow("next, never loaded") << false << true << false << true << 1;
        // The setup load asks for page 1 and leaves nextPage at 2, so the next-page load sends
        // current=2 and nextPage then becomes 3.
        QTest::newRow("next, loaded with more") << true << true << false << true << 2;
        QTest::newRow("next, no more") << true << false << false << true << 0;
        QTest::newRow("refresh, loaded") << true << true << true << false << 1;
        // Even with hasMore false, refresh restarts at page 1 and ignores the nextPage flag.
        QTest::newRow("refresh wins over next") << true << false << true << true << 1;
    }

    void whichPageIsAskedFor()
    {
        QFETCH(bool, loadedBefore);
        QFETCH(bool, hasMoreBefore);
        QFETCH(bool, refresh);
        QFETCH(bool, nextPage);
        QFETCH(int, expectedPage);

        m_store->configure(scope());
        if (loadedBefore) {
            serve(hasMoreBefore ? QJsonArray{row(QStringLiteral("a"), QStringLiteral("5"))} : QJsonArray{});
            QVERIFY(load(PracticeHistoryTab::practice));
        }
        // Counts the setup load, so the checks below see only what the load under test sent.
        const int sentBefore = m_fake->sendCount(listPath);
        serve(QJsonArray{row(QStringLiteral("b"), QStringLiteral("4"))});
        QVERIFY(load(PracticeHistoryTab::practice, refresh, nextPage));

        if (expectedPage == 0) {
            QCOMPARE(m_fake->sendCount(listPath), sentBefore);
            return;
        }
        QCOMPARE(m_fake->sendCount(listPath), sentBefore + 1);
        QCOMPARE(lastBody().value(QStringLiteral("current")).toInteger(), expectedPage);
        // nextPage is always one past the page just requested, e.g. a refresh asks for 1 and
        // leaves 2.
        QCOMPARE(m_store->page(PracticeHistoryTab::practice).nextPage, expectedPage + 1);
    }

    // The tab picks the examType in the body: practice sends 1 and paper sends 2.
    void requestCarriesScope_data()
    {
        QTest::addColumn<PracticeHistoryTab>("tab");
        QTest::addColumn<int>("examType");
        QTest::newRow("practice") << PracticeHistoryTab::practice << 1;
        QTest::newRow("paper") << PracticeHistoryTab::paper << 2;
    }

    void requestCarriesScope()
    {
        QFETCH(PracticeHistoryTab, tab);
        QFETCH(int, examType);
        m_store->configure(scope(QStringLiteral("102")));
        serve(QJsonArray{});
        // Refresh forces a request, so the body is recorded even from a fresh store.
        QVERIFY(load(tab, true));

        const auto request = m_fake->lastRequest(listPath);
        QVERIFY(request);
        const QJsonObject body = request->json.toObject();
        QCOMPARE(body.value(QStringLiteral("examBankId")).toString(), QStringLiteral("102"));
        // The page size is fixed at 10 whatever the tab or bank.
        QCOMPARE(body.value(QStringLiteral("pageSize")).toInteger(), 10);
        QCOMPARE(body.value(QStringLiteral("examType")).toInteger(), examType);
        // The bank is sent twice, in the body as examBankId and as a header, and both must match
        // the configured scope.
        QCOMPARE(request->header("X-ExamBankId"), QByteArray("102"));
        QCOMPARE(request->header("X-EM-Token"), m_token.toUtf8());
    }

    void pagingFlags()
    {
        m_store->configure(scope());
        // A short page still leaves more to ask for.
        serve(QJsonArray{row(QStringLiteral("a"), QStringLiteral("3")), row(QStringLiteral("b"), QStringLiteral("2"))});
        QVERIFY(load(PracticeHistoryTab::practice));
        auto page = m_store->page(PracticeHistoryTab::practice);
        QVERIFY(page.hasMore);
        QVERIFY(page.hasLoaded);
        // A plain first load asks for page 1, so the next page to ask for is 2.
        QCOMPARE(page.nextPage, 2);

        // An empty page ends the list but still advances the page number.
        serve(QJsonArray{});
        QVERIFY(load(PracticeHistoryTab::practice, false, true));
        page = m_store->page(PracticeHistoryTab::practice);
        QVERIFY(!page.hasMore);
        QCOMPARE(page.nextPage, 3);
        // The empty page adds nothing and keeps the rows already held.
        QCOMPARE(idsOf(page.records), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

        // A refresh replaces the list with page 1 alone; an empty refresh empties it.
        serve(QJsonArray{row(QStringLiteral("c"), QStringLiteral("9"))});
        QVERIFY(load(PracticeHistoryTab::practice, true));
        page = m_store->page(PracticeHistoryTab::practice);
        QCOMPARE(idsOf(page.records), QStringList{QStringLiteral("c")});
        QCOMPARE(page.nextPage, 2);
        QVERIFY(page.hasMore);

        serve(QJsonArray{});
        QVERIFY(load(PracticeHistoryTab::practice, true));
        QVERIFY(m_store->page(PracticeHistoryTab::practice).records.isEmpty());
        // Every load above was awaited to the end, so no request is left in flight.
        QVERIFY(!m_store->isLoading());
    }

    // The rule shown here is that a page whose ids are all already held ends paging without adding
    // duplicates.
    void repeatedLastPageEndsPaging()
    {
        // A service that answers every page past the end with its last page.
        m_store->configure(scope());
        const QJsonArray last{row(QStringLiteral("a"), QStringLiteral("3")), row(QStringLiteral("b"), QStringLiteral("2"))};
        serve(last);
        QVERIFY(load(PracticeHistoryTab::practice));
        QVERIFY(m_store->page(PracticeHistoryTab::practice).hasMore);

        serve(last);
        // Page 2 brings back a and b, both already held, so hasMore turns false and the list stays
        // at two records.
        QVERIFY(load(PracticeHistoryTab::practice, false, true));
        auto page = m_store->page(PracticeHistoryTab::practice);
        QVERIFY(!page.hasMore);
        QCOMPARE(idsOf(page.records), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

        // No further request once the end is known.
        QVERIFY(load(PracticeHistoryTab::practice, false, true));
        // Two requests only: the first load and the first next-page load; the third call stopped
        // at hasMore being false.
        QCOMPARE(m_fake->sendCount(listPath), 2);

        // One new id among repeated ones keeps the paging going.
        serve(QJsonArray{row(QStringLiteral("a"), QStringLiteral("3"))});
        // The refresh leaves just a, so c on the next page is the only new id.
        QVERIFY(load(PracticeHistoryTab::practice, true));
        serve(QJsonArray{row(QStringLiteral("a"), QStringLiteral("3")), row(QStringLiteral("c"), QStringLiteral("1"))});
        QVERIFY(load(PracticeHistoryTab::practice, false, true));
        QVERIFY(m_store->page(PracticeHistoryTab::practice).hasMore);
    }

    // loadErrorPage holds the number of the page whose request failed: 2 for a next-page load
    // after page 1, 1 for a refresh.
    void failedPageIsRecorded()
    {
        m_store->configure(scope());
        serve(QJsonArray{row(QStringLiteral("a"), QStringLiteral("3"))});
        QVERIFY(load(PracticeHistoryTab::practice));

        m_fake->failWithCode(listPath, QStringLiteral("500"), QStringLiteral("系统繁忙"), 1);
        QVERIFY(!load(PracticeHistoryTab::practice, false, true));
        // The next-page load would have asked for page 2, and that is the number recorded.
        QCOMPARE(m_store->page(PracticeHistoryTab::practice).loadErrorPage, 2);

        m_fake->failWithCode(listPath, QStringLiteral("500"), QStringLiteral("系统繁忙"), 1);
        // A failed refresh records page 1 but does not clear what was loaded before.
        QVERIFY(!load(PracticeHistoryTab::practice, true));
        auto page = m_store->page(PracticeHistoryTab::practice);
        QCOMPARE(page.loadErrorPage, 1);
        QCOMPARE(idsOf(page.records), QStringList{QStringLiteral("a")}); // the rows stay

        serve(QJsonArray{row(QStringLiteral("b"), QStringLiteral("4"))});
        QVERIFY(load(PracticeHistoryTab::practice, true));
        page = m_store->page(PracticeHistoryTab::practice);
        // A successful load clears both the failed page number (back to 0) and the error text.
        QCOMPARE(page.loadErrorPage, 0);
        QVERIFY(!page.loadError);
    }

    // Begin times 300, 200 and 100 make a, b, c the newest-first order, so the check below also
    // covers sorting after the merge.
    void mergeKeepsOneRecordPerId()
    {
        m_store->configure(scope());
        serve(QJsonArray{row(QStringLiteral("a"), QStringLiteral("300")), row(QStringLiteral("b"), QStringLiteral("200"), 1, QStringLiteral("旧"))});
        QVERIFY(load(PracticeHistoryTab::practice));
        // "b" comes again, renamed and completed; "c" is new; "c" twice in one reply.
        serve(QJsonArray{row(QStringLiteral("b"), QStringLiteral("200"), 2, QStringLiteral("新")),
                         row(QStringLiteral("c"), QStringLiteral("100")),
                         row(QStringLiteral("c"), QStringLiteral("100"), 2)});
        QVERIFY(load(PracticeHistoryTab::practice, false, true));

        const auto records = m_store->page(PracticeHistoryTab::practice).records;
        QCOMPARE(idsOf(records), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        // The second copy of b wins: its name changes from 旧 to 新 and its status from 1 to 2.
        QCOMPARE(records.at(1).examName, QStringLiteral("新"));
        QCOMPARE(records.at(1).examStatus, 2);
        // Within one reply the later copy of c, with status 2, replaces the earlier one.
        QCOMPARE(records.at(2).examStatus, 2);
    }

    // Each row sorts records whose ids are their positions in beginTimes and lists the ids in the
    // expected newest-first order.
    void sortNewestFirst_data()
    {
        QTest::addColumn<QStringList>("beginTimes"); // ids are the positions "0", "1", …
        QTest::addColumn<QStringList>("expectedOrder");

        // Compared as numbers 1000 is newer than 999, so id 1 comes first; text order would have
        // put "999" first.
        QTest::newRow("numeric, not textual") << QStringList{QStringLiteral("999"), QStringLiteral("1000")}
                                              << QStringList{QStringLiteral("1"), QStringLiteral("0")};
        // Three records share time 5; they keep their input order 0, 2, 3 behind the 7.
        QTest::newRow("equal times keep their order")
            << QStringList{QStringLiteral("5"), QStringLiteral("7"), QStringLiteral("5"), QStringLiteral("5")}
            << QStringList{QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("3")};
        // The empty string, " 50" with a leading space, and "x" all rank as 0, below 12 and in
        // input order. " 50" ranks below 12, so it is not read as 50.
        QTest::newRow("unreadable counts as 0")
            << QStringList{QString(), QStringLiteral("12"), QStringLiteral(" 50"), QStringLiteral("x"), QStringLiteral("-3")}
            << QStringList{QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
        // inf ranks newest, then 1.7e12 (1700000000000), just above 1699999999999; nan ends last.
        QTest::newRow("exponent form and nan")
            << QStringList{QStringLiteral("nan"), QStringLiteral("1.7e12"), QStringLiteral("inf"), QStringLiteral("1699999999999")}
            << QStringList{QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("0")};
    }

    void sortNewestFirst()
    {
        QFETCH(QStringList, beginTimes);
        QFETCH(QStringList, expectedOrder);
        QList<PracticeHistoryRecord> records;
        for (qsizetype i = 0; i < beginTimes.size(); ++i)
            records.append(record(QString::number(i), beginTimes.at(i)));
        // A static call that sorts the list in place, with no store state involved.
        PracticeHistoryStore::sortNewestFirst(records);
        QCOMPARE(idsOf(records), expectedOrder);
    }

    void secondLoadWhileInFlightIsIgnored()
    {
        m_store->configure(scope());
        serve(QJsonArray{row(QStringLiteral("a"), QStringLiteral("1"))});
        m_fake->holdReplies(listPath);
        // Started as a task and not awaited, so the refresh is still in flight while the checks
        // below run.
        auto first = m_store->load(PracticeHistoryTab::practice, true, false);
        QVERIFY(m_store->isLoading());
        QVERIFY(m_store->isTabLoading(1));
        // The request leaves asynchronously; waiting until the fake holds it makes sure it was
        // really sent before the second load.
        QTRY_COMPARE(m_fake->heldReplyCount(listPath), 1);

        QVERIFY(load(PracticeHistoryTab::practice, true)); // not queued, returns at once
        // Only the first refresh went out; the second one returned without sending.
        QCOMPARE(m_fake->sendCount(listPath), 1);

        m_fake->releaseReplies(listPath);
        // The first task finishes normally once its held reply is released, and its row is kept.
        QVERIFY(QCoro::waitFor(completes(std::move(first))));
        QVERIFY(!m_store->isLoading());
        QCOMPARE(idsOf(m_store->page(PracticeHistoryTab::practice).records), QStringList{QStringLiteral("a")});
    }

    // A refresh while a later page is on its way takes that request's place:
    // the page's late reply is dropped, and the list is page 1 afresh.
    void refreshWhileALaterPageLoadsTakesItsPlace()
    {
        // Page 1 leaves nextPage at 2 and hasMore true, so the later next-page load sends page 2.
        m_store->configure(scope());
        serve(QJsonArray{row(QStringLiteral("a"), QStringLiteral("3")), row(QStringLiteral("b"), QStringLiteral("2"))});
        QVERIFY(load(PracticeHistoryTab::practice, true));
        serve(QJsonArray{row(QStringLiteral("late"), QStringLiteral("1"))});
        m_fake->holdReplies(listPath);
        auto nextPage = m_store->load(PracticeHistoryTab::practice, false, true);
        QTRY_COMPARE(m_fake->heldReplyCount(listPath), 1);
        QCOMPARE(lastBody().value(QStringLiteral("current")).toInteger(), 2);

        serve(QJsonArray{row(QStringLiteral("b"), QStringLiteral("2"))});
        // Unlike a second refresh during a refresh, this refresh is sent while the page-2 request
        // is still held.
        auto refresh = m_store->load(PracticeHistoryTab::practice, true, false);
        QTRY_COMPARE(m_fake->heldReplyCount(listPath), 2);
        QCOMPARE(lastBody().value(QStringLiteral("current")).toInteger(), 1);
        // A plain load or another refresh meanwhile still waits its turn.
        QVERIFY(load(PracticeHistoryTab::practice, true));
        QVERIFY(load(PracticeHistoryTab::practice, false, true));
        // Three requests: the first refresh, page 2 and the refresh that replaced it; the two
        // loads just above sent nothing.
        QCOMPARE(m_fake->sendCount(listPath), 3);

        m_fake->releaseReply(listPath, 0); // the next page's reply, now late
        // The superseded task finishes without an error even though its reply is discarded.
        QVERIFY(QCoro::waitFor(completes(std::move(nextPage))));
        // Still loading, because the late page-2 reply did not end the state that the held refresh
        // owns.
        QVERIFY(m_store->isLoading());
        m_fake->releaseReplies(listPath);
        QVERIFY(QCoro::waitFor(completes(std::move(refresh))));
        QVERIFY(!m_store->isLoading());
        // The late row never appears; the list is page 1 alone, and paging resumes at page 2.
        QCOMPARE(idsOf(m_store->page(PracticeHistoryTab::practice).records), QStringList{QStringLiteral("b")});
        QCOMPARE(m_store->page(PracticeHistoryTab::practice).nextPage, 2);
    }

    void invalidateDropsTheLateReply()
    {
        m_store->configure(scope());
        serve(QJsonArray{row(QStringLiteral("old"), QStringLiteral("1"))});
        m_fake->holdReplies(listPath);
        // The spy is attached before the load starts, so it sees the change into loading as well
        // as the change out of it.
        QSignalSpy loading(m_store.get(), &PracticeHistoryStore::isLoadingChanged);
        auto stale = m_store->load(PracticeHistoryTab::practice, true, false);
        QTRY_COMPARE(m_fake->heldReplyCount(listPath), 1);

        m_store->invalidate();
        QVERIFY(!m_store->isLoading());
        // Two changes: one when the load started and one when invalidate ended the loading state.
        QCOMPARE(loading.count(), 2);

        // A new load of the same tab starts at once and is the one that counts.
        serve(QJsonArray{row(QStringLiteral("new"), QStringLiteral("2"))});
        // The stale reply is let go before the new request is sent, and holding again keeps the
        // fresh reply back until the checks below have run.
        m_fake->releaseReplies(listPath);
        m_fake->holdReplies(listPath);
        // invalidate ended the earlier request, so this load is sent at once instead of being
        // ignored as a second load in flight.
        auto fresh = m_store->load(PracticeHistoryTab::practice, true, false);
        QVERIFY(m_store->isLoading());
        QVERIFY(QCoro::waitFor(completes(std::move(stale)))); // no error reaches the caller
        // The stale reply carried old, which was dropped; new is still held, so the list is empty.
        QVERIFY(m_store->page(PracticeHistoryTab::practice).records.isEmpty());
        QVERIFY(m_store->isLoading()); // the stale end did not clear the new request

        m_fake->releaseReplies(listPath);
        QVERIFY(QCoro::waitFor(completes(std::move(fresh))));
        QCOMPARE(idsOf(m_store->page(PracticeHistoryTab::practice).records), QStringList{QStringLiteral("new")});
    }

    void staleFailureIsSwallowed()
    {
        m_store->configure(scope());
        // No count is given here, so the failure is not limited to one reply the way the counted
        // failures in other tests are.
        m_fake->failWithStatus(listPath, 500);
        m_fake->holdReplies(listPath);
        auto stale = m_store->load(PracticeHistoryTab::paper, false, false);
        QTRY_COMPARE(m_fake->heldReplyCount(listPath), 1);
        m_store->configure(scope(QStringLiteral("102"))); // another bank: reset
        m_fake->releaseReplies(listPath);
        QVERIFY(QCoro::waitFor(completes(std::move(stale)))); // must not throw
        // configure with another bank cleared the pages, and the late failure records nothing on a
        // page.
        QVERIFY(m_store->pages().isEmpty());
    }

    // Only the first row keeps state. A scope without a token counts as a different scope even
    // with the same bank.
    void configure_data()
    {
        QTest::addColumn<bool>("sameScope");
        QTest::addColumn<QString>("bank");
        QTest::addColumn<bool>("dropToken");
        QTest::newRow("equal scope") << true << QStringLiteral("101") << false;
        QTest::newRow("another bank") << false << QStringLiteral("102") << false;
        QTest::newRow("no token") << false << QStringLiteral("101") << true;
    }

    void configure()
    {
        QFETCH(bool, sameScope);
        QFETCH(QString, bank);
        QFETCH(bool, dropToken);

        m_store->configure(scope());
        serve(QJsonArray{row(QStringLiteral("a"), QStringLiteral("1"))});
        QVERIFY(load(PracticeHistoryTab::practice));
        m_store->cacheCompletedReport(reportTitled(QStringLiteral("r")), QStringLiteral("a"));
        m_store->setSelectedTab(PracticeHistoryTab::paper);
        m_fake->holdReplies(listPath);
        auto inFlight = m_store->load(PracticeHistoryTab::paper, false, false);
        // Taken while the paper load is held, so the check below can tell whether configure
        // renewed the generation.
        const QUuid generation = m_store->generation();

        auto next = scope(bank);
        if (dropToken)
            next.token.reset();
        m_store->configure(next);

        QCOMPARE(m_store->page(PracticeHistoryTab::practice).records.size(), sameScope ? 1 : 0);
        QCOMPARE(m_store->completedReports().size(), sameScope ? 1 : 0);
        // A new scope drops the held paper request, so the store is no longer loading; an equal
        // scope leaves it in flight.
        QCOMPARE(m_store->isLoading(), sameScope);
        QCOMPARE(m_store->generation() == generation, sameScope);
        // A new scope also puts the selected tab back to practice.
        QCOMPARE(m_store->selectedTab(), sameScope ? PracticeHistoryTab::paper : PracticeHistoryTab::practice);
        // The new scope is stored even when it has no token.
        QVERIFY(m_store->scope());
        QCOMPARE(*m_store->scope(), next);

        m_fake->releaseReplies(listPath);
        QVERIFY(QCoro::waitFor(completes(std::move(inFlight))));
        // The held reply is applied only when the generation survived, that is, only for an equal
        // scope.
        QCOMPARE(m_store->page(PracticeHistoryTab::paper).hasLoaded, sameScope);
    }

    // Equality covers the environment and the token, and an empty token string is not the same as
    // no token.
    void scopeEquality()
    {
        const PracticeHistoryStore::Scope base{APIEnvironment::production, QStringLiteral("t"), QStringLiteral("1")};
        auto emptyToken = base;
        emptyToken.token = QString();
        auto noToken = base;
        noToken.token.reset();
        auto otherEnvironment = base;
        otherEnvironment.environment = APIEnvironment::test;
        QVERIFY(base == PracticeHistoryStore::Scope(base));
        QVERIFY(!(emptyToken == noToken));
        QVERIFY(!(base == otherEnvironment));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("fault");
        // The column holds the exact text the store records as the page's error.
        QTest::addColumn<QString>("loadError"); // empty: none recorded
        QTest::newRow("server error") << QStringLiteral("server") << QStringLiteral("服务器错误（HTTP 500）");
        // A cancelled transfer still makes the load throw, but it records no error text.
        QTest::newRow("cancelled transfer") << QStringLiteral("cancel") << QString();
        // Cut off by the client, not by anyone's cancellation: a failure.
        QTest::newRow("reply over the size cap")
            << QStringLiteral("oversized") << QStringLiteral("服务器返回的数据过大（超过 32 MB），已停止接收");
    }

    void failures()
    {
        QFETCH(QString, fault);
        QFETCH(QString, loadError);
        m_store->configure(scope());
        serve(QJsonArray{row(QStringLiteral("a"), QStringLiteral("1"))});
        QVERIFY(load(PracticeHistoryTab::practice));

        bool threw = false;
        if (fault == QLatin1String("cancel")) {
            // Destroying the client aborts its transfers as cancelled.
            m_fake->holdReplies(listPath);
            auto task = m_store->load(PracticeHistoryTab::practice, true, false);
            QTRY_COMPARE(m_fake->heldReplyCount(listPath), 1);
            // The store still holds the raw pointer to the destroyed client; no later call in this
            // test goes through the store's client.
            m_client.reset();
            threw = !QCoro::waitFor(completes(std::move(task)));
            m_fake->releaseReplies(listPath);
        } else if (fault == QLatin1String("oversized")) {
            FakeScenario huge;
            // One byte over APIClient::maxReplyBytes, so the client stops reading this reply.
            huge.rawBody = QByteArray(APIClient::maxReplyBytes + 1, 'x');
            huge.times = 1;
            m_fake->setScenario(listPath, huge);
            threw = !load(PracticeHistoryTab::practice, true);
        } else {
            m_fake->failWithStatus(listPath, 500, 1);
            threw = !load(PracticeHistoryTab::practice, true);
        }
        QVERIFY(threw);
        const auto page = m_store->page(PracticeHistoryTab::practice);
        // An empty column maps to no error at all, not to an empty string.
        QCOMPARE(page.loadError, loadError.isEmpty() ? std::optional<QString>() : std::optional<QString>(loadError));
        QCOMPARE(idsOf(page.records), QStringList{QStringLiteral("a")}); // the list and paging stay
        // Still 2 from the first load: a failed refresh leaves the paging state as it was.
        QCOMPARE(page.nextPage, 2);
        // No request id is left behind after the failure, so nothing is counted as in flight.
        QVERIFY(!page.requestID);

        if (!loadError.isEmpty()) {
            // The next load clears the error when it starts and on success.
            serve(QJsonArray{row(QStringLiteral("b"), QStringLiteral("2"))});
            QVERIFY(load(PracticeHistoryTab::practice, true));
            QVERIFY(!m_store->page(PracticeHistoryTab::practice).loadError);
        }
    }

    // After a failed first load the tab is still not loaded, so a plain load, which is normally
    // sent only once, sends again.
    void firstLoadFailureIsRetriedByPlainLoad()
    {
        m_store->configure(scope());
        m_fake->failWithCode(listPath, QStringLiteral("500"), QStringLiteral("系统繁忙"), 1);
        QVERIFY(!load(PracticeHistoryTab::practice));
        // The recorded text is the message from the service's error reply, here 系统繁忙.
        QCOMPARE(m_store->loadError(1), QStringLiteral("系统繁忙"));
        serve(QJsonArray{});
        QVERIFY(load(PracticeHistoryTab::practice));
        QCOMPARE(m_fake->sendCount(listPath), 2);
        QVERIFY(m_store->hasLoaded(1));
    }

    // b is held in both tabs and also has a cached report; zz is held nowhere.
    void removeAcrossTabs()
    {
        m_store->configure(scope());
        serve(QJsonArray{row(QStringLiteral("a"), QStringLiteral("3")), row(QStringLiteral("b"), QStringLiteral("2")),
                         row(QStringLiteral("c"), QStringLiteral("1"))});
        QVERIFY(load(PracticeHistoryTab::practice));
        serve(QJsonArray{row(QStringLiteral("b"), QStringLiteral("2")), row(QStringLiteral("d"), QStringLiteral("1"))});
        QVERIFY(load(PracticeHistoryTab::paper));
        m_store->cacheCompletedReport(reportTitled(QStringLiteral("b")), QStringLiteral("b"));
        m_store->cacheCompletedReport(reportTitled(QStringLiteral("c")), QStringLiteral("c"));

        // Removal reaches every tab and the report cache, and an id that is held nowhere is passed
        // over without error.
        m_store->remove({QStringLiteral("b"), QStringLiteral("zz")});

        QCOMPARE(idsOf(m_store->page(PracticeHistoryTab::practice).records), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
        QCOMPARE(idsOf(m_store->page(PracticeHistoryTab::paper).records), QStringList{QStringLiteral("d")});
        QCOMPARE(m_store->completedReports().keys(), QList<QString>{QStringLiteral("c")});
        // Removing rows changes neither the next page number nor hasMore.
        QCOMPARE(m_store->page(PracticeHistoryTab::practice).nextPage, 2);
        QVERIFY(m_store->page(PracticeHistoryTab::paper).hasMore);
    }

    // A record counts as completed when its status is 2, or when a report has been cached under
    // its id.
    void completedByStatusOrFiledReport()
    {
        m_store->configure(scope());
        QVERIFY(m_store->isCompleted(record(QStringLiteral("x"), QString(), 2)));
        const auto unfinished = record(QStringLiteral("y"), QString(), 1);
        QVERIFY(!m_store->isCompleted(unfinished));

        m_store->cacheCompletedReport(reportTitled(QStringLiteral("交卷")), QStringLiteral("y"));
        QVERIFY(m_store->isCompleted(unfinished));
        QCOMPARE(m_store->completedReport(unfinished)->title, QStringLiteral("交卷"));

        // Once the service lists it as completed, the filed report is dropped.
        serve(QJsonArray{row(QStringLiteral("y"), QStringLiteral("1"), 2)});
        QVERIFY(load(PracticeHistoryTab::practice));
        // After the service lists y with status 2, the cached report is gone, but the record still
        // counts as completed from its status.
        QVERIFY(!m_store->completedReport(unfinished));
        QVERIFY(m_store->isCompleted(m_store->page(PracticeHistoryTab::practice).records.first()));
    }

    // invalidate clears only the loaded pages; reset also clears the scope and the cached reports,
    // and puts the selected tab back to practice.
    void invalidateAndReset()
    {
        m_store->configure(scope());
        serve(QJsonArray{row(QStringLiteral("a"), QStringLiteral("1"))});
        QVERIFY(load(PracticeHistoryTab::paper));
        m_store->setSelectedTab(PracticeHistoryTab::paper);
        m_store->cacheCompletedReport(reportTitled(QStringLiteral("r")), QStringLiteral("a"));

        m_store->invalidate();
        QVERIFY(m_store->pages().isEmpty());
        // A set submitted in this run stays completed while the service's list lags.
        QCOMPARE(m_store->completedReports().keys(), QList<QString>{QStringLiteral("a")});
        QCOMPARE(m_store->selectedTab(), PracticeHistoryTab::paper);
        QVERIFY(m_store->scope());

        m_store->reset();
        QVERIFY(!m_store->scope());
        QVERIFY(m_store->completedReports().isEmpty());
        QCOMPARE(m_store->selectedTab(), PracticeHistoryTab::practice);
    }

    void fixtureHistoryLoadsNewestFirst()
    {
        // The fake's own fixture rows, unmodified: a realistic page.
        m_store->configure(scope());
        QVERIFY(load(PracticeHistoryTab::practice));
        const PracticeHistoryListModel *rows = m_store->practiceHistoryModel();
        QVERIFY(rows->rowCount() > 0);
        const auto records = m_store->page(PracticeHistoryTab::practice).records;
        // Checks the newest-first order pairwise, reading the fixture's begin times as plain
        // integers.
        for (qsizetype i = 1; i < records.size(); ++i)
            QVERIFY(records.at(i - 1).beginTime.toLongLong() >= records.at(i).beginTime.toLongLong());
        QCOMPARE(rows->rowCount(), records.size());
        // The list model mirrors the stored records in the same order, including the completed
        // flag the store computes.
        QCOMPARE(rows->index(0).data(PracticeHistoryListModel::RecordIdRole).toString(), records.first().id);
        QCOMPARE(rows->index(0).data(PracticeHistoryListModel::CompletedRole).toBool(),
                 m_store->isCompleted(records.first()));
        // The page is also exposed as the practicePage property, a map with hasLoaded and a null
        // loadError after a successful load.
        const QVariantMap page = m_store->property("practicePage").toMap();
        QCOMPARE(page.value(QStringLiteral("hasLoaded")).toBool(), true);
        QVERIFY(page.value(QStringLiteral("loadError")).isNull());
        // Only the practice tab was loaded, so the paper model has no rows.
        QCOMPARE(m_store->paperHistoryModel()->rowCount(), 0);
    }
};

// Runs with a core application and no GUI; the event loop is still needed for the network replies
// and QCoro::waitFor.
QTEST_GUILESS_MAIN(TestPracticeHistoryStore)
#include "tst_practicehistorystore.moc"
