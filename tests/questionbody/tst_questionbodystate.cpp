// The state objects of a question page on a real model: option marks that
// follow the answers row by row, the multiple-choice lock and confirm button,
// the subjective reveal, navigation, the collect button against the fake
// service, and the pages the material view keeps mounted.

#include "PracticeTestSupport.h"

#include "CollectionButtonState.h"
#include "MaterialPageWindow.h"
#include "QuestionBodyState.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace PracticeTest;
using Feedback = QuestionBodyRules::OptionFeedback;

namespace {

Question make(const QString &id, QuestionType type, const QString &answer, int options = 4)
{
    return Question::fromJson(question(id, int(type), answer, options));
}

Question inMaterial(const QString &id, const QString &materialsId)
{
    QJsonObject json = question(id, 1, QStringLiteral("A"));
    json.insert(QStringLiteral("materialsId"), materialsId);
    return Question::fromJson(json);
}

Question intro(const QString &id)
{
    return Question::fromJson(sectionIntro(id));
}

// "." unmarked, "s" selected; then "+" correct or "x" wrong pick.
QString marks(const OptionListModel &options)
{
    QString text;
    for (int row = 0; row < options.rowCount(); ++row) {
        const QModelIndex index = options.index(row);
        text += options.data(index, OptionListModel::SelectedRole).toBool() ? u's' : u'.';
        // The feedback role holds the enum as an int, so it is cast back to compare against the
        // rule's values.
        const auto feedback = Feedback(options.data(index, OptionListModel::FeedbackRole).toInt());
        text += feedback == Feedback::correct ? u'+' : feedback == Feedback::wrongPick ? u'x' : u' ';
    }
    return text.trimmed();
}

// The rows that changed, each once.
QList<int> changedRows(const QSignalSpy &spy)
{
    QList<int> rows;
    // Each dataChanged call carries top-left and bottom-right indexes; every row in that inclusive
    // range is collected, then sorted and deduplicated so overlapping signals count a row once.
    for (const auto &call : spy)
        for (int row = call.at(0).toModelIndex().row(); row <= call.at(1).toModelIndex().row(); ++row)
            rows.append(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// A set by question: its material id, "-" for none, "intro" for a section introduction.
QList<Question> setOfKinds(const QStringList &kinds)
{
    QList<Question> set;
    // Ids are the positions as strings, so the question with id "3" always sits at index 3; the
    // material tests rely on this to read indices and ids interchangeably.
    for (int i = 0; i < kinds.size(); ++i) {
        const QString id = QString::number(i);
        if (kinds.at(i) == QLatin1String("intro"))
            set.append(intro(id));
        else if (kinds.at(i) == QLatin1String("-"))
            set.append(make(id, QuestionType::single, QStringLiteral("A")));
        else
            set.append(inMaterial(id, kinds.at(i)));
    }
    return set;
}

} // namespace

class TestQuestionBodyState : public QObject
{
    Q_OBJECT

private:
    // Recreated by init() and destroyed by cleanup() around every test function, so model state
    // and fake-service setup never carry from one test into the next.
    std::unique_ptr<Environment> env;
    AppModel &model() { return *env->model; }

    // The returned state is owned by the caller and dies at the end of the test function, before
    // cleanup() resets the environment it points into.
    std::unique_ptr<QuestionBodyState> page(const QString &questionId)
    {
        auto state = std::make_unique<QuestionBodyState>();
        state->setModel(&model());
        state->setQuestionId(questionId);
        return state;
    }

private Q_SLOTS:
    void init()
    {
        env = std::make_unique<Environment>();
        env->makeModel();
    }
    void cleanup() { env.reset(); }

    void singleChoiceMarksChangeRowByRow()
    {
        model().setExamMode(ExamMode::review);
        model().setQuestions({make(QStringLiteral("1"), QuestionType::single, QStringLiteral("A")),
                              make(QStringLiteral("2"), QuestionType::single, QStringLiteral("C"))});
        auto state = page(QStringLiteral("1"));
        // Reports any breach of the item-model contract by the option list as a test failure,
        // while the signals below are recorded.
        QAbstractItemModelTester tester(state->options(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(state->options()->rowCount(), 4);
        QCOMPARE(state->options()->data(state->options()->index(3), OptionListModel::LetterRole).toString(),
                 QStringLiteral("D"));
        QVERIFY(!state->showsReviewResult());

        QSignalSpy resets(state->options(), &QAbstractItemModel::modelReset);
        QSignalSpy changes(state->options(), &QAbstractItemModel::dataChanged);
        state->choose(QStringLiteral("B")); // review, not last: reveals at once
        QVERIFY(state->revealed());
        // Trace: row A gets "+" as the correct answer, row B is selected and marked "x" as a wrong
        // pick, and C and D stay unmarked.
        QCOMPARE(marks(*state->options()), QStringLiteral(".+sx. ."));
        // Only the two rows whose marks changed are announced; rows C and D send no dataChanged
        // and the model is never reset.
        QCOMPARE(changedRows(changes), (QList<int>{0, 1}));
        QVERIFY(state->showsReviewResult());
        QCOMPARE(state->correctAnswer(), QStringLiteral("A"));

        // Revealed: a second pick is refused by the model, nothing changes.
        changes.clear();
        state->choose(QStringLiteral("C"));
        QCOMPARE(model().answers().value(QStringLiteral("1")), QStringLiteral("B"));
        QVERIFY(changes.isEmpty());

        // Another question's answer leaves this page's rows alone.
        auto other = page(QStringLiteral("2"));
        // Question "2" becomes current so the other page's choice lands on the last question; the
        // check is that page 1's rows send nothing for it.
        model().setCurrentQuestionIndex(1);
        other->choose(QStringLiteral("C"));
        QVERIFY(changes.isEmpty());
        QCOMPARE(resets.count(), 0);

        // Practice mode shows no marks whatever is revealed.
        model().setExamMode(ExamMode::practice);
        // The selection on B survives the mode switch while every feedback mark clears, so ".+sx.
        // ." becomes ". s . .".
        QCOMPARE(marks(*state->options()), QStringLiteral(". s . ."));
        QVERIFY(!state->showsReviewResult());
    }

    void multipleChoiceConfirmAndLock_data()
    {
        // Rows with mode 0 expect confirm to advance the model and leave the page unrevealed; rows
        // with mode 1 expect the page to reveal and the index to stay at 0.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("taps");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("labelBefore");
        QTest::addColumn<bool>("revealedAfterConfirm");
        QTest::addColumn<qint64>("indexAfterConfirm");

        // Taps C then A are stored as "A,C", so the stored answer is ordered by letter, not by
        // tap.
        QTest::newRow("practice moves on") << 0 << QStringList{"C", "A"} << "A,C" << "确认并进入下一题" << false
                                           << qint64(1);
        QTest::newRow("review reveals") << 1 << QStringList{"C", "A"} << "A,C" << "确定" << true << qint64(0);
        // A second tap on A removes it again, leaving only "B"; in the next row two taps on A
        // leave an empty answer.
        QTest::newRow("taps toggle") << 1 << QStringList{"A", "B", "A"} << "B" << "确定" << true << qint64(0);
        QTest::newRow("emptied answer confirms nothing") << 1 << QStringList{"A", "A"} << "" << "确定" << false
                                                         << qint64(0);
    }
    void multipleChoiceConfirmAndLock()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, taps);
        QFETCH(QString, stored);
        QFETCH(QString, labelBefore);
        QFETCH(bool, revealedAfterConfirm);
        QFETCH(qint64, indexAfterConfirm);

        model().setExamMode(ExamMode(mode));
        model().setQuestions({make(QStringLiteral("m"), QuestionType::multiple, QStringLiteral("A,C")),
                              make(QStringLiteral("n"), QuestionType::multiple, QStringLiteral("B"))});
        auto state = page(QStringLiteral("m"));
        QVERIFY(state->showsConfirmButton());
        QVERIFY(!state->hasAnswer());
        // With no answer the confirm button is drawn dimmed at 0.42; it goes to 1.0 once any
        // letter is stored.
        QCOMPARE(state->confirmOpacity(), 0.42);

        for (const QString &tap : std::as_const(taps))
            state->choose(tap);
        QCOMPARE(model().answers().value(QStringLiteral("m")), stored);
        QCOMPARE(state->hasAnswer(), !stored.isEmpty());
        QCOMPARE(state->confirmOpacity(), stored.isEmpty() ? 0.42 : 1.0);
        QCOMPARE(state->confirmLabel(), labelBefore);

        // An empty answer confirms nothing: the page is not revealed and the index does not move,
        // whatever the mode.
        state->confirm();
        QCOMPARE(state->revealed(), revealedAfterConfirm);
        QCOMPARE(model().currentQuestionIndex(), indexAfterConfirm);
        QCOMPARE(state->locked(), revealedAfterConfirm);
        QCOMPARE(state->showsConfirmButton(), !revealedAfterConfirm);
        QCOMPARE(state->showsReviewResult(), revealedAfterConfirm);

        // Once locked, taps change nothing; unlocked, they still toggle.
        state->choose(QStringLiteral("D"));
        const QString afterTap = model().answers().value(QStringLiteral("m"));
        QCOMPARE(afterTap == stored, revealedAfterConfirm);
    }

    void lastQuestionLabels()
    {
        model().setExamMode(ExamMode::review);
        model().setQuestions({make(QStringLiteral("m"), QuestionType::multiple, QStringLiteral("A")),
                              make(QStringLiteral("s"), QuestionType::answer, QString())});
        // Both pages exist at once on a two-question set; only the model's current index differs
        // between the two halves of the test.
        auto multiple = page(QStringLiteral("m"));
        auto subjective = page(QStringLiteral("s"));
        QCOMPARE(multiple->confirmLabel(), QStringLiteral("确定"));
        QCOMPARE(subjective->revealLabel(), QStringLiteral("查看解析"));
        // The labels follow the model's current question, not the page's own.
        model().setCurrentQuestionIndex(1);
        QCOMPARE(multiple->confirmLabel(), QStringLiteral("确认并交卷"));
        QCOMPARE(subjective->revealLabel(), QStringLiteral("确认并交卷"));
        // The page for question "m", the first one, reports no next question because navigation
        // reads the model's current index, now the last one.
        QVERIFY(!multiple->canGoNext());
        QVERIFY(multiple->canGoPrevious());
    }

    void subjectiveQuestionReveals()
    {
        // The zero passed last gives the subjective question no option rows.
        model().setQuestions({make(QStringLiteral("s"), QuestionType::answer, QStringLiteral("要点"), 0),
                              make(QStringLiteral("t"), QuestionType::single, QStringLiteral("A"))});
        auto state = page(QStringLiteral("s"));
        QCOMPARE(state->typeTag(), QStringLiteral("简答题"));
        QCOMPARE(state->options()->rowCount(), 0);
        QVERIFY(!state->showsAnalysisCard());
        QVERIFY(!state->showsConfirmButton());
        // Confirm on a subjective question only opens the analysis card; the model's index stays
        // at 0.
        state->confirm();
        QVERIFY(state->showsAnalysisCard());
        QVERIFY(!state->showsReviewResult()); // never for a subjective question
        // Without analysis text the fallback string is shown instead of empty HTML.
        QCOMPARE(state->analysisHtml(), QStringLiteral("暂无解析"));
        QCOMPARE(model().currentQuestionIndex(), qint64(0));
    }

    void navigation_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<qint64>("current");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");
        // With one question both directions are closed, since index 0 is both first and last.
        QTest::newRow("one question") << 1 << qint64(0) << false << false;
        QTest::newRow("first") << 3 << qint64(0) << false << true;
        QTest::newRow("middle") << 3 << qint64(1) << true << true;
        QTest::newRow("last") << 3 << qint64(2) << true << false;
    }
    void navigation()
    {
        QFETCH(int, count);
        QFETCH(qint64, current);
        QFETCH(bool, previous);
        QFETCH(bool, next);
        QList<Question> set;
        for (int i = 0; i < count; ++i)
            set.append(make(QString::number(i), QuestionType::single, QStringLiteral("A")));
        model().setQuestions(set);
        model().setCurrentQuestionIndex(current);
        // The page is always question "0", so these results show that navigation answers for the
        // model's current question, not for the page's own.
        auto state = page(QStringLiteral("0")); // not necessarily the current page
        QCOMPARE(state->canGoPrevious(), previous);
        QCOMPARE(state->canGoNext(), next);
        state->goNext();
        // goNext stops at the last index; for three questions at index 2 the expected value is
        // min(3, 2) = 2, so the index stays.
        QCOMPARE(model().currentQuestionIndex(), std::min<qint64>(current + 1, count - 1));
    }

    void unknownQuestionShowsNothing()
    {
        model().setQuestions({make(QStringLiteral("1"), QuestionType::single, QStringLiteral("A"))});
        // The id names no question in the set, so the page is invalid and shows no rows.
        auto state = page(QStringLiteral("gone"));
        QVERIFY(!state->valid());
        QCOMPARE(state->options()->rowCount(), 0);
        // A choice on an invalid page stores nothing in the model's answers.
        state->choose(QStringLiteral("A"));
        QVERIFY(model().answers().isEmpty());
        // The set replaced under a mounted page: the page follows it.
        model().setQuestions({make(QStringLiteral("gone"), QuestionType::multiple, QStringLiteral("B"), 3)});
        QVERIFY(state->valid());
        QCOMPARE(state->options()->rowCount(), 3);
        QCOMPARE(state->typeTag(), QStringLiteral("多选题"));
    }

    void lookFollowsTransparency()
    {
        model().setQuestions({make(QStringLiteral("1"), QuestionType::single, QStringLiteral("A"))});
        auto state = page(QStringLiteral("1"));
        // With transparency off the ink is an empty string and HTML text is drawn at 0.86 opacity.
        QCOMPARE(state->inkHex(), QString());
        QCOMPARE(state->htmlTextOpacity(), 0.86);
        QSignalSpy changed(state.get(), &QuestionBodyState::changed);
        model().setStudyTransparencyEnabled(true);
        // The page re-emits changed when the model's transparency flag flips, so bound views pick
        // up the new ink and the full opacity.
        QVERIFY(!changed.isEmpty());
        QCOMPARE(state->inkHex(), model().transparentInkHex());
        QCOMPARE(state->htmlTextOpacity(), 1.0);
    }

    // A change of the collected state shows only what the service confirmed.
    void collectButton_data()
    {
        QTest::addColumn<bool>("isCollect");
        // A "failed" row makes the service answer with HTTP 500; the other two make it reply with
        // true or false.
        QTest::addColumn<QString>("outcome"); // confirmed, refused, failed
        QTest::addColumn<bool>("collectedAfter");
        QTest::addColumn<QString>("error");

        QTest::newRow("collect") << false << "confirmed" << true << QString();
        QTest::newRow("uncollect") << true << "confirmed" << false << QString();
        QTest::newRow("refused") << false << "refused" << false << QStringLiteral("收藏操作失败，请重试");
        // "*" stands for any non-empty error message, since the text of a service failure is not
        // fixed here.
        QTest::newRow("service error") << true << "failed" << true << QString("*");
    }
    void collectButton()
    {
        QFETCH(bool, isCollect);
        QFETCH(QString, outcome);
        QFETCH(bool, collectedAfter);
        QFETCH(QString, error);

        if (outcome == QLatin1String("failed"))
            env->service.failWithStatus(collectPath, 500);
        else
            answerWith(env->service, collectPath, outcome == QLatin1String("confirmed"));
        // Replies are held back so the in-flight state of the button can be checked before any
        // answer arrives.
        env->service.holdReplies(collectPath);

        CollectionButtonState button;
        button.setModel(&model());
        button.setQuestionId(QStringLiteral("88"));
        button.setQuestionIsCollect(isCollect);
        // The key joins the selected bank's id and the question id; collectStateIsPerBank shows it
        // following a change of bank.
        QCOMPARE(button.key(), QStringLiteral("102:88"));
        QCOMPARE(button.text(), isCollect ? QStringLiteral("已收藏") : QStringLiteral("收藏"));
        QCOMPARE(button.toolTip(), isCollect ? QStringLiteral("取消收藏这道题") : QStringLiteral("收藏这道题"));

        button.toggle();
        button.toggle(); // a quick second click while the first is in flight
        // While the request is out the symbol and tooltip still show the state before the click,
        // and only the text and enabled flag change.
        QCOMPARE(button.text(), QStringLiteral("处理中"));
        QCOMPARE(button.symbol(), isCollect ? QStringLiteral("star.fill") : QStringLiteral("star"));
        QCOMPARE(button.toolTip(), isCollect ? QStringLiteral("取消收藏这道题") : QStringLiteral("收藏这道题"));
        QVERIFY(!button.enabled());

        // The request goes out asynchronously, so the test waits for it to reach the service
        // before releasing it.
        QTRY_COMPARE(env->service.heldReplyCount(collectPath), 1);
        env->service.releaseReplies(collectPath);
        QTRY_VERIFY(button.enabled());
        // A single request was sent, so the second click made while the first was in flight was
        // dropped.
        QCOMPARE(env->service.sendCount(collectPath), 1);
        // Only a confirmed reply flips the collected state; a refusal keeps false and a service
        // error keeps the starting true.
        QCOMPARE(button.collected(), collectedAfter);
        QCOMPARE(button.symbol(), collectedAfter ? QStringLiteral("star.fill") : QStringLiteral("star"));
        QCOMPARE(button.text(), collectedAfter ? QStringLiteral("已收藏") : QStringLiteral("收藏"));
        if (error == QLatin1String("*"))
            QVERIFY(!model().errorMessage().value_or(QString()).isEmpty());
        else
            QCOMPARE(model().errorMessage().value_or(QString()), error);
    }

    void collectStateIsPerBank()
    {
        // The service confirms, so the toggle marks question "88" as collected under the starting
        // bank.
        answerWith(env->service, collectPath, true);
        CollectionButtonState button;
        button.setModel(&model());
        button.setQuestionId(QStringLiteral("88"));
        button.toggle();
        // QTRY waits for the asynchronous reply before checking that the collected state is set
        // and the button is enabled again.
        QTRY_VERIFY(button.collected());
        QVERIFY(button.enabled());

        model().setSelectedExamBank(ExamBank{QStringLiteral("103"), QStringLiteral("另一题库"), 1});
        QCOMPARE(button.key(), QStringLiteral("103:88"));
        // The collected state from the first bank does not follow the question into bank "103".
        QVERIFY(!button.collected()); // the question's own flag again
        // An override of false wins over the question's flag.
        model().setCollectionOverrides({{QStringLiteral("103:88"), false}});
        button.setQuestionIsCollect(true);
        // The override stored under "103:88" decides the text even though the question's own flag
        // was then set to true.
        QCOMPARE(button.text(), QStringLiteral("收藏"));
    }

    void materialPages_data()
    {
        // The last column lists the question indices the material view keeps mounted for that
        // material id.
        QTest::addColumn<QStringList>("materials"); // per question: material id, "-" none, "intro"
        QTest::addColumn<qint64>("current");
        QTest::addColumn<QString>("material");
        QTest::addColumn<QList<qint64>>("pages");

        QTest::newRow("alone") << QStringList{"m", "-", "-"} << qint64(0) << "m" << QList<qint64>{0};
        // Seven questions of one material with current 3 keep 1 to 5, two on each side of the
        // current one.
        QTest::newRow("five of one") << QStringList{"m", "m", "m", "m", "m", "m", "m"} << qint64(3) << "m"
                                     << QList<qint64>{1, 2, 3, 4, 5};
        // Index 1 belongs to material "k" and is dropped, while index 0 is still within two of the
        // current index 2.
        QTest::newRow("another material skipped") << QStringList{"m", "k", "m", "m"} << qint64(2) << "m"
                                                  << QList<qint64>{0, 2, 3};
        // " m\n" and "m " both trim to "m", so ids are trimmed on both sides before they are
        // compared.
        QTest::newRow("trimmed ids") << QStringList{" m\n", "m"} << qint64(0) << "m " << QList<qint64>{0, 1};
        QTest::newRow("intro never") << QStringList{"intro", "m"} << qint64(1) << "m" << QList<qint64>{1};
        // "M" does not match "m", so only index 1 is kept.
        QTest::newRow("case matters") << QStringList{"M", "m"} << qint64(1) << "m" << QList<qint64>{1};
        QTest::newRow("empty set") << QStringList{} << qint64(0) << "m" << QList<qint64>{};
    }
    void materialPages()
    {
        QFETCH(QStringList, materials);
        QFETCH(qint64, current);
        QFETCH(QString, material);
        QFETCH(QList<qint64>, pages);
        const QList<Question> set = setOfKinds(materials);
        QCOMPARE(MaterialPageWindow::visibleQuestionIndices(set, current, material), pages);
    }

    void materialFront_data()
    {
        QTest::addColumn<QStringList>("materials"); // per question: material id, "-" none, "intro"
        QTest::addColumn<qint64>("current");
        QTest::addColumn<qint64>("front");

        // When the current question is in the material it is the front page itself.
        QTest::newRow("current of the material") << QStringList{"m", "m", "m"} << qint64(1) << qint64(1);
        QTest::newRow("next material ahead") << QStringList{"k", "k", "m", "m"} << qint64(1) << qint64(2);
        // Index 2 is two steps ahead of index 0 and is still reached, while "out of reach" below,
        // three steps back, gives -1.
        QTest::newRow("two ahead") << QStringList{"-", "-", "m", "m"} << qint64(0) << qint64(2);
        QTest::newRow("behind") << QStringList{"m", "m", "-", "-"} << qint64(3) << qint64(1);
        // Indices 0 and 2 are both one step from current 1; the later one is chosen.
        QTest::newRow("the later of two as near") << QStringList{"m", "-", "m"} << qint64(1) << qint64(2);
        QTest::newRow("out of reach") << QStringList{"m", "-", "-", "-"} << qint64(3) << qint64(-1);
        // A section introduction never counts as the material's page, so nothing is in reach.
        QTest::newRow("intro never") << QStringList{"intro", "-"} << qint64(1) << qint64(-1);
        QTest::newRow("trimmed ids") << QStringList{"-", " m\n"} << qint64(0) << qint64(1);
        QTest::newRow("empty set") << QStringList{} << qint64(0) << qint64(-1);
    }
    void materialFront()
    {
        QFETCH(QStringList, materials);
        QFETCH(qint64, current);
        QFETCH(qint64, front);
        const QList<Question> set = setOfKinds(materials);
        QCOMPARE(MaterialPageWindow::frontQuestionIndex(set, current, QStringLiteral("m")), front);
    }

    // A view laid out ahead for the next material mounts its front page
    // alone; once the current question reaches the material, the pages
    // around it join that page, which stays.
    void materialPagesAheadOfTheMove()
    {
        QList<Question> set;
        // Questions 0 to 2 have no material and 3 to 6 belong to "m", so the material starts two
        // steps after the current index 1.
        for (int i = 0; i < 3; ++i)
            set.append(make(QString::number(i), QuestionType::single, QStringLiteral("A")));
        for (int i = 3; i < 7; ++i)
            set.append(inMaterial(QString::number(i), QStringLiteral("m")));
        model().setQuestions(set);
        model().setCurrentQuestionIndex(1);
        MaterialPageWindow window;
        // Checks the window's own item-model contract through every insert, removal and change
        // that follows.
        QAbstractItemModelTester tester(&window, QAbstractItemModelTester::FailureReportingMode::QtTest);
        window.setModel(&model());
        window.setMaterialId(QStringLiteral("m"));
        // The pages in the window: rows a move left stay, hidden, until let go.
        const auto ids = [&window] {
            QStringList out;
            for (int row = 0; row < window.rowCount(); ++row) {
                if (!window.data(window.index(row), MaterialPageWindow::LeavingRole).toBool())
                    out << window.data(window.index(row), MaterialPageWindow::QuestionIdRole).toString();
            }
            return out;
        };
        QSignalSpy resets(&window, &QAbstractItemModel::modelReset);
        QSignalSpy removes(&window, &QAbstractItemModel::rowsRemoved);
        // Current 1 is two steps before the material, so only its front page "3" is mounted ahead
        // of the move.
        QCOMPARE(ids(), QStringList{"3"});
        QCOMPARE(window.frontQuestionId(), QStringLiteral("3"));
        QCOMPARE(window.currentQuestionId(), QStringLiteral("1"));

        model().moveQuestion(1);
        QCOMPARE(ids(), QStringList{"3"});
        // Current reaches 3, the first question of the material; 4 and 5 join within two after it,
        // and 1 and 2 have no material.
        model().moveQuestion(1);
        QCOMPARE(ids(), (QStringList{"3", "4", "5"}));
        QCOMPARE(window.frontQuestionId(), QStringLiteral("3"));
        QCOMPARE(window.currentIndex(), 3);
        // Back before the material: its first question is the front again.
        model().moveQuestion(-1);
        QCOMPARE(ids(), QStringList{"3"});
        QCOMPARE(window.frontIndex(), 3);
        QCOMPARE(removes.count(), 0);
        window.letLeavingGo();
        // letLeavingGo removes the two leaving rows, here as two separate removals, leaving the
        // front page alone.
        QCOMPARE(removes.count(), 2);
        QCOMPARE(window.rowCount(), 1);
        QCOMPARE(resets.count(), 0);
        // Index 0 is three steps from the material, out of reach, so no page is kept and the front
        // index becomes -1.
        model().setCurrentQuestionIndex(0);
        QCOMPARE(ids(), QStringList());
        QCOMPARE(window.frontIndex(), -1);
        window.letLeavingGo();
        QCOMPARE(window.rowCount(), 0);
    }

    void materialPagesMoveWithoutReset()
    {
        QList<Question> set;
        // Eight questions all in material "m", so every question in the set is a candidate page.
        for (int i = 0; i < 8; ++i)
            set.append(inMaterial(QString::number(i), QStringLiteral("m")));
        model().setQuestions(set);
        MaterialPageWindow window;
        QAbstractItemModelTester tester(&window, QAbstractItemModelTester::FailureReportingMode::QtTest);
        window.setModel(&model());
        window.setMaterialId(QStringLiteral("m"));
        QSignalSpy resets(&window, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&window, &QAbstractItemModel::rowsInserted);
        QSignalSpy removes(&window, &QAbstractItemModel::rowsRemoved);
        // Three pages at the start, the current question and the two after it.
        QCOMPARE(window.count(), 3);

        model().moveQuestion(1);
        // The step forward adds one row, announced by a single insert rather than a reset.
        QCOMPARE(window.count(), 4);
        QCOMPARE(inserts.count(), 1);
        // A jump to 7 keeps 5, 6 and 7 visible; the rows behind are only marked leaving, so
        // nothing is removed yet.
        model().setCurrentQuestionIndex(7);
        // The pages in the window: rows a move left stay, hidden, until let go.
        const auto ids = [&window] {
            QStringList out;
            for (int row = 0; row < window.rowCount(); ++row) {
                if (!window.data(window.index(row), MaterialPageWindow::LeavingRole).toBool())
                    out << window.data(window.index(row), MaterialPageWindow::QuestionIdRole).toString();
            }
            return out;
        };
        QCOMPARE(ids(), (QStringList{"5", "6", "7"}));
        QCOMPARE(removes.count(), 0);
        // Back into the window before it went: the row stays, no longer leaving.
        model().setCurrentQuestionIndex(5);
        // Rows 3 and 4 were still present and leaving, so they rejoin and the window shows 3 to 7.
        QCOMPARE(ids(), (QStringList{"3", "4", "5", "6", "7"}));
        window.letLeavingGo();
        // Only the three rows still leaving, for 0, 1 and 2, are removed, leaving the five visible
        // pages.
        QCOMPARE(removes.count(), 3);
        QCOMPARE(window.count(), 5);
        QCOMPARE(resets.count(), 0);
        // A new set drops what leaves at once.
        model().setCurrentQuestionIndex(0);
        // The new set holds only questions 0 and 1, with current 0, so both of them are mounted.
        model().setQuestions(set.mid(0, 2));
        QCOMPARE(ids(), (QStringList{"0", "1"}));
        QCOMPARE(window.count(), 2);
    }
};

// Generates the main that runs every private slot of the class; the moc include below is needed
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestQuestionBodyState)
#include "tst_questionbodystate.moc"
