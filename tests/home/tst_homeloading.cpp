/*
 * Qt Test cases that drive AppModel against a FakeService through AppModelEnvironment, checking
 * which requests sign-in, start-up and home loads send, how often, and what the model shows
 * afterwards. Each test builds a fresh environment and seeds its defaults store (token, exam bank,
 * practice type) before calling makeModel. Awaitable loads are handed to env.wait, while
 * fire-and-forget start calls are followed by QTRY_ checks that poll until the state settles.
 * Request counts come from the service's per-path log.
 */
#include "AppModelTestSupport.h"

#include <QSignalSpy>
#include <QTest>

using namespace AppModelTest;

namespace {
// Sign-in number, used together with FakeService::verificationCode.
const QString mobile = QStringLiteral("13800138000");

// Number of requests the fake service logged for one endpoint path, narrowed to int so QCOMPARE
// sees int on both sides.
int count(const FakeService &service, const QString &path)
{
    return int(service.requests(path).size());
}
} // namespace

// What the home screen relies on from the model: the loads at sign-in and at
// start, recovery from a failed load, and the expansion and membership state.
class TestHomeLoading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The sign-in ends with the home data; the home screen's first
    // appearance then loads as it always does, past papers included, and
    // only once in the session.
    void signInEndsWithTheHomeDataAndTheScreenLoadsThePapers()
    {
        AppModelEnvironment env;
        env.defaults->setValue(AppModel::examBankKey, QStringLiteral("102"));
        AppModel &model = env.makeModel();
        model.setScreen(AppScreen::login);
        env.wait(model.login(mobile, FakeService::verificationCode));

        // Sign-in fetches the config and the menu tree once each but no paper list; the papers
        // come with the screen's start-up.
        QCOMPARE(count(env.service, initConfigPath), 1);
        QCOMPARE(count(env.service, cardMenuPath), 1);
        QCOMPARE(count(env.service, listPath), 0);
        QVERIFY(!model.menus().isEmpty());
        QVERIFY(!model.isLoading());

        model.startHomeStartUp();
        QTRY_VERIFY(!model.realExams().isEmpty());
        QTRY_VERIFY(!model.isLoading());
        // The start-up fetches config and menus again, so each is now at 2; the list count is only
        // bounded below because a paper walk may ask for several pages.
        QCOMPARE(count(env.service, initConfigPath), 2);
        QCOMPARE(count(env.service, cardMenuPath), 2);
        QVERIFY(count(env.service, listPath) >= 1);

        // Snapshot of every request so far; a second start-up in the same session must add none.
        const int sent = int(env.service.requests().size());
        model.startHomeStartUp();
        // Nothing may happen within this time: no request goes out.
        QTest::qWait(100);
        QCOMPARE(int(env.service.requests().size()), sent);
    }

    void restartWithStoredLoginLoadsOnce()
    {
        AppModelEnvironment env;
        // With a stored token the model opens on home and sends nothing until the start-up is
        // asked for.
        env.storeToken();
        env.defaults->setValue(AppModel::examBankKey, QStringLiteral("102"));
        AppModel &model = env.makeModel();
        QCOMPARE(model.screen(), AppScreen::home);
        QVERIFY(env.service.requests().isEmpty());

        // Two back-to-back calls; the counts of 1 below show the second adds nothing even while
        // the first is still running.
        model.startHomeStartUp();
        model.startHomeStartUp();
        QTRY_VERIFY(!model.realExams().isEmpty());
        QTRY_VERIFY(!model.isLoading());
        QCOMPARE(count(env.service, initConfigPath), 1);
        QCOMPARE(count(env.service, cardMenuPath), 1);
        QCOMPARE(count(env.service, listPath), 1);
        QVERIFY(!model.menus().isEmpty());

        // After a sign-out the next session's screen loads again.
        model.logout();
        QVERIFY(!model.homeStartedThisSession());
    }

    void homeLoadThatReplacesTheBankLoadsItsPapers()
    {
        AppModelEnvironment env;
        env.storeToken();
        // A bank id the fixture does not list, so the home load has to replace it, here with 101.
        env.defaults->setValue(AppModel::examBankKey, QStringLiteral("gone"));
        AppModel &model = env.makeModel();

        env.wait(model.loadHomeThenRealExams());
        QCOMPARE(model.selectedExamBank().id, QStringLiteral("101"));
        // One walk: its first page is asked for once.
        int firstPages = 0;
        // Counts list requests for page 1; exactly one means the papers were walked once, for the
        // replacement bank only.
        for (const FakeRequest &request : env.service.requests(listPath))
            firstPages += request.json.toObject().value("current").toInt() == 1 ? 1 : 0;
        QCOMPARE(firstPages, 1);
        QCOMPARE(env.service.lastRequest(listPath)->json.toObject().value("examBankId").toString(), QStringLiteral("101"));
        QVERIFY(!model.realExams().isEmpty());
    }

    void homeLoadThatReplacesTheBankDropsTheOldPapers()
    {
        AppModelEnvironment env;
        env.storeToken();
        env.defaults->setValue(AppModel::examBankKey, QStringLiteral("101"));
        AppModel &model = env.makeModel();
        env.wait(model.loadHomeThenRealExams());
        QVERIFY(!model.realExams().isEmpty());
        const QString oldFirst = model.realExams().first().id;

        // The service no longer lists bank 101; its papers must not stay on show.
        QJsonArray banks{QJsonObject{{"id", "102"}, {"name", "教师资格证·综合素质（中学）"}, {"isShow", 1}}};
        env.service.setData(initConfigPath, QJsonObject{{"examBankList", banks}});
        // List replies are held back so the state between the bank switch and the new papers
        // arriving can be checked.
        env.service.holdReplies(listPath);
        QSignalSpy papers(&model, &AppModel::realExamsChanged);
        QCoro::Task<> load = model.loadHome();
        // Once a list request is held, loadHome has reached its papers step.
        QTRY_VERIFY(env.service.heldReplyCount(listPath) == 1);
        QCOMPARE(model.selectedExamBank().id, QStringLiteral("102"));
        // The old bank's papers are gone before the new ones arrive.
        QVERIFY(model.realExams().isEmpty());
        env.service.releaseReplies(listPath);
        env.wait(std::move(load));
        QVERIFY(!model.realExams().isEmpty());
        // A different first id shows the list was refilled from the new bank.
        QVERIFY(model.realExams().first().id != oldFirst);
    }

    // Each row is one fault on one endpoint: an HTTP error status, a body that is not valid JSON,
    // or data of the wrong type.
    void failedHomeLoadKeepsTheUserSignedIn_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("rawBody");
        QTest::addColumn<QJsonValue>("data"); // replaces the endpoint's data when defined

        // Undefined marks rows that inject a fault scenario instead of replacing the endpoint's
        // data.
        const QJsonValue none = QJsonValue::Undefined;
        QTest::newRow("init-config 500") << initConfigPath << 500 << QByteArray() << none;
        QTest::newRow("menu tree 503") << cardMenuPath << 503 << QByteArray() << none;
        QTest::newRow("menu tree corrupt body") << cardMenuPath << 200 << QByteArray("{\"success\":tr") << none;
        QTest::newRow("init-config not JSON") << initConfigPath << 200 << QByteArray("<html>busy</html>") << none;
        QTest::newRow("menu tree of the wrong type") << cardMenuPath << 0 << QByteArray() << QJsonValue(QStringLiteral("菜单"));
    }
    void failedHomeLoadKeepsTheUserSignedIn()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, rawBody);
        QFETCH(QJsonValue, data);

        AppModelEnvironment env;
        const QString token = env.storeToken();
        env.defaults->setValue(AppModel::examBankKey, QStringLiteral("102"));
        AppModel &model = env.makeModel();
        if (!data.isUndefined()) {
            env.service.setData(path, data);
        } else {
            FakeScenario fault;
            fault.httpStatus = status;
            fault.times = 1;
            // An empty body in the row leaves the scenario's body unset.
            if (!rawBody.isEmpty())
                fault.rawBody = rawBody;
            env.service.setScenario(path, fault);
        }

        model.startHomeStartUp();
        QTRY_VERIFY(model.errorMessage().has_value());
        QTRY_VERIFY(!model.isLoading());
        // The failure surfaces as an error message, yet the user stays on home with the same
        // token.
        QCOMPARE(model.screen(), AppScreen::home);
        QCOMPARE(model.token().value_or(QString()), token);

        // "刷新" then loads the home data; the past papers came with the start-up.
        env.service.clearData(path);
        // Dismissed first, so the final check on errorMessage reflects only the retry.
        model.dismissErrorMessage();
        model.startLoadHome();
        QTRY_VERIFY(!model.menus().isEmpty());
        QTRY_VERIFY(!model.realExams().isEmpty());
        QVERIFY(!model.errorMessage());
    }

    void membershipChangeIsAnnounced()
    {
        AppModelEnvironment env;
        env.storeToken();
        env.defaults->setValue(AppModel::examBankKey, QStringLiteral("101"));
        AppModel &model = env.makeModel();
        QSignalSpy spy(&model, &AppModel::hasCurrentExamBankVIPChanged);
        env.wait(model.fetchVIPStatus());
        QVERIFY(spy.size() >= 1);
        const bool before = model.hasCurrentExamBankVIP();
        spy.clear();
        env.wait(model.selectExamBank(bank("103", "初级会计职称·经济法基础")));
        QVERIFY(spy.size() >= 1);
        // The fixture holds a membership for 101 and none for 103.
        QVERIFY(before);
        QVERIFY(model.hasCurrentExamBankVIP() != before);
        // The QML-visible property reads the same value as the getter.
        QCOMPARE(model.property("hasCurrentExamBankVIP").toBool(), model.hasCurrentExamBankVIP());
    }

    // Every toggle is in the store as soon as it is made: nothing is lost
    // when the model goes away right after one.
    void expansionIsWrittenAtOnce()
    {
        AppModelEnvironment env;
        // Defaults key under which the expansion map is stored.
        const QString key = QStringLiteral("home_menu_expansion");
        {
            AppModel &model = env.makeModel();
            // The second argument is the fallback for an unseen key: "a" reads expanded with
            // fallback true and collapsed without it.
            QVERIFY(model.isMenuExpanded(QStringLiteral("a"), true));
            QVERIFY(!model.isMenuExpanded(QStringLiteral("a")));
            // Toggling "a" from its fallback of true stores false; "b" then goes false, true,
            // false.
            model.toggleMenu(QStringLiteral("a"), true);
            QCOMPARE(env.defaults->dictionary(key).value_or(QVariantMap()), (QVariantMap{{"a", false}}));
            model.toggleMenu(QStringLiteral("b"));
            model.toggleMenu(QStringLiteral("b"));
            // "a" is now stored as false, so its fallback of true no longer applies.
            QVERIFY(!model.isMenuExpanded(QStringLiteral("a"), true));
            QCOMPARE(env.defaults->dictionary(key).value_or(QVariantMap()), (QVariantMap{{"a", false}, {"b", false}}));
            model.toggleMenu(QStringLiteral("c"));
        }
        // Destroying the model straight after the last toggle; "c" must already be in the store.
        env.model.reset();
        QCOMPARE(env.defaults->dictionary(key).value_or(QVariantMap()).value("c"), QVariant(true));
    }

    // A home load forgets no stored state: rows missing from the new tree,
    // rows of other banks and foreign keys all stay, in memory and stored.
    void storedStatesAreNeverRemoved()
    {
        AppModelEnvironment env;
        env.storeToken();
        env.defaults->setValue(AppModel::examBankKey, QStringLiteral("102"));
        AppModel &model = env.makeModel();
        env.wait(model.loadHome());
        const QList<CardMenu> tree = model.menus();
        QVERIFY(!tree.isEmpty());
        // Path of a real top-level row of the loaded tree.
        const QString kept = model.menuPath(tree.first(), QString());
        CardMenu gone;
        gone.menuId = QStringLiteral("vanished");
        const QString vanished = model.menuPath(gone, QString());
        // A path in the same JSON-array form but naming bank 103, which is not the current bank.
        const QString otherBank = QStringLiteral(R"(["production","103","1","","1","x"])");
        // A key that is not a path at all.
        const QString notAPath = QStringLiteral("k");
        const QStringList paths{kept, vanished, otherBank, notAPath};
        // Each key starts collapsed, so one toggle leaves every one of them expanded.
        for (const QString &path : paths)
            model.toggleMenu(path);

        env.wait(model.loadHome());
        // The next load gets an empty menu tree, so none of the four keys matches a row any more.
        env.service.setData(cardMenuPath, QJsonArray());
        env.wait(model.loadHome());
        for (const QString &path : paths)
            QVERIFY2(model.menuExpansionStates().value(path), qPrintable(path));
        const auto stored = env.defaults->dictionary(QStringLiteral("home_menu_expansion"));
        QVERIFY(stored);
        for (const QString &path : paths)
            QCOMPARE(stored->value(path), QVariant(true));
    }

    // The third element of a path is the practice type on every bank, 行测
    // banks included.
    void pathsCarryThePracticeType_data()
    {
        QTest::addColumn<qint64>("practiceType");
        QTest::newRow("by question type") << qint64(1);
        QTest::newRow("by knowledge point") << qint64(2);
    }

    void pathsCarryThePracticeType()
    {
        QFETCH(qint64, practiceType);
        AppModelEnvironment env;
        // The practice type is in the store before the model is built.
        env.defaults->setValue(AppModel::practiceTypeKey, practiceType);
        AppModel &model = env.makeModel();
        // The probe installs the bank list without a load; the check below confirms the model
        // takes the first, 行测 bank as current.
        AppModelTestProbe::applyExamBanks(model, {bank("101", "2025国考公务员行测"), bank("103", "初级会计")});
        QVERIFY(model.isXingCeBank());
        CardMenu menu;
        menu.menuId = QStringLiteral("m");
        const QString type = QString::number(practiceType);
        // Bank id and practice type are adjacent array elements, for example "101","2" in the
        // knowledge-point row.
        QVERIFY(model.menuPath(menu, QString()).contains(QStringLiteral("\"101\",\"") + type + QStringLiteral("\"")));
        env.wait(model.selectExamBank(bank("103", "初级会计")));
        QVERIFY(model.menuPath(menu, QString()).contains(QStringLiteral("\"103\",\"") + type + QStringLiteral("\"")));
    }
};

// Runs without a GUI application object; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_GUILESS_MAIN(TestHomeLoading)
#include "tst_homeloading.moc"
