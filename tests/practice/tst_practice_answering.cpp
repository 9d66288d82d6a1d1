// Opening a practice set behind the membership gate, and answering it by
// mouse actions and single keys in practice and review mode.

#include "PracticeTestSupport.h"

#include "platform/KeyEventInfo.h"

#include <QSignalSpy>

using namespace PracticeTest;

namespace {

// Bank ids matter below: membershipGate picks its menu by id 101, and the fake service treats
// membership in this bank as valid while the teacher bank's membership has expired.
const ExamBank xingCeBank{QStringLiteral("101"), QStringLiteral("2025国考公务员行测"), 1};
// Opening a menu in this bank sends the menu's own question type when practiceType is 1, unlike
// the 行测 bank, which always sends 0.
const ExamBank teacherBank{QStringLiteral("102"), QStringLiteral("教师资格证·综合素质（中学）"), 1};

// Four questions: single, multiple, single, answer.
QJsonArray mixedSet()
{
    // Index 0 is single choice, 1 multiple, 2 single with three options (the answerKeys row for
    // option D leaves it unanswered), and 3 answer type and last, so it is where confirming
    // submits.
    return QJsonArray{question(QStringLiteral("s1"), 1, QStringLiteral("A")),
                      question(QStringLiteral("m1"), 2, QStringLiteral("AC")),
                      question(QStringLiteral("s2"), 1, QStringLiteral("B"), 3),
                      question(QStringLiteral("a1"), 3, QStringLiteral("要点"), 0)};
}

} // namespace

// Each test builds a fresh Environment with a fake service and clock, opens a question set through
// the AppModel, then drives it with picks, confirms and keys. Assertions read the model's answers,
// revealed ids, index and screen. Timed auto-advance is checked by polling with QTRY_* and then
// waiting past the delay to see that nothing else fired.
class TestPracticeAnswering : public QObject
{
    Q_OBJECT

private:
    // Recreated before every test and dropped after it, so no model, timer or fake reply leaks
    // from one test into the next.
    std::unique_ptr<Environment> env;

    // Dereferences the model built by env->makeModel(), so it is only valid after a test has
    // called makeModel or openMixed.
    AppModel &model() { return *env->model; }
    // Returns the question by value from the current list; the index must be in range, so it is
    // read after the set is open.
    Question at(qint64 index) { return model().questions().at(index); }

    // The mode is set before opening, because picks and confirms behave differently in practice
    // and review mode from the start of the set.
    bool openMixed(ExamMode mode)
    {
        env->makeModel();
        model().setExamMode(mode);
        // Returns whether the open completed, so callers wrap it in QVERIFY and stop early on
        // failure.
        return env->open(questionSet(mixedSet(), QJsonValue::Undefined));
    }

    // Every pick's pending move (or hand-in) fires within this time: the
    // checks after it look that nothing more happened meanwhile.
    void waitPastAdvance() { QTest::qWait(AppModel::singleChoiceAdvanceMilliseconds + 120); }

private Q_SLOTS:
    // Runs before each test function and each data row, giving every row its own environment.
    void init() { env = std::make_unique<Environment>(); }
    void cleanup() { env.reset(); }

    // The expected questionType is the menu's type only for practiceType 1 outside the 行测 bank;
    // the knowledge-point practice type and the 行测 bank both send 0.
    void openSendsTheRequestAndResetsTheSet_data()
    {
        QTest::addColumn<bool>("xingCe");
        QTest::addColumn<int>("practiceType");
        QTest::addColumn<int>("menuType");
        QTest::addColumn<int>("expectedType");
        QTest::newRow("by type, single") << false << 1 << 1 << 1;
        QTest::newRow("by type, multiple") << false << 1 << 2 << 2;
        QTest::newRow("by type, answer") << false << 1 << 3 << 3;
        QTest::newRow("by knowledge point") << false << 2 << 2 << 0;
        QTest::newRow("行测 bank") << true << 1 << 2 << 0;
    }

    // Seeds leftovers from a previous set, opens a new one, then checks the request body and that
    // per-set state was reset while filed reports survive.
    void openSendsTheRequestAndResetsTheSet()
    {
        QFETCH(bool, xingCe);
        QFETCH(int, practiceType);
        QFETCH(int, menuType);
        QFETCH(int, expectedType);
        // The bank decides both the expected questionType and which menu id the fake knows.
        env->makeModel(xingCe ? xingCeBank : teacherBank);
        model().setPracticeType(practiceType);
        model().setExamQuestionCount(15);
        // Leftovers of an earlier set that the new one must replace.
        model().setRevealedQuestionIDs({QStringLiteral("old")});
        model().setCurrentQuestionIndex(3);
        model().setReportFromHistory(true);
        // Writes a resumed cost time through the probe, since the model offers no public setter;
        // opening must reset it to 0.
        AppModelTestProbe::setResumedPracticeCostTime(model(), 99);
        model().practiceHistory()->cacheCompletedReport(HistoryReport{}, QStringLiteral("r"));
        // The clock moves 5000 ms past the start, so the check of practiceStartedAtMilliseconds
        // proves the time is read at open, not at model creation.
        env->clock.set(Environment::startTime + 5'000);

        const QJsonArray questions{question(QStringLiteral("q1"), 1, QStringLiteral("A"), 4, QStringLiteral("B")),
                                   question(QStringLiteral("q2"), 1, QStringLiteral("A"))};
        const QString menuId = xingCe ? QStringLiteral("m101-11") : QStringLiteral("t102-2");
        // q1 carries an extra answer B that the opened set must keep, while q2 is still put in the
        // answers map, as the checks below show.
        QVERIFY(env->open(questionSet(questions), menu(menuId, QuestionType(menuType))));

        const QJsonObject body = env->lastBody(questionPath);
        QCOMPARE(body.value(QStringLiteral("questionType")).toInteger(), expectedType);
        QCOMPARE(body.value(QStringLiteral("menuId")).toString(), menuId);
        QCOMPARE(body.value(QStringLiteral("pageSize")).toInteger(), 15);
        QCOMPARE(body.value(QStringLiteral("examBankId")).toString(), model().selectedExamBank().id);
        // The request carries the environment's token in the X-EM-Token header as UTF-8 bytes.
        QCOMPARE(env->service.lastRequest(questionPath)->header("X-EM-Token"), env->token.toUtf8());
        // This menu does not demand membership, so opening must not call the membership endpoint.
        QCOMPARE(env->service.sendCount(vipPath), 0);

        QCOMPARE(model().answers().value(QStringLiteral("q1")), QStringLiteral("B"));
        QVERIFY(model().answers().contains(QStringLiteral("q2")));
        // Opening clears the revealed ids, the index, the history flag and the resumed time seeded
        // above.
        QVERIFY(model().revealedQuestionIDs().isEmpty());
        QCOMPARE(model().currentQuestionIndex(), 0);
        QVERIFY(!model().reportFromHistory());
        QCOMPARE(model().resumedPracticeCostTime(), 0);
        // Reports submitted in this run stay filed: the service's list may lag.
        QCOMPARE(model().practiceHistory()->completedReports().keys(), QList<QString>{QStringLiteral("r")});
        // The start time equals the clock value set just before the open.
        QCOMPARE(model().practiceStartedAtMilliseconds(), Environment::startTime + 5'000);
        QCOMPARE(model().selectedMenu()->menuId, menuId);
        QVERIFY(!model().isLoading());
    }

    // Covers each way the membership check before opening can end: skipped, passed, refused,
    // failed with or without a cached status, and unauthorized.
    void membershipGate_data()
    {
        QTest::addColumn<ExamBank>("bank");
        QTest::addColumn<int>("needVip");
        QTest::addColumn<int>("vipFailure");   // HTTP status of the membership call, 0 for none
        QTest::addColumn<bool>("cacheFirst");  // a valid cache from an earlier refresh
        QTest::addColumn<int>("expectedScreen");
        QTest::addColumn<QString>("expectedError");
        QTest::addColumn<int>("vipCalls");

        // Only the questions screen leads to a question request; every other ending sends none.
        const int questions = int(AppScreen::questions);
        // needVip 0 and 2 both skip the membership call, so only the value 1 triggers the check.
        QTest::newRow("needVip 0") << teacherBank << 0 << 0 << false << questions << QString() << 0;
        QTest::newRow("needVip 2") << teacherBank << 2 << 0 << false << questions << QString() << 0;
        QTest::newRow("valid membership") << xingCeBank << 1 << 0 << false << questions << QString() << 1;
        QTest::newRow("expired membership") << teacherBank << 1 << 0 << false << int(AppScreen::purchase) << QString() << 1;
        // Two membership calls: one from the warm-up fetch that fills the cache and one from the
        // open, whose 500 falls back to the cached valid status.
        QTest::newRow("refresh fails, valid cache") << xingCeBank << 1 << 500 << true << questions << QString() << 2;
        QTest::newRow("refresh fails, no cache")
            << xingCeBank << 1 << 500 << false << int(AppScreen::home) << QStringLiteral("会员状态验证失败，请检查网络后重试") << 1;
        // A 401 sends the user to login with an error even when a valid cache exists, so the cache
        // is not a fallback for lost authorization.
        QTest::newRow("refresh unauthorized")
            << xingCeBank << 1 << 401 << true << int(AppScreen::login) << QStringLiteral("登录已失效，请重新登录") << 2;
    }

    // Fetches membership first when the row wants a cache, makes later membership calls fail if
    // asked, then opens a menu and checks screen, error and call counts.
    void membershipGate()
    {
        QFETCH(ExamBank, bank);
        QFETCH(int, needVip);
        QFETCH(int, vipFailure);
        QFETCH(bool, cacheFirst);
        QFETCH(int, expectedScreen);
        QFETCH(QString, expectedError);
        QFETCH(int, vipCalls);

        env->makeModel(bank);
        model().setScreen(AppScreen::home);
        // This warm-up call is counted in vipCalls, which is why the cached rows expect one call
        // more.
        if (cacheFirst)
            QVERIFY(QCoro::waitFor(completes(model().fetchVIPStatus())));
        // The failure is set after the warm-up, so the cache is filled from a successful reply.
        if (vipFailure)
            env->service.failWithStatus(vipPath, vipFailure);
        env->service.setData(questionPath, questionSet(mixedSet()));
        // A menu the fake knows in that bank; the gate reads needVip from the model's record.
        const QString menuId = bank.id == QLatin1String("101") ? QStringLiteral("m101-11") : QStringLiteral("t102-1");
        // needVip is passed on the menu, and the gate reads it from the model's own record of that
        // menu.
        QVERIFY(QCoro::waitFor(completes(model().openQuestions(menu(menuId, QuestionType::single, needVip)))));

        QCOMPARE(int(model().screen()), expectedScreen);
        QCOMPARE(model().errorMessage().value_or(QString()), expectedError);
        QCOMPARE(env->service.sendCount(vipPath), vipCalls);
        // The question request is sent only when the gate let the user through.
        QCOMPARE(env->service.sendCount(questionPath), expectedScreen == int(AppScreen::questions) ? 1 : 0);
        QVERIFY(!model().isLoading());
    }

    // A 403 on the question request leads to the purchase screen with no message; a 500 keeps the
    // user on the questions with the server error text.
    void failedOpenKeepsTheOpenSet_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("expectedScreen");
        QTest::addColumn<QString>("expectedError");
        QTest::newRow("membership demanded") << 403 << int(AppScreen::purchase) << QString();
        QTest::newRow("server error") << 500 << int(AppScreen::questions) << QStringLiteral("服务器错误（HTTP 500）");
    }

    // Opens and answers a set, then fails a second open, to check that the loaded questions and
    // answers survive the failure.
    void failedOpenKeepsTheOpenSet()
    {
        QFETCH(int, status);
        QFETCH(int, expectedScreen);
        QFETCH(QString, expectedError);
        QVERIFY(openMixed(ExamMode::practice));
        model().chooseSingleAnswer(QStringLiteral("B"), at(0));

        // Set after the first open, so only the second request fails.
        env->service.failWithStatus(questionPath, status);
        QVERIFY(QCoro::waitFor(completes(model().openQuestions(menu(QStringLiteral("other"))))));
        // Screen and error depend on the status, but in both rows the four questions and the B
        // picked on s1 remain.
        QCOMPARE(int(model().screen()), expectedScreen);
        QCOMPARE(model().errorMessage().value_or(QString()), expectedError);
        QCOMPARE(model().questions().size(), 4);
        QCOMPARE(model().answers().value(QStringLiteral("s1")), QStringLiteral("B"));
        // The selected menu is already the new one even though its questions never loaded.
        QCOMPARE(model().selectedMenu()->menuId, QStringLiteral("other"));
        QVERIFY(!model().isLoading());
    }

    // An empty set must leave every navigation, confirm and counting call harmless.
    void emptySet()
    {
        env->makeModel();
        QVERIFY(env->open(questionSet(QJsonArray{})));
        QVERIFY(!model().currentQuestion());
        // With no questions the model already counts as on the last question.
        QVERIFY(AppModelTestProbe::isLastQuestion(model()));
        // Moving clamps to index 0 instead of going past an empty list.
        model().moveQuestion(1);
        QCOMPARE(model().currentQuestionIndex(), 0);
        // Confirming returns false, since there is no current question.
        QVERIFY(!model().confirmCurrentQuestion());
        QCOMPARE(model().answeredCount(), 0);
        QCOMPARE(model().answerableQuestionCount(), 0);
        QCOMPARE(model().currentAnswerableQuestionNumber(), 0);
    }

    // Two quick picks on one single-choice question must move on exactly once, and the answer kept
    // is the later pick.
    void practiceModeSingleChoiceMovesOnOnce()
    {
        QVERIFY(openMixed(ExamMode::practice));
        model().moveQuestion(2); // s2, a middle question
        model().chooseSingleAnswer(QStringLiteral("B"), at(2));
        // The second pick replaces C for B before the delayed move has fired.
        model().chooseSingleAnswer(QStringLiteral("C"), at(2));
        QCOMPARE(model().currentQuestionIndex(), 2);
        // QTRY_COMPARE polls until the delayed move lands on index 3, the answer-type question.
        QTRY_COMPARE(model().currentQuestionIndex(), 3);
        waitPastAdvance();
        QCOMPARE(model().currentQuestionIndex(), 3); // the second pick's move found another question
        QCOMPARE(model().answers().value(QStringLiteral("s2")), QStringLiteral("C"));
        // Practice mode never reveals on a pick.
        QVERIFY(model().revealedQuestionIDs().isEmpty());
    }

    // A navigation key pressed while a move is pending must cancel that move.
    void movingAwayCancelsThePendingMove()
    {
        QVERIFY(openMixed(ExamMode::practice));
        model().moveQuestion(2);
        model().chooseSingleAnswer(QStringLiteral("A"), at(2));
        // Key 123 is consumed and moves back from index 2 to 1; the later wait checks that the
        // cancelled move does not then jump ahead.
        QVERIFY(model().handleQuestionNavigationKey(123));
        QCOMPARE(model().currentQuestionIndex(), 1);
        waitPastAdvance();
        QCOMPARE(model().currentQuestionIndex(), 1);
    }

    // In review mode a pick reveals the question and freezes its answer, and moving on takes an
    // explicit confirm.
    void reviewModeRevealsAndFreezes()
    {
        QVERIFY(openMixed(ExamMode::review));
        model().chooseSingleAnswer(QStringLiteral("B"), at(0));
        QVERIFY(model().revealedQuestionIDs().contains(QStringLiteral("s1")));
        // A second pick on a revealed question is ignored; B stays.
        model().chooseSingleAnswer(QStringLiteral("A"), at(0));
        QCOMPARE(model().answers().value(QStringLiteral("s1")), QStringLiteral("B"));
        waitPastAdvance();
        QCOMPARE(model().currentQuestionIndex(), 0); // no move in review mode
        // Confirming a revealed question returns true and moves to index 1.
        QVERIFY(model().confirmCurrentQuestion()); // revealed: confirming moves on
        QCOMPARE(model().currentQuestionIndex(), 1);

        // Multiple choice: confirm with letters reveals; then option keys are swallowed.
        QVERIFY(model().handleQuestionShortcut(QStringLiteral("x")));
        QVERIFY(model().confirmCurrentQuestion());
        QVERIFY(model().revealedQuestionIDs().contains(QStringLiteral("m1")));
        // After the reveal the z key is still consumed (returns true) but changes neither the
        // answer nor the index.
        QVERIFY(model().handleQuestionShortcut(QStringLiteral("z")));
        QCOMPARE(model().answers().value(QStringLiteral("m1")), QStringLiteral("B"));
        QCOMPARE(model().currentQuestionIndex(), 1);
    }

    // Runs the last-question submit in both modes.
    void lastSingleChoiceSubmitsAfterThePause_data()
    {
        QTest::addColumn<ExamMode>("mode");
        QTest::newRow("practice") << ExamMode::practice;
        QTest::newRow("review") << ExamMode::review;
    }

    // A pick on the last single-choice question submits after the advance delay, in practice and
    // review mode alike.
    void lastSingleChoiceSubmitsAfterThePause()
    {
        QFETCH(ExamMode, mode);
        env->makeModel();
        model().setExamMode(mode);
        QVERIFY(env->open(questionSet(QJsonArray{question(QStringLiteral("q1"), 1, QStringLiteral("A")),
                                                 question(QStringLiteral("q2"), 1, QStringLiteral("B"))},
                                      QJsonValue::Undefined)));
        model().moveQuestion(1);
        // Only q2 is answered, with its correct letter B, so the report has one right answer.
        model().chooseSingleAnswer(QStringLiteral("B"), at(1));
        QVERIFY(model().revealedQuestionIDs().isEmpty()); // the last question is not revealed first
        QCOMPARE(model().screen(), AppScreen::questions);
        // The screen is still questions right after the pick; the report screen appears only once
        // the delay has passed.
        QTRY_COMPARE(model().screen(), AppScreen::report);
        QCOMPARE(model().report()->examId, QStringLiteral("local"));
        // The report is built locally with examId "local" and counts q2's correct pick.
        QCOMPARE(model().report()->rightNum, 1);
    }

    // Toggling letters adds and removes them, keeping the stored answer sorted and comma-joined.
    void toggleMultipleLetters()
    {
        QVERIFY(openMixed(ExamMode::practice));
        const Question multiple = at(1);
        // Traced: C gives "C", A gives "A,C" (sorted), C removes to "A", A removes to the empty
        // string.
        const QStringList expected{QStringLiteral("C"), QStringLiteral("A,C"), QStringLiteral("A"), QString()};
        const QStringList letters{QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("A")};
        for (qsizetype i = 0; i < letters.size(); ++i) {
            model().toggleMultipleAnswer(letters.at(i), multiple);
            QCOMPARE(model().answers().value(QStringLiteral("m1")), expected.at(i));
        }
        // Clearing the last letter leaves the key in the map with an empty value, which does not
        // count as answered.
        QVERIFY(model().answers().contains(QStringLiteral("m1")));
        QVERIFY(!model().isQuestionAnswered(multiple));
    }

    // Each row sets mode, index, a stored answer and reveal state, then fixes what confirming
    // returns and where the model ends up.
    void confirmTable_data()
    {
        QTest::addColumn<ExamMode>("mode");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("answer");   // stored before confirming
        QTest::addColumn<bool>("revealed");
        QTest::addColumn<bool>("expectedResult");
        QTest::addColumn<int>("expectedIndex");
        QTest::addColumn<bool>("expectedRevealed");
        QTest::addColumn<bool>("expectedSubmitted");

        // Confirming a single-choice question returns false and does nothing, since picks move on
        // by themselves.
        QTest::newRow("single") << ExamMode::practice << 0 << QStringLiteral("A") << false << false << 0 << false << false;
        // A multiple-choice question with no letters is consumed (true) but neither moves nor
        // reveals.
        QTest::newRow("multiple, no letters") << ExamMode::practice << 1 << QString() << false << true << 1 << false << false;
        QTest::newRow("multiple, practice") << ExamMode::practice << 1 << QStringLiteral("A") << false << true << 2 << false << false;
        QTest::newRow("multiple, review") << ExamMode::review << 1 << QStringLiteral("A") << false << true << 1 << true << false;
        QTest::newRow("revealed, moves on") << ExamMode::review << 1 << QStringLiteral("A") << true << true << 2 << true << false;
        // The answer-type question is last, so confirming in practice mode submits without
        // revealing and stays on index 3.
        QTest::newRow("answer type, last") << ExamMode::practice << 3 << QString() << false << true << 3 << false << true;
        // Already revealed on the last question, confirming returns true but neither moves nor
        // submits.
        QTest::newRow("revealed, last") << ExamMode::practice << 3 << QString() << true << true << 3 << true << false;
    }

    // moveQuestion from index 0 reaches the row's index; the answer is written through setAnswers
    // before confirming.
    void confirmTable()
    {
        QFETCH(ExamMode, mode);
        QFETCH(int, index);
        QFETCH(QString, answer);
        QFETCH(bool, revealed);
        QFETCH(bool, expectedResult);
        QFETCH(int, expectedIndex);
        QFETCH(bool, expectedRevealed);
        QFETCH(bool, expectedSubmitted);

        QVERIFY(openMixed(mode));
        model().moveQuestion(index);
        const QString id = at(index).id;
        // A copy is changed and written back, since answers are set as a whole map.
        auto answers = model().answers();
        answers.insert(id, answer);
        model().setAnswers(answers);
        if (revealed)
            model().setRevealedQuestionIDs({id});

        QCOMPARE(model().confirmCurrentQuestion(), expectedResult);
        QCOMPARE(model().currentQuestionIndex(), expectedIndex);
        QCOMPARE(model().revealedQuestionIDs().contains(id), expectedRevealed);
        // Submission comes after a delay, so only that case polls; the others check the screen at
        // once.
        if (expectedSubmitted)
            QTRY_COMPARE(model().screen(), AppScreen::report);
        else
            QCOMPARE(model().screen(), AppScreen::questions);
    }

    // On answer-type questions, one confirm reveals and the next moves on.
    void answerTypeGoesRevealThenNext()
    {
        env->makeModel();
        QVERIFY(env->open(questionSet(QJsonArray{question(QStringLiteral("a1"), 3, QStringLiteral("要点"), 0),
                                                 question(QStringLiteral("a2"), 3, QStringLiteral("要点"), 0)})));
        QCOMPARE(model().answeredCount(), 0);
        QVERIFY(model().confirmCurrentQuestion());
        QVERIFY(model().revealedQuestionIDs().contains(QStringLiteral("a1")));
        QCOMPARE(model().answeredCount(), 1); // revealed counts as answered, even without text
        // The second confirm on the now revealed a1 moves to index 1.
        QVERIFY(model().confirmCurrentQuestion());
        QCOMPARE(model().currentQuestionIndex(), 1);
    }

    // Each row runs in review mode; an empty expectedAnswer means the answer must be unchanged.
    void answerKeys_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("expectedResult");
        QTest::addColumn<QString>("expectedAnswer");

        // x on a single-choice question is consumed and stores B.
        QTest::newRow("optionB on single") << 0 << QStringLiteral("x") << true << QStringLiteral("B");
        // v is consumed on a question with only three options but stores nothing.
        QTest::newRow("optionD on three options") << 2 << QStringLiteral("v") << true << QString();
        QTest::newRow("option on answer type") << 3 << QStringLiteral("z") << true << QString();
        // return on a single-choice question is not consumed, since confirming does nothing there.
        QTest::newRow("confirm on single") << 0 << QStringLiteral("return") << false << QString();
        QTest::newRow("unbound key") << 0 << QStringLiteral("q") << false << QString();
        QTest::newRow("multiple toggles") << 1 << QStringLiteral("c") << true << QStringLiteral("C");
    }

    // Records the answer before the key so unchanged rows compare against it.
    void answerKeys()
    {
        QFETCH(int, index);
        QFETCH(QString, key);
        QFETCH(bool, expectedResult);
        QFETCH(QString, expectedAnswer);
        QVERIFY(openMixed(ExamMode::review));
        model().moveQuestion(index);
        const QString id = at(index).id;
        const QString before = model().answers().value(id);
        QCOMPARE(model().handleQuestionShortcut(key), expectedResult);
        QCOMPARE(model().answers().value(id), expectedAnswer.isEmpty() ? before : expectedAnswer);
    }

    // Keys on a section introduction: option keys are consumed without storing anything, and
    // confirm is refused.
    void keysOnASectionIntroduction()
    {
        env->makeModel();
        QVERIFY(env->open(questionSet(QJsonArray{sectionIntro(QStringLiteral("intro")),
                                                 question(QStringLiteral("q1"), 1, QStringLiteral("A"))})));
        QVERIFY(model().handleQuestionShortcut(QStringLiteral("z"))); // swallowed: no options
        QVERIFY(!model().answers().value(QStringLiteral("intro")).size());
        // return is not consumed on the introduction.
        QVERIFY(!model().handleQuestionShortcut(QStringLiteral("return")));
        QVERIFY(!model().isQuestionAnswered(at(0)));
    }

    // Pairs each situation with whether option keys and navigation keys are still reported as
    // consumed.
    void keysAreRefused_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<bool>("shortcutResult");
        QTest::addColumn<bool>("arrowResult");
        QTest::newRow("exporting a PDF") << QStringLiteral("pdf") << true << true;
        // While loading, both kinds of key are refused.
        QTest::newRow("loading") << QStringLiteral("loading") << false << false;
        // Turning shortcuts off refuses option keys but leaves navigation keys working.
        QTest::newRow("shortcuts off") << QStringLiteral("disabled") << false << true;
        QTest::newRow("another screen") << QStringLiteral("home") << false << false;
    }

    // Sets one blocking situation on the multiple-choice question, presses z and key 124, and
    // checks what was consumed and that no answer changed.
    void keysAreRefused()
    {
        QFETCH(QString, situation);
        QFETCH(bool, shortcutResult);
        QFETCH(bool, arrowResult);
        QVERIFY(openMixed(ExamMode::practice));
        model().moveQuestion(1);
        if (situation == QLatin1String("pdf"))
            AppModelTestProbe::setIsExportingPDF(model(), true);
        else if (situation == QLatin1String("loading"))
            (void)AppModelTestProbe::beginLoading(model());
        else if (situation == QLatin1String("home"))
            model().setScreen(AppScreen::home);
        else {
            // Shortcut settings are copied, changed and written back as a whole.
            QuestionKeyboardShortcuts off = model().questionKeyboardShortcuts();
            off.enabled = false;
            model().setQuestionKeyboardShortcuts(off);
        }
        const auto answers = model().answers();
        QCOMPARE(model().handleQuestionShortcut(QStringLiteral("z")), shortcutResult);
        QCOMPARE(model().handleQuestionNavigationKey(124), arrowResult);
        QCOMPARE(model().answers(), answers);
        // Only the disabled case lets key 124 move from index 1 to 2; the other situations leave
        // the index at 1.
        QCOMPARE(model().currentQuestionIndex(), situation == QLatin1String("disabled") ? 2 : 1);
    }

    // Runs the same key checks on the questions screen and on the analysis screen.
    void arrowKeysAtBothEnds_data()
    {
        QTest::addColumn<bool>("analysis");
        QTest::newRow("questions") << false;
        QTest::newRow("analysis") << true;
    }

    // Navigation keys are consumed at both ends of the list without wrapping, and at the last item
    // they do not submit.
    void arrowKeysAtBothEnds()
    {
        QFETCH(bool, analysis);
        QVERIFY(openMixed(ExamMode::practice));
        if (analysis) {
            model().setAnalysisQuestions(model().questions());
            model().setScreen(AppScreen::analysis);
        }
        // The analysis screen keeps its own index, so the lambda reads whichever one the row uses.
        const auto index = [&] { return analysis ? model().currentAnalysisIndex() : model().currentQuestionIndex(); };
        QVERIFY(model().handleQuestionNavigationKey(123)); // consumed at the first item
        QCOMPARE(index(), 0);
        // Five presses on four items: the extra presses at the end are still consumed and stay at
        // index 3.
        for (int i = 0; i < 5; ++i)
            QVERIFY(model().handleQuestionNavigationKey(124));
        QCOMPARE(index(), 3); // consumed at the last item, no submission
        // Key 125 is not consumed here.
        QVERIFY(!model().handleQuestionNavigationKey(125));
        waitPastAdvance();
        // After the wait the screen is unchanged, so moving past the end started no submission.
        QCOMPARE(int(model().screen()), int(analysis ? AppScreen::analysis : AppScreen::questions));
        QVERIFY(model().handleQuestionNavigationKey(123));
        QCOMPARE(index(), 2);
    }

    // Key events from the panel go through handleQuestionKeyEvent, which decides by key code,
    // modifiers and repeat flag.
    void panelKeyEvents()
    {
        QVERIFY(openMixed(ExamMode::practice));
        // Right arrow with the Function flag and its character is handled and moves to index 1.
        KeyEventInfo right{KeyCode::RightArrow, KeyEventInfo::ModifierFlag::Function, QString(QChar(0xF703)), false};
        QVERIFY(model().handleQuestionKeyEvent(right));
        QCOMPARE(model().currentQuestionIndex(), 1);

        // The same event marked as a repeat is not handled.
        right.isRepeat = true; // auto-repeat is left to the window
        QVERIFY(!model().handleQuestionKeyEvent(right));

        // A plain c on m1 toggles C on.
        KeyEventInfo c{KeyCode::C, {}, QStringLiteral("c"), false};
        QVERIFY(model().handleQuestionKeyEvent(c));
        QCOMPARE(model().answers().value(QStringLiteral("m1")), QStringLiteral("C"));

        // With Command held, c is not handled and the answer stays C.
        KeyEventInfo commandC{KeyCode::C, KeyEventInfo::ModifierFlag::Command, QStringLiteral("c"), false};
        QVERIFY(!model().handleQuestionKeyEvent(commandC));
        QCOMPARE(model().answers().value(QStringLiteral("m1")), QStringLiteral("C"));
    }

    // moveQuestion takes an offset from the current index and clamps the result to the list.
    void movingClampsToTheList()
    {
        QVERIFY(openMixed(ExamMode::practice));
        model().moveQuestion(2);
        // From index 2, an offset of 5 clamps to the last index, 3.
        model().moveQuestion(5);
        QCOMPARE(model().currentQuestionIndex(), 3);
        QSignalSpy spy(&model(), &AppModel::currentQuestionIndexChanged);
        // Even the largest qint64 offset clamps to 3 instead of wrapping past the list.
        model().moveQuestion(std::numeric_limits<qint64>::max());
        QCOMPARE(model().currentQuestionIndex(), 3);
        // The index is written back and its signal emitted even though it stayed 3.
        QCOMPARE(spy.count(), 1); // written even when unchanged
        model().moveQuestion(-10);
        QCOMPARE(model().currentQuestionIndex(), 0);
        // The smallest qint64 offset clamps to 0 the same way.
        model().moveQuestion(std::numeric_limits<qint64>::min());
        QCOMPARE(model().currentQuestionIndex(), 0);
    }

    // Section introductions get no question number and are left out of the counts.
    void numbersSkipSectionIntroductions()
    {
        env->makeModel();
        QVERIFY(env->open(questionSet(QJsonArray{sectionIntro(QStringLiteral("i1")), question(QStringLiteral("q1"), 1, QStringLiteral("A")),
                                                 question(QStringLiteral("q2"), 1, QStringLiteral("A")), sectionIntro(QStringLiteral("i2")),
                                                 question(QStringLiteral("q3"), 1, QStringLiteral("A"))})));
        QCOMPARE(model().answerableQuestionCount(), 3);
        // Introductions show 0; the questions are numbered 1, 2 and 3 across the gap at index 3.
        const QList<qint64> expected{0, 1, 2, 0, 3};
        for (qint64 i = 0; i < expected.size(); ++i) {
            model().setCurrentQuestionIndex(i);
            QCOMPARE(model().currentAnswerableQuestionNumber(), expected.at(i));
        }
        model().setCurrentQuestionIndex(1);
        // Index 1 is q1, the first real question; one pick makes answeredCount 1.
        model().chooseSingleAnswer(QStringLiteral("A"), at(1));
        QCOMPARE(model().answeredCount(), 1);
    }

    // The string-based entry points ignore picks that are not one valid letter or that name an
    // unknown question.
    void qmlEntryPointsCheckTheirInput()
    {
        QVERIFY(openMixed(ExamMode::practice));
        // "AB" is two letters, so the single-choice entry ignores it.
        model().chooseSingleAnswerFor(QStringLiteral("AB"), QStringLiteral("s1"));
        model().chooseSingleAnswerFor(QStringLiteral("B"), QStringLiteral("missing"));
        // The lowercase c is ignored for m1.
        model().toggleMultipleAnswerFor(QStringLiteral("c"), QStringLiteral("m1"));
        QVERIFY(model().answers().value(QStringLiteral("s1")).isEmpty());
        QVERIFY(model().answers().value(QStringLiteral("m1")).isEmpty());
        // The uppercase D is accepted and stored as m1's only letter.
        model().toggleMultipleAnswerFor(QStringLiteral("D"), QStringLiteral("m1"));
        QCOMPARE(model().answers().value(QStringLiteral("m1")), QStringLiteral("D"));
        // answeredCount is also readable as a property, and it counts only m1, since s1 stayed
        // empty.
        QCOMPARE(model().property("answeredCount").toInt(), 1);
        QCOMPARE(model().questionsModel()->rowCount(), 4);
    }
};

// Runs the tests with a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TestPracticeAnswering)
#include "tst_practice_answering.moc"
