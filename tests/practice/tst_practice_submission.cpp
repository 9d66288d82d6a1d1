// Submitting a set (to the service, or a report built on the device), the
// analysis lists, going home, and the rules that keep a set from being
// submitted twice.

#include "PracticeTestSupport.h"

using namespace PracticeTest;

namespace {

// Builds count questions whose ids are the prefix followed by 0, 1, 2 and so on, each made by
// question(id, 1, "A"); for example singles(3) gives q0, q1 and q2, and a count of zero gives an
// empty array.
QJsonArray singles(int count, const QString &prefix = QStringLiteral("q"))
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(question(prefix + QString::number(i), 1, QStringLiteral("A")));
    return list;
}

// Keeps the order of the list, so that comparing against an expected QStringList checks both which
// questions appear and their order.
QStringList idsOf(const QList<Question> &questions)
{
    QStringList ids;
    for (const Question &q : questions)
        ids.append(q.id);
    return ids;
}

} // namespace

class TestPracticeSubmission : public QObject
{
    Q_OBJECT

private:
    // Rebuilt by init and dropped by cleanup around every test function, so the fake service,
    // clock and model never carry state from one test into the next.
    std::unique_ptr<Environment> env;

    // Dereferences env->model, so it may only be called after makeModel has run, either directly
    // or through openRemote.
    AppModel &model() { return *env->model; }

    // A remote set whose commit and report the fake answers whatever they hold.
    bool openRemote(const QJsonArray &questions, const QJsonArray &reportQuestions = {})
    {
        env->makeModel();
        answerWith(env->service, commitPath, commitResultJson());
        // The report comes back with reportQuestions when they are given and with the opened
        // questions otherwise, so the analysis tests can score answers that differ from the
        // model's own.
        answerWith(env->service, reportPath, reportJson(reportQuestions.isEmpty() ? questions : reportQuestions));
        // Every remote set carries the exam id "ue-42", which the commit body and the report
        // request are then checked against.
        return env->open(questionSet(questions, QStringLiteral("ue-42")));
    }

private Q_SLOTS:
    void init() { env = std::make_unique<Environment>(); }
    void cleanup() { env.reset(); }

    void commitCarriesTimesAndAnswers_data()
    {
        QTest::addColumn<int>("questionCount");
        QTest::addColumn<int>("intros");
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<qint64>("resumed");
        QTest::addColumn<qint64>("expectedCost");
        QTest::addColumn<qint64>("expectedPerQuestion");

        // 125 900 ms counts as 125 s; adding the 60 resumed seconds gives a costTime of 185, and
        // 185 / 4 rounds down to 46 s for each question.
        QTest::newRow("125.9 s plus 60 resumed, 4 questions") << 4 << 0 << qint64(125'900) << qint64(60) << qint64(185) << qint64(46);
        // 185 / 400 would round down to 0, but the row expects 1, so each question is charged at
        // least one second.
        QTest::newRow("400 questions get at least 1") << 400 << 0 << qint64(125'900) << qint64(60) << qint64(185) << qint64(1);
        // With only section intros there is nothing to send in the answer list, yet the 10 000 ms
        // still yields a costTime of 10.
        QTest::newRow("only section intros") << 0 << 2 << qint64(10'000) << qint64(0) << qint64(10) << qint64(0);
        // A clock that goes back 50 s is expected to give a costTime of 0, while each of the three
        // questions still gets the floor of 1.
        QTest::newRow("clock went back") << 3 << 1 << qint64(-50'000) << qint64(0) << qint64(0) << qint64(1);
    }

    void commitCarriesTimesAndAnswers()
    {
        QFETCH(int, questionCount);
        QFETCH(int, intros);
        QFETCH(qint64, elapsedMs);
        QFETCH(qint64, resumed);
        QFETCH(qint64, expectedCost);
        QFETCH(qint64, expectedPerQuestion);

        QJsonArray questions;
        for (int i = 0; i < intros; ++i)
            questions.append(sectionIntro(QStringLiteral("intro") + QString::number(i)));
        for (const QJsonValue &q : singles(questionCount))
            questions.append(q);
        QVERIFY(openRemote(questions));
        // Intros are appended first, so index intros is the first real question; the guard is
        // needed because the intros-only row has no question at that index.
        if (questionCount > 0)
            model().chooseSingleAnswer(QStringLiteral("B"), model().questions().at(intros));
        // These seconds are added to the clock's elapsed time to form costTime, as the first two
        // rows show.
        AppModelTestProbe::setResumedPracticeCostTime(model(), resumed);
        // Advancing the fake clock between opening and submitting is what creates the elapsed time
        // that the commit reports.
        env->clock.advance(elapsedMs);

        QVERIFY(env->submit());
        const QJsonObject commit = env->lastBody(commitPath);
        QCOMPARE(commit.value(QStringLiteral("userExamId")).toString(), QStringLiteral("ue-42"));
        QCOMPARE(commit.value(QStringLiteral("costTime")).toInteger(), expectedCost);
        const QJsonArray list = commit.value(QStringLiteral("userAnswerList")).toArray();
        // Section intros are left out of userAnswerList, so its size matches the question count
        // even in rows that contain intros.
        QCOMPARE(list.size(), questionCount);
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QJsonObject entry = list.at(i).toObject();
            QCOMPARE(entry.value(QStringLiteral("questionId")).toString(), QStringLiteral("q") + QString::number(i));
            QCOMPARE(entry.value(QStringLiteral("useTime")).toInteger(), expectedPerQuestion);
            // The unanswered are sent with an empty answer.
            QCOMPARE(entry.value(QStringLiteral("userAnswer")).toString(), i == 0 ? QStringLiteral("B") : QString());
        }
        // The report is requested with the id that was just committed, after the commit has gone
        // through.
        QCOMPARE(env->lastBody(reportPath).value(QStringLiteral("id")).toString(), QStringLiteral("ue-42"));
        QCOMPARE(model().screen(), AppScreen::report);
        // This title comes from the fake service's report, which shows that the remote path was
        // taken rather than a report built on the device.
        QCOMPARE(model().report()->title, QStringLiteral("服务端报告"));
        QVERIFY(!model().isLoading());
    }

    void localReportForASetWithoutExamId_data()
    {
        QTest::addColumn<QJsonValue>("userExamId");
        // Both rows must lead to the report built on the device: a missing key and an empty id are
        // treated alike.
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("empty") << QJsonValue(QString());
    }

    void localReportForASetWithoutExamId()
    {
        QFETCH(QJsonValue, userExamId);
        env->makeModel();
        QVERIFY(env->open(questionSet(singles(3), userExamId, QStringLiteral("套题"))));
        model().chooseSingleAnswer(QStringLiteral("A"), model().questions().at(0));
        // setAnswers replaces what was chosen: q0 with A is right, q1 with C is wrong and q2 is
        // left unanswered, giving 1, 1 and 1.
        model().setAnswers({{QStringLiteral("q0"), QStringLiteral("A")}, {QStringLiteral("q1"), QStringLiteral("C")}});
        env->clock.advance(10'000);
        QVERIFY(env->submit());

        // A report built on the device makes no request of either kind.
        QCOMPARE(env->service.sendCount(commitPath), 0);
        QCOMPARE(env->service.sendCount(reportPath), 0);
        const HistoryReport report = *model().report();
        QCOMPARE(report.examId, QStringLiteral("local"));
        QCOMPARE(report.title, QStringLiteral("套题"));
        // 10 000 ms gives "10" s overall, and the 10 s are shared out as 10 / 3, rounded down to
        // "3" for each question.
        QCOMPARE(report.useTime, QStringLiteral("10"));
        QCOMPARE(report.rightNum, 1);
        QCOMPARE(report.wrongNum, 1);
        QCOMPARE(report.unAnswerNum, 1);
        QCOMPARE(report.questionList.at(1).useTime, QStringLiteral("3"));
        QCOMPARE(model().screen(), AppScreen::report);
    }

    void reportIsFiledForAResumedSetOnly_data()
    {
        QTest::addColumn<bool>("resumed");
        QTest::newRow("resumed from history") << true;
        QTest::newRow("opened from a menu") << false;
    }

    void reportIsFiledForAResumedSetOnly()
    {
        QFETCH(bool, resumed);
        QVERIFY(openRemote(singles(2)));
        // Only a set resumed from history has both an active record id and reportFromHistory set;
        // the report is filed under that id in practiceHistory.
        if (resumed) {
            AppModelTestProbe::setActiveHistoryRecordID(model(), QStringLiteral("rec-9"));
            model().setReportFromHistory(true);
        }
        QVERIFY(env->submit());
        QCOMPARE(model().practiceHistory()->completedReport(QStringLiteral("rec-9")).has_value(), resumed);
        QCOMPARE(model().practiceHistory()->completedReports().size(), resumed ? 1 : 0);
        QCOMPARE(model().reportFromHistory(), resumed); // the report screen's back leads to history
    }

    void oneSubmissionAtATime_data()
    {
        QTest::addColumn<QString>("second");
        QTest::newRow("submit pressed twice") << QStringLiteral("submit");
        QTest::newRow("two quick picks on the last question") << QStringLiteral("picks");
        QTest::newRow("submit during the pending pick") << QStringLiteral("pick-then-submit");
    }

    void oneSubmissionAtATime()
    {
        QFETCH(QString, second);
        QVERIFY(openRemote(singles(2)));
        // Moving to the last question means a single-choice pick there leads to submission once
        // its delay has run, as the "picks" row waits for with QTRY.
        model().moveQuestion(1);
        const Question last = model().questions().at(1);

        if (second == QLatin1String("submit")) {
            // Holding the commit replies keeps the first submission pending, so a second press
            // arrives while it is still in flight.
            env->service.holdReplies(commitPath);
            auto first = completes(model().submitPractice());
            QVERIFY(env->submit()); // returns at once
            // A single held reply shows that the second press sent no commit of its own.
            QTRY_COMPARE(env->service.heldReplyCount(commitPath), 1);
            env->service.releaseReplies(commitPath);
            QVERIFY(QCoro::waitFor(std::move(first)));
        } else if (second == QLatin1String("picks")) {
            model().chooseSingleAnswer(QStringLiteral("A"), last);
            // Two picks start two pending advances, but they must still lead to only one
            // submission.
            model().chooseSingleAnswer(QStringLiteral("B"), last);
            QTRY_COMPARE(model().screen(), AppScreen::report);
        } else {
            model().chooseSingleAnswer(QStringLiteral("A"), last);
            // Submitting directly reaches the report at once; the timer of the pick that is still
            // pending must not submit the set again afterwards.
            QVERIFY(env->submit());
            QCOMPARE(model().screen(), AppScreen::report);
        }
        // Nothing more may happen within this time, in which every pending
        // pick's timer fires.
        QTest::qWait(AppModel::singleChoiceAdvanceMilliseconds + 150);
        // In every row, exactly one commit and one report request must have been sent in total.
        QCOMPARE(env->service.sendCount(commitPath), 1);
        QCOMPARE(env->service.sendCount(reportPath), 1);
        QCOMPARE(model().screen(), AppScreen::report);
        QVERIFY(!model().isLoading());
    }

    void retryAfterAFailedReportOnlyFetchesTheReport()
    {
        QVERIFY(openRemote(singles(2)));
        // Only the report request fails here, so the commit has already succeeded when the error
        // appears.
        env->service.failWithStatus(reportPath, 500, 1);
        QVERIFY(env->submit());
        // The failure leaves the set on screen with an error message and the loading flag cleared,
        // so the user can submit again.
        QCOMPARE(model().errorMessage().value_or(QString()), QStringLiteral("服务器错误（HTTP 500）"));
        QCOMPARE(model().screen(), AppScreen::questions);
        QVERIFY(!model().isLoading());

        answerWith(env->service, reportPath, reportJson(singles(2)));
        QVERIFY(env->submit());
        // The second submission reuses the id that was already committed: the commit count stays
        // at 1 while the report is fetched a second time.
        QCOMPARE(env->service.sendCount(commitPath), 1);
        QCOMPARE(env->service.sendCount(reportPath), 2);
        QCOMPARE(model().screen(), AppScreen::report);

        // A new set forgets the committed id: its submission commits again.
        model().backToHome();
        QVERIFY(env->open(questionSet(singles(2), QStringLiteral("ue-42"))));
        QVERIFY(env->submit());
        // The count rising to 2 confirms that opening a new set cleared the remembered committed
        // id.
        QCOMPARE(env->service.sendCount(commitPath), 2);
    }

    void failedCommitKeepsTheSet_data()
    {
        QTest::addColumn<bool>("malformedResult");
        QTest::newRow("server error") << false;
        QTest::newRow("commit result without useTime") << true;
    }

    // A commit answered with HTTP 500 and one whose result lacks useTime both count as failures:
    // the answers, the earlier report and the questions screen all stay as they were.
    void failedCommitKeepsTheSet()
    {
        QFETCH(bool, malformedResult);
        QVERIFY(openRemote(singles(2)));
        model().chooseSingleAnswer(QStringLiteral("A"), model().questions().at(0));
        const auto previousReport = model().report();
        if (malformedResult) {
            QJsonObject partial = commitResultJson();
            partial.remove(QStringLiteral("useTime"));
            answerWith(env->service, commitPath, partial, 1);
        } else {
            env->service.failWithStatus(commitPath, 500, 1);
        }
        QVERIFY(env->submit());
        QVERIFY(model().errorMessage().has_value());
        QCOMPARE(model().screen(), AppScreen::questions);
        QCOMPARE(model().answers().value(QStringLiteral("q0")), QStringLiteral("A"));
        QCOMPARE(model().report(), previousReport);
        QVERIFY(!model().isLoading());
        // A failed commit stops submission before the report request is ever sent.
        QCOMPARE(env->service.sendCount(reportPath), 0);

        answerWith(env->service, commitPath, commitResultJson());
        QVERIFY(env->submit()); // the commit did not go through: it is sent again
        QCOMPARE(env->service.sendCount(commitPath), 2);
        QCOMPARE(model().screen(), AppScreen::report);
    }

    void expiredLoginDuringCommitLogsOut()
    {
        QVERIFY(openRemote(singles(1)));
        // A 401 on the commit ends the session instead of showing an ordinary error: the app
        // returns to the login screen with its own message.
        env->service.failWithStatus(commitPath, 401);
        QVERIFY(env->submit());
        QCOMPARE(model().screen(), AppScreen::login);
        QCOMPARE(model().errorMessage().value_or(QString()), QStringLiteral("登录已失效，请重新登录"));
    }

    void lateResultAfterLeavingTheSet_data()
    {
        QTest::addColumn<bool>("logout");
        QTest::newRow("back to home") << false;
        QTest::newRow("logout") << true;
    }

    // The report reply is held until the user has left the set; when it arrives late it must be
    // dropped, leaving no report, no error and no loading flag.
    void lateResultAfterLeavingTheSet()
    {
        QFETCH(bool, logout);
        QVERIFY(openRemote(singles(2)));
        env->service.holdReplies(reportPath);
        auto running = completes(model().submitPractice());
        QTRY_COMPARE(env->service.heldReplyCount(reportPath), 1);
        if (logout)
            model().logout();
        else
            model().backToHome();
        env->service.releaseReplies(reportPath);
        QVERIFY(QCoro::waitFor(std::move(running)));

        // The screen stays wherever the user went, so the late result never moves it to the
        // report.
        QCOMPARE(model().screen(), logout ? AppScreen::login : AppScreen::home);
        QVERIFY(!model().report());
        QVERIFY(!model().isLoading());
        QVERIFY(!model().errorMessage());
    }

    void nothingIsSubmittedWhileBusy_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::newRow("loading") << QStringLiteral("loading");
        QTest::newRow("exporting a PDF") << QStringLiteral("pdf");
        QTest::newRow("no open set") << QStringLiteral("none");
    }

    // During loading, during a PDF export, or when no set is open, submit returns without sending
    // a commit, raising an error or showing a report.
    void nothingIsSubmittedWhileBusy()
    {
        QFETCH(QString, situation);
        QVERIFY(openRemote(singles(1)));
        if (situation == QLatin1String("loading"))
            (void)AppModelTestProbe::beginLoading(model());
        else if (situation == QLatin1String("pdf"))
            AppModelTestProbe::setIsExportingPDF(model(), true);
        else
            model().backToHome();
        QVERIFY(env->submit());
        QCOMPARE(env->service.sendCount(commitPath), 0);
        QVERIFY(!model().errorMessage());
        QVERIFY(model().screen() != AppScreen::report);
    }

    void analysisLists_data()
    {
        QTest::addColumn<bool>("wrongOnly");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all") << false
                             << QStringList{QStringLiteral("right"), QStringLiteral("order"), QStringLiteral("case"),
                                            QStringLiteral("blank"), QStringLiteral("none"), QStringLiteral("wrong")};
        QTest::newRow("wrong only") << true
                                    << QStringList{QStringLiteral("case"), QStringLiteral("blank"), QStringLiteral("none"),
                                                   QStringLiteral("wrong")};
    }

    void analysisLists()
    {
        QFETCH(bool, wrongOnly);
        QFETCH(QStringList, expected);
        // Going by the expected lists: "b" against B and BA against AB both count as right; ABC
        // answered as abc, an answer of only spaces, a missing answer and A against AC all count
        // as wrong. Both lists keep the report's order.
        const QJsonArray reported{answered(question(QStringLiteral("right"), 1, QStringLiteral("B")), QStringLiteral("b")),
                                  answered(question(QStringLiteral("order"), 2, QStringLiteral("AB")), QStringLiteral("BA")),
                                  answered(question(QStringLiteral("case"), 3, QStringLiteral("ABC"), 0), QStringLiteral("abc")),
                                  answered(question(QStringLiteral("blank"), 1, QStringLiteral("A")), QStringLiteral("   ")),
                                  question(QStringLiteral("none"), 1, QStringLiteral("A")),
                                  answered(question(QStringLiteral("wrong"), 2, QStringLiteral("AC")), QStringLiteral("A"))};
        QVERIFY(openRemote(singles(1), reported));
        // Set beforehand so that showAnalysis can be seen clearing it.
        model().setAnalysisFromCollections(true);
        QVERIFY(env->submit());
        // Judged by the report's answers, not by the model's.
        model().setAnswers({});
        model().showAnalysis(wrongOnly);
        QCOMPARE(idsOf(model().analysisQuestions()), expected);
        // The analysis shows the report's materials alongside its questions.
        QCOMPARE(model().analysisMaterials(), model().report()->materialsList);
        QCOMPARE(model().currentAnalysisIndex(), 0);
        QVERIFY(!model().analysisFromCollections());
        QCOMPARE(model().screen(), AppScreen::analysis);
    }

    void analysisOfAnAllRightReportIsEmpty()
    {
        // A report in which every question is right leaves the wrong-only list empty, but the
        // analysis screen is still shown.
        QVERIFY(openRemote(singles(1), QJsonArray{answered(question(QStringLiteral("q"), 1, QStringLiteral("A")), QStringLiteral("A"))}));
        QVERIFY(env->submit());
        model().showAnalysis(true);
        QVERIFY(model().analysisQuestions().isEmpty());
        QCOMPARE(model().screen(), AppScreen::analysis);
    }

    // With no report, showAnalysis changes nothing: both the screen and the collections flag stay
    // as they were.
    void analysisWithoutReportChangesNothing()
    {
        env->makeModel();
        model().setScreen(AppScreen::home);
        model().setAnalysisFromCollections(true);
        model().showAnalysis(false);
        QVERIFY(model().analysisFromCollections());
        QCOMPARE(model().screen(), AppScreen::home);
    }

    void backToHomeEmptiesTheSet()
    {
        QVERIFY(openRemote(singles(2)));
        AppModelTestProbe::setActiveHistoryRecordID(model(), QStringLiteral("rec"));
        AppModelTestProbe::setResumedPracticeCostTime(model(), 30);
        model().setReportFromHistory(true);
        model().setRevealedQuestionIDs({QStringLiteral("q0")});
        QVERIFY(env->submit());
        model().showAnalysis(false);
        model().setAnalysisFromCollections(true);
        // A cached completed report is added under "kept" to show that going home leaves the
        // history cache alone.
        model().practiceHistory()->cacheCompletedReport(HistoryReport{}, QStringLiteral("kept"));

        // Clears every piece of state that belongs to the set, including the history link and
        // resumed time, but not analysisFromCollections or practiceHistory.
        model().backToHome();
        QCOMPARE(model().screen(), AppScreen::home);
        QVERIFY(!model().reportFromHistory());
        QVERIFY(!model().activeHistoryRecordID());
        QCOMPARE(model().resumedPracticeCostTime(), 0);
        QVERIFY(!model().selectedMenu());
        QVERIFY(!model().questionModel());
        QVERIFY(model().questions().isEmpty());
        QVERIFY(model().answers().isEmpty());
        QVERIFY(model().revealedQuestionIDs().isEmpty());
        QVERIFY(!model().report());
        QVERIFY(model().analysisQuestions().isEmpty());
        QVERIFY(model().analysisMaterials().isEmpty());
        QVERIFY(model().analysisFromCollections()); // left as it was
        QVERIFY(model().practiceHistory()->completedReport(QStringLiteral("kept")));
    }

    void endToEndAgainstTheFakeService()
    {
        // The fake's own set, commit and report: what it scores is what shows.
        env->makeModel();
        // Opens the fake service's own multiple-choice set for menu t102-2, so both the questions
        // and their scoring come from the fake.
        QVERIFY(QCoro::waitFor(completes(model().openQuestions(menu(QStringLiteral("t102-2"), QuestionType::multiple)))));
        QCOMPARE(model().screen(), AppScreen::questions);
        const Question first = model().questions().first();
        // Toggling each letter of the first question's own answer picks exactly the right choices,
        // so the fake scores one question right.
        for (const QChar letter : first.answer)
            model().toggleMultipleAnswer(QString(letter), first);
        QVERIFY(env->submit());
        QCOMPARE(model().screen(), AppScreen::report);
        QCOMPARE(model().report()->rightNum, 1);
        // The report's logId must match the userExamId of the opened set.
        QCOMPARE(model().report()->logId, *model().questionModel()->userExamId);
    }
};

// Runs every private slot of the class as a test, with init before each one and cleanup after,
// without creating a GUI application.
QTEST_GUILESS_MAIN(TestPracticeSubmission)
#include "tst_practice_submission.moc"
