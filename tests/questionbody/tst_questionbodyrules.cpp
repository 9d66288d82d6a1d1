// The rules of a question page that need no model: option letters and marks,
// button texts, option row colours, the material split and the
// scroll-position memory.

#include "ContentViewRules.h"
#include "MaterialPanelRatios.h"
#include "MaterialSplitController.h"
#include "MaterialSplitGeometry.h"
#include "QuestionBodyRules.h"
#include "ScrollOffsetObserver.h"
#include "Theme.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>
#include <optional>

using namespace QuestionBodyRules;

// Registering these types with the meta-type system lets QTest::addColumn and QFETCH carry
// OptionFeedback, std::optional<double> and QuestionType values in the data tables below.
Q_DECLARE_METATYPE(QuestionBodyRules::OptionFeedback)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(QuestionType)

namespace {

// A pane the observer drives: it scrolls when asked, within its own bounds.
struct FakePane
{
    // The observer under test. The constructor loops its scrollRequested signal straight back into
    // setViewportY, so each request lands at once, the way a real view would scroll.
    ScrollOffsetObserver observer;
    double contentHeight = 0;
    // Fixed at 300 for every pane, so the largest reachable offset is the content height minus
    // 300; the scrollRestore rows are worked out from this.
    double viewportHeight = 300;
    // Counts scroll requests, so a test can tell a restore that moved the pane from one that found
    // it already in place.
    int scrolls = 0;

    // Every property is set between classBegin and componentComplete, so the observer sees cache,
    // key, heights and starting offset together; the tests read the restored offset right after
    // construction. startY lets a test model a reused pane that was already scrolled before it got
    // this key.
    FakePane(ScrollOffsetCache *cache, const QString &key, double content, double startY = 0)
        : contentHeight(content)
    {
        QObject::connect(&observer, &ScrollOffsetObserver::scrollRequested, &observer, [this](double y) {
            ++scrolls;
            observer.setViewportY(y);
        });
        observer.classBegin();
        observer.setCache(cache);
        observer.setKey(key);
        observer.setViewportHeight(viewportHeight);
        observer.setContentHeight(content);
        observer.setViewportY(startY);
        observer.componentComplete();
    }
    // Calls userScrolled before moving, so the new offset counts as the user's own. The tests show
    // that such a scroll ends a pending restore and is written to the cache, while a bare
    // setViewportY during a restore is not.
    void userScrollTo(double y)
    {
        observer.userScrolled();
        observer.setViewportY(y);
    }
};

} // namespace

// Tests the page rules that need no model: pure functions for texts, marks and colours, the split
// geometry, the split controller writing into a MaterialPanelRatios store, and
// ScrollOffsetObserver working against a ScrollOffsetCache.
class TestQuestionBodyRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What a screen reader says of a question and of a choice.
    void readingTitle_data()
    {
        // number is the question's one-based position and count the total. A number of 0 drops the
        // position part and leaves only the type tag.
        QTest::addColumn<qint64>("number");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QuestionType>("type");
        QTest::addColumn<QString>("words");
        QTest::newRow("single") << qint64(2) << qint64(6) << QuestionType::single << "第2题，共6题，单选题";
        QTest::newRow("multiple, last") << qint64(6) << qint64(6) << QuestionType::multiple << "第6题，共6题，多选题";
        QTest::newRow("subjective") << qint64(1) << qint64(1) << QuestionType::answer << "第1题，共1题，简答题";
        QTest::newRow("not numbered") << qint64(0) << qint64(6) << QuestionType::single << "单选题";
        // A count the question lies beyond is never said.
        QTest::newRow("count behind") << qint64(3) << qint64(2) << QuestionType::single << "第3题，共3题，单选题";
    }
    // In the "count behind" row the count is raised to the number, so question 3 of 2 is read as 3
    // of 3.
    void readingTitle()
    {
        QFETCH(qint64, number);
        QFETCH(qint64, count);
        QFETCH(QuestionType, type);
        QFETCH(QString, words);
        QCOMPARE(QuestionBodyRules::readingTitle(number, count, type), words);
    }

    void choiceAnnouncement_data()
    {
        // Every row announces letter B. An empty expectation means nothing is announced, which
        // leaves the change to the screen reader itself.
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("multiple");
        QTest::addColumn<OptionFeedback>("feedback");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("bySpace");
        QTest::addColumn<QString>("words");
        const auto none = OptionFeedback::none;
        QTest::newRow("single by key") << true << false << none << false << false << "已选择 B";
        // A single choice that loses its selection because another option was picked says nothing,
        // while an unticked multiple choice does announce the removal.
        QTest::newRow("single let go as another is chosen") << false << false << none << false << false << "";
        QTest::newRow("single, focused, Return") << true << false << none << true << false << "已选择 B";
        // The screen reader says a focused radio button's change by Space itself.
        QTest::newRow("single, focused, Space") << true << false << none << true << true << "";
        QTest::newRow("multiple chosen by key") << true << true << none << false << false << "已选择 B";
        QTest::newRow("multiple let go by key") << false << true << none << false << false << "已取消选择 B";
        // ... and a focused check box's change by any key.
        QTest::newRow("multiple, focused") << true << true << none << true << false << "";
        // Revealed feedback is added after the selection words, so the verdict is part of the same
        // sentence.
        QTest::newRow("revealed right") << true << false << OptionFeedback::correct << false << false << "已选择 B，正确";
        QTest::newRow("revealed wrong") << true << false << OptionFeedback::wrongPick << false << false << "已选择 B，错选";
    }
    void choiceAnnouncement()
    {
        QFETCH(bool, selected);
        QFETCH(bool, multiple);
        QFETCH(OptionFeedback, feedback);
        QFETCH(bool, focused);
        QFETCH(bool, bySpace);
        QFETCH(QString, words);
        QCOMPARE(QuestionBodyRules::choiceAnnouncement(QStringLiteral("B"), selected, multiple, feedback, focused, bySpace),
                 words);
    }

    // optionLetter returns the code point index + 65, so 0 is A (65), 25 is Z (90) and 26 is
    // simply the next code point, 91. It does not wrap to another alphabet.
    void optionLetters_data()
    {
        QTest::addColumn<qint64>("index");
        QTest::addColumn<QString>("letter");
        QTest::newRow("first") << qint64(0) << QStringLiteral("A");
        QTest::newRow("last latin") << qint64(25) << QStringLiteral("Z");
        QTest::newRow("after Z") << qint64(26) << QStringLiteral("[");
        QTest::newRow("lower case") << qint64(32) << QStringLiteral("a");
        // When index + 65 would be a surrogate (0xD800) or lie past the last code point, the
        // letter falls back to the one-based position in decimal, index + 1.
        QTest::newRow("surrogate range") << qint64(0xD800 - 65) << QString::number(0xD800 - 64);
        QTest::newRow("beyond unicode") << qint64(0x110000 - 65) << QString::number(0x110000 - 64);
        // Code points above the Basic Multilingual Plane are kept as a real character. The
        // expectation is built from UCS-4, so it holds both UTF-16 units.
        QTest::newRow("astral") << qint64(0x1F600 - 65) << QString::fromUcs4(U"\U0001F600", 1);
    }
    void optionLetters()
    {
        QFETCH(qint64, index);
        QFETCH(QString, letter);
        QCOMPARE(optionLetter(index), letter);
    }

    void optionMarks_data()
    {
        // mode is cast to ExamMode; the rows here and in buttonTexts treat 0 as practice and 1 as
        // review.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("revealed");
        QTest::addColumn<QString>("correct");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("expected"); // one mark per letter A-D: . none, + correct, x wrong pick

        // Marks appear only in review mode after the answer is revealed. Practice gives none, even
        // when revealed.
        QTest::newRow("practice never marks") << 0 << true << "A,C" << "B" << "....";
        QTest::newRow("review before reveal") << 1 << false << "A,C" << "B" << "....";
        QTest::newRow("right pick") << 1 << true << "A,C" << "A" << "+.+.";
        QTest::newRow("wrong pick") << 1 << true << "A,C" << "B" << "+x+.";
        // The correct list is matched without regard to case and with the space after a comma
        // skipped, so "a, c" marks A and C even though nothing is picked.
        QTest::newRow("lower case with separator") << 1 << true << "a, c" << "" << "+.+.";
        QTest::newRow("nothing picked") << 1 << true << "D" << "" << "...+";
        // Every picked letter outside the correct list is a wrong pick. The correct letter is
        // marked even when it was not picked.
        QTest::newRow("several wrong picks") << 1 << true << "C" << "A,B,D" << "xx+x";
    }
    void optionMarks()
    {
        QFETCH(int, mode);
        QFETCH(bool, revealed);
        QFETCH(QString, correct);
        QFETCH(QString, picked);
        QFETCH(QString, expected);
        QString marks;
        // Runs the first four letters through optionFeedback and writes one character for each, so
        // a whole row of marks compares as one string such as "+x+.".
        for (int i = 0; i < 4; ++i) {
            const auto feedback = optionFeedback(optionLetter(i), ExamMode(mode), revealed, correct, picked);
            marks += feedback == OptionFeedback::correct ? u'+' : feedback == OptionFeedback::wrongPick ? u'x' : u'.';
        }
        QCOMPARE(marks, expected);
    }

    void selection_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("stored"); // invalid: no entry
        QTest::addColumn<QString>("expected");
        QTest::newRow("single, none") << 1 << QVariant() << "....";
        QTest::newRow("single, exact") << 1 << QVariant(QStringLiteral("B")) << ".x..";
        // A single choice compares the stored text exactly.
        QTest::newRow("single, lower case") << 1 << QVariant(QStringLiteral("b")) << "....";
        // A multiple-choice entry is a comma-separated list of letters, so "A,C" selects the first
        // and third options.
        QTest::newRow("multiple") << 2 << QVariant(QStringLiteral("A,C")) << "x.x.";
        QTest::newRow("multiple, emptied") << 2 << QVariant(QString()) << "....";
    }
    void selection()
    {
        QFETCH(int, type);
        QFETCH(QVariant, stored);
        QFETCH(QString, expected);
        // An invalid QVariant becomes std::nullopt, meaning no entry at all, whereas an empty
        // QString is a stored but emptied answer. In both cases nothing is selected.
        const std::optional<QString> entry = stored.isValid() ? std::optional(stored.toString()) : std::nullopt;
        QString marks;
        for (int i = 0; i < 4; ++i)
            marks += isOptionSelected(optionLetter(i), QuestionType(type), entry) ? u'x' : u'.';
        QCOMPARE(marks, expected);
    }

    void buttonTexts_data()
    {
        // The confirm text depends on the mode, but the reveal text depends only on whether the
        // question is last. On the last question both read the same hand-in text whatever the
        // mode.
        QTest::addColumn<bool>("last");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("reveal");
        QTest::newRow("practice") << false << 0 << "确认并进入下一题" << "查看解析";
        QTest::newRow("review") << false << 1 << "确定" << "查看解析";
        QTest::newRow("last, practice") << true << 0 << "确认并交卷" << "确认并交卷";
        QTest::newRow("last wins over review") << true << 1 << "确认并交卷" << "确认并交卷";
    }
    void buttonTexts()
    {
        QFETCH(bool, last);
        QFETCH(int, mode);
        QFETCH(QString, confirm);
        QFETCH(QString, reveal);
        QCOMPARE(confirmLabel(last, ExamMode(mode)), confirm);
        QCOMPARE(revealLabel(last), reveal);
    }

    void pageFlags()
    {
        // isLastQuestion takes a zero-based index and the count: 4 of 5 is last, 3 of 5 is not,
        // and index 0 of an empty set counts as last.
        QVERIFY(isLastQuestion(0, 0)); // an empty set
        QVERIFY(isLastQuestion(4, 5));
        QVERIFY(!isLastQuestion(3, 5));
        // With the same true flag, review mode locks the page and practice does not.
        QVERIFY(isLocked(ExamMode::review, true));
        QVERIFY(!isLocked(ExamMode::practice, true));
        // With the flag true, the review result shows for a multiple choice in review mode. It
        // shows neither for an answer-type question in review nor for a single choice in practice.
        QVERIFY(showsReviewResult(QuestionType::multiple, ExamMode::review, true));
        QVERIFY(!showsReviewResult(QuestionType::answer, ExamMode::review, true));
        QVERIFY(!showsReviewResult(QuestionType::single, ExamMode::practice, true));
        QCOMPARE(typeTag(QuestionType::answer), QStringLiteral("简答题"));
        // analysisHtml substitutes its fixed text only for an empty string. A lone space is
        // returned unchanged, so whitespace is not treated as empty.
        QCOMPARE(analysisHtml(QString()), QStringLiteral("暂无解析"));
        QCOMPARE(analysisHtml(QStringLiteral(" ")), QStringLiteral(" "));
    }

    void htmlOpacities_data()
    {
        // Text opacity is 0.86 on a normal page and full on a transparent one. The transparent
        // image rows fit 0.68 times the level, taken as at least 1 and capped at 1: 0.5 gives
        // 0.68, 1.2 gives 0.816, and 1.65 would give 1.122, so it caps.
        QTest::addColumn<bool>("transparent");
        QTest::addColumn<double>("level");
        QTest::addColumn<double>("text");
        QTest::addColumn<double>("image");
        QTest::newRow("normal") << false << 1.65 << 0.86 << 1.0;
        QTest::newRow("transparent, dim") << true << 0.5 << 1.0 << 0.68;
        QTest::newRow("transparent, bright, capped") << true << 1.65 << 1.0 << 1.0;
        QTest::newRow("transparent, raised") << true << 1.2 << 1.0 << 0.816;
    }
    void htmlOpacities()
    {
        QFETCH(bool, transparent);
        QFETCH(double, level);
        QFETCH(double, text);
        QFETCH(double, image);
        QCOMPARE(htmlTextOpacity(transparent), text);
        // Image opacity is compared within 1e-9 because a product such as 0.68 × 1.2 is not
        // exactly 0.816 in binary floating point.
        QVERIFY(std::abs(htmlImageOpacity(transparent, level) - image) < 1e-9);
    }

    void optionColours_data()
    {
        QTest::addColumn<bool>("transparent");
        QTest::addColumn<double>("level");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<OptionFeedback>("feedback");
        QTest::addColumn<bool>("hovering");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("border");
        QTest::addColumn<QColor>("letter");
        QTest::addColumn<QColor>("row");

        const QColor white = QColor::fromRgbF(1, 1, 1);
        const QColor clear = QColor::fromRgbF(0, 0, 0, 0);
        const QColor primary = Theme::appPrimary();
        const QColor green = Theme::appGreen();
        const QColor red = Theme::appRed();
        const QColor secondary = Theme::appSecondary();
        const auto at = [](QColor c, double a) { return Theme::withOpacity(c, a); };
        const auto none = OptionFeedback::none;

        // On a normal page with nothing picked, the option fill is the app background, the border
        // is black at 7% and the row stays white even while hovered.
        QTest::newRow("plain") << false << 1.0 << false << none << true << Theme::appBackground()
                               << QColor::fromRgbF(0, 0, 0, 0.07f) << secondary << white;
        QTest::newRow("picked") << false << 1.0 << true << none << false << primary << primary << white
                                << at(Theme::appPrimarySoft(), 0.55);
        // Feedback colour replaces the selection colour for both fill and border, and the row
        // takes the same colour at 10% opacity.
        QTest::newRow("feedback beats selection") << false << 1.0 << true << OptionFeedback::correct << false
                                                  << green << green << white << at(green, 0.10);
        QTest::newRow("wrong pick") << false << 1.0 << true << OptionFeedback::wrongPick << false << red << red
                                    << white << at(red, 0.10);
        // On a transparent page the fill and row stay clear, so the border and letter carry all
        // the colour. For a picked option they reach full opacity at level 1.3 or with the pointer
        // over, and drop to 0.83 at level 0.6 with the pointer outside.
        QTest::newRow("transparent plain") << true << 1.0 << false << none << true << clear << at(secondary, 0.45)
                                           << secondary << clear;
        QTest::newRow("transparent picked, pointer outside") << true << 1.3 << true << none << false << clear
                                                             << at(primary, 1.0) << at(primary, 1.0) << clear;
        QTest::newRow("transparent picked, dim, pointer outside") << true << 0.6 << true << none << false << clear
                                                                  << at(primary, 0.83) << at(primary, 0.83) << clear;
        QTest::newRow("transparent picked, pointer over") << true << 0.6 << true << none << true << clear
                                                          << at(primary, 1.0) << at(primary, 1.0) << clear;
        // Feedback on a transparent page at level 1.3 is drawn at 0.936, not at the full opacity
        // the picked primary gets at that same level.
        QTest::newRow("transparent feedback") << true << 1.3 << false << OptionFeedback::correct << true << clear
                                              << at(green, 0.936) << at(green, 0.936) << clear;
    }
    void optionColours()
    {
        QFETCH(bool, transparent);
        QFETCH(double, level);
        QFETCH(bool, selected);
        QFETCH(OptionFeedback, feedback);
        QFETCH(bool, hovering);
        QFETCH(QColor, fill);
        QFETCH(QColor, border);
        QFETCH(QColor, letter);
        QFETCH(QColor, row);
        // OptionLook bundles the five inputs in this order, so one value drives all four colour
        // functions.
        const OptionLook look{transparent, level, selected, feedback, hovering};
        QCOMPARE(optionFillColor(look), fill);
        QCOMPARE(optionBorderColor(look), border);
        QCOMPARE(optionLetterColor(look), letter);
        QCOMPARE(optionRowFillColor(look), row);
        // When feedback is set, optionFeedbackColor with the same page settings must equal the
        // border, which ties the border to the feedback colour.
        if (feedback != OptionFeedback::none)
            QCOMPARE(optionFeedbackColor(feedback, transparent, level), border);
    }

    // Option texts: plain text unless they hold a tag, written out or escaped.
    void optionMarkup_data()
    {
        // A less-than sign before a digit or space, an unclosed <b, and entities around plain
        // numbers are not tags. Tag names match in either case.
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("markup");
        QTest::newRow("plain") << "北京" << false;
        QTest::newRow("less than a digit") << "x < 3" << false;
        QTest::newRow("unclosed tag") << "a <b and more" << false;
        QTest::newRow("subscript") << "H<sub>2</sub>O" << true;
        QTest::newRow("upper case tag") << "<P>甲</P>" << true;
        QTest::newRow("escaped") << "&lt;p&gt;甲&lt;/p&gt;" << true;
        QTest::newRow("escaped comparison") << "1 &lt; 2 &gt; 0" << false;
    }
    void optionMarkup()
    {
        QFETCH(QString, content);
        QFETCH(bool, markup);
        QCOMPARE(ContentViewRules::hasMarkup(content), markup);
    }

    // The one split rule of the question and the analysis screens.
    void splitLayout_data()
    {
        // The top is the ratio times the available height. A missing or NaN ratio uses 0.46 (500 ×
        // 0.46 = 230). The result is clamped to 0 below and to height − 72 above so the card keeps
        // 72 points: 0.95 × 500 = 475 becomes 428.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        const std::optional<double> none;
        QTest::addColumn<double>("available");
        QTest::addColumn<std::optional<double>>("ratio");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("height");
        QTest::newRow("default ratio") << 500.0 << std::optional(0.46) << 230.0 << 500.0;
        QTest::newRow("no stored ratio") << 500.0 << none << 230.0 << 500.0;
        QTest::newRow("card keeps 72") << 500.0 << std::optional(0.95) << 428.0 << 500.0;
        QTest::newRow("infinite ratio") << 500.0 << std::optional(inf) << 428.0 << 500.0;
        // A height under 72 puts the top at 0. A zero, NaN or infinite height is replaced by 1,
        // again with the top at 0.
        QTest::newRow("shorter than the card") << 60.0 << std::optional(0.46) << 0.0 << 60.0;
        QTest::newRow("no height") << 0.0 << std::optional(0.46) << 0.0 << 1.0;
        QTest::newRow("negative ratio") << 500.0 << std::optional(-0.2) << 0.0 << 500.0;
        // A NaN must not collapse the material pane.
        QTest::newRow("NaN ratio") << 500.0 << std::optional(nan) << 230.0 << 500.0;
        QTest::newRow("NaN height") << nan << std::optional(0.46) << 0.0 << 1.0;
        QTest::newRow("infinite height") << inf << std::optional(0.46) << 0.0 << 1.0;
        QTest::newRow("relative to the height") << 1000.0 << std::optional(0.5) << 500.0 << 1000.0;
    }
    void splitLayout()
    {
        QFETCH(double, available);
        QFETCH(std::optional<double>, ratio);
        QFETCH(double, top);
        QFETCH(double, height);
        const auto split = MaterialSplitGeometry::layout(available, ratio);
        QCOMPARE(split.top, top);
        QCOMPARE(split.height, height);
        // In every row the span below the top is at least 72, or the whole height when that is
        // smaller.
        QVERIFY(split.height - split.top >= std::min(72.0, split.height));
    }

    void dragRatio_data()
    {
        // On the default 500-point split, ratioForDrag adds the translation to the start, clamps
        // to 0 .. 428 and divides by 500. For example, 230 + 20 = 250 gives 0.5.
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("translation");
        QTest::addColumn<double>("ratio");
        QTest::newRow("down") << 230.0 << 20.0 << 250.0 / 500.0;
        QTest::newRow("above the top") << 230.0 << -1000.0 << 0.0;
        QTest::newRow("below the bottom") << 230.0 << 2000.0 << 428.0 / 500.0;
        // A NaN translation keeps the start (230/500 = 0.46), while a NaN start gives 0.
        QTest::newRow("NaN translation keeps the start") << 230.0 << std::numeric_limits<double>::quiet_NaN() << 230.0 / 500.0;
        QTest::newRow("NaN start") << std::numeric_limits<double>::quiet_NaN() << 20.0 << 0.0;
    }
    void dragRatio()
    {
        QFETCH(double, start);
        QFETCH(double, translation);
        QFETCH(double, ratio);
        const auto split = MaterialSplitGeometry::layout(500, std::nullopt);
        QCOMPARE(MaterialSplitGeometry::ratioForDrag(split, start, translation), ratio);
    }

    // 6 pt from the press, in any direction, starts a handle drag.
    void handleDragStart_data()
    {
        // The check compares the Euclidean distance with 6. 4 and 4 is about 5.66, below; 4.3 and
        // −4.3 is about 6.08, above. A NaN component never starts a drag.
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::addColumn<bool>("starts");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("5.9 down") << 0.0 << 5.9 << false;
        QTest::newRow("6 up") << 0.0 << -6.0 << true;
        QTest::newRow("6 sideways") << 6.0 << 0.0 << true;
        QTest::newRow("4 and 4: 5.7 away") << 4.0 << 4.0 << false;
        QTest::newRow("4.3 and -4.3: 6.1 away") << 4.3 << -4.3 << true;
        QTest::newRow("NaN") << nan << 10.0 << false;
    }
    void handleDragStart()
    {
        QFETCH(double, dx);
        QFETCH(double, dy);
        QFETCH(bool, starts);
        QCOMPARE(MaterialSplitGeometry::handleDragStarts(dx, dy), starts);
    }

    // The pointer on the handle: every press measures afresh.
    void pointerOnTheHandle()
    {
        // The controller stores each question's ratio in ratios under its id. Until a drag has
        // begun nothing is stored, as the check after the 5-point move shows.
        MaterialPanelRatios ratios;
        MaterialSplitController split;
        split.setRatios(&ratios);
        split.setQuestionId(QStringLiteral("q1"));
        split.setAvailableHeight(500);
        split.pointerPressed(100, 300);
        split.pointerMoved(100, 295); // 5 away: not yet
        QVERIFY(!split.dragging());
        QVERIFY(!ratios.contains(QStringLiteral("q1")));
        // 100 up from the press at y 300 moves the top from the default 230 to 130.
        split.pointerMoved(100, 200);
        QVERIFY(split.dragging());
        QCOMPARE(split.top(), 130.0);
        split.pointerReleased(100, 200);
        QVERIFY(!split.dragging());

        // Pressed and released 8 lower with no move between: 8 down from 130.
        split.pointerPressed(50, 100);
        // A release 6 or more from its press applies its offset even with no move in between.
        split.pointerReleased(50, 108);
        QCOMPARE(split.top(), 138.0);
        // A press and release in place changes nothing.
        split.pointerPressed(50, 100);
        split.pointerReleased(50, 100);
        QCOMPARE(split.top(), 138.0);
        // A move without a press (the pointer only passing over) does nothing.
        split.pointerMoved(50, 400);
        QCOMPARE(split.top(), 138.0);
        // A drag taken away stays where it was last put and ends.
        split.pointerPressed(0, 0);
        // The move 40 down from the press sets 138 + 40 = 178 before the cancel.
        split.pointerMoved(0, 40);
        split.pointerCanceled();
        QVERIFY(!split.dragging());
        QCOMPARE(split.top(), 178.0);
        // After the cancel there is no press, so this move is ignored.
        split.pointerMoved(0, 100);
        QCOMPARE(split.top(), 178.0);
    }

    void handleDrag()
    {
        // dragChanged and dragEnded take the total translation since the drag began, whereas the
        // pointer calls take positions.
        MaterialPanelRatios ratios;
        MaterialSplitController split;
        split.setRatios(&ratios);
        split.setQuestionId(QStringLiteral("q1"));
        split.setAvailableHeight(500);
        // With no stored ratio the top is 0.46 of 500, that is 230, and nothing is stored for q1
        // yet.
        QCOMPARE(split.top(), 230.0);
        QVERIFY(!ratios.contains(QStringLiteral("q1")));

        // The drag measures from where it began, not from the moving split.
        split.dragChanged(20);
        QCOMPARE(split.top(), 250.0);
        // 40 is added to the 230 the drag began at, giving 270, not 250 + 40.
        split.dragChanged(40);
        QCOMPARE(split.top(), 270.0);
        // A total of −1000 clamps the top to 0, which is stored as ratio 0, and the drag ends.
        split.dragEnded(-1000); // above the top edge
        QCOMPARE(ratios.ratio(QStringLiteral("q1")), 0.0);
        QVERIFY(!split.dragging());

        // A new drag begins at the stored top 0. 0 + 2000 clamps to 428, and 428/500 is stored.
        split.dragChanged(2000); // below the bottom: the card keeps 72
        split.dragEnded(2000);
        QCOMPARE(ratios.ratio(QStringLiteral("q1")), 428.0 / 500.0);

        // Each question keeps its own split; a resize recomputes without rewriting.
        split.setQuestionId(QStringLiteral("q2"));
        // q2 has no entry, so it gets the default 230.
        QCOMPARE(split.top(), 230.0);
        split.setQuestionId(QStringLiteral("q1"));
        // q1's stored 0.856 times 300 is 256.8, which is above 300 − 72 = 228, so the top clamps
        // to 228 and the card is 72. The stored ratio stays 428/500.
        split.setAvailableHeight(300);
        QCOMPARE(split.top(), 228.0);
        QCOMPARE(split.cardHeight(), 72.0);
        QCOMPARE(ratios.ratio(QStringLiteral("q1")), 428.0 / 500.0);
    }

    void dragEndsWhenTheQuestionChanges()
    {
        MaterialPanelRatios ratios;
        MaterialSplitController split;
        split.setRatios(&ratios);
        // Here the height is set before any question id, the reverse order of the other tests.
        split.setAvailableHeight(500);
        split.setQuestionId(QStringLiteral("q1"));
        // This drag stores q1's ratio at once, 130/500, without any dragEnded.
        split.dragChanged(-100); // from 230 to 130
        split.setQuestionId(QStringLiteral("q2"));
        QVERIFY(!split.dragging());
        // The drag goes on over q2, measured from q2's own split.
        split.dragChanged(-100);
        // The next dragChanged starts a fresh drag at q2's default 230, so −100 gives 130 again
        // and q2 stores the same ratio as q1.
        QCOMPARE(ratios.ratio(QStringLiteral("q2")), 130.0 / 500.0);
        QCOMPARE(ratios.ratio(QStringLiteral("q1")), 130.0 / 500.0);
    }

    void scrollRestore_data()
    {
        // saved is the cached offset, content the pane height, startY where the pane begins and
        // shownAt the offset after construction. scrolled tells whether a scroll was requested,
        // and pending whether the restore still waits for content.
        QTest::addColumn<double>("saved");
        QTest::addColumn<double>("content"); // viewport 300
        QTest::addColumn<double>("startY");
        QTest::addColumn<double>("shownAt");
        QTest::addColumn<bool>("scrolled");
        QTest::addColumn<bool>("pending");
        QTest::newRow("reachable") << 400.0 << 1000.0 << 0.0 << 400.0 << true << false;
        // The offset is clamped to content − 300. A shortfall of up to a point still counts as
        // done (699 gives 399, 599.5 gives 299.5), while 650 falls 50 short and keeps the restore
        // pending.
        QTest::newRow("content one short") << 400.0 << 699.0 << 0.0 << 399.0 << true << false;
        QTest::newRow("content too short") << 400.0 << 650.0 << 0.0 << 350.0 << true << true;
        QTest::newRow("half a point short") << 300.0 << 599.5 << 0.0 << 299.5 << true << false;
        // 399.6 is near enough to 400 that no scroll is requested.
        QTest::newRow("already there") << 400.0 << 1000.0 << 399.6 << 399.6 << false << false;
        QTest::newRow("shorter than the viewport, small") << 0.5 << 200.0 << 0.0 << 0.0 << false << false;
        // Content shorter than the viewport can't scroll. A saved 0.5 counts as reached, 300 stays
        // pending, and a negative offset leaves the pane at 0 with nothing pending.
        QTest::newRow("shorter than the viewport") << 300.0 << 200.0 << 0.0 << 0.0 << false << true;
        QTest::newRow("negative") << -40.0 << 1000.0 << 0.0 << 0.0 << false << false;
    }
    void scrollRestore()
    {
        QFETCH(double, saved);
        QFETCH(double, content);
        QFETCH(double, startY);
        QFETCH(double, shownAt);
        QFETCH(bool, scrolled);
        QFETCH(bool, pending);
        ScrollOffsetCache cache;
        // Question keys are the "question:" prefix followed by the id. Material panes use
        // materialKey instead, as in the next test.
        const QString key = ScrollOffsetCache::questionKey(QStringLiteral("7"));
        QCOMPARE(key, QStringLiteral("question:7"));
        cache.setValue(key, saved);
        FakePane pane(&cache, key, content, startY);
        QCOMPARE(pane.observer.viewportY(), shownAt);
        QCOMPARE(pane.scrolls > 0, scrolled);
        QCOMPARE(pane.observer.restoring(), pending);
        QCOMPARE(*cache.value(key), saved); // restoring never writes
    }

    void restoreFollowsGrowingContent()
    {
        ScrollOffsetCache cache;
        const QString key = ScrollOffsetCache::materialKey(QStringLiteral("m1"));
        cache.setValue(key, 400);
        // Content of 500 allows at most 200, so the pane goes there and keeps restoring.
        FakePane pane(&cache, key, 500);
        QCOMPARE(pane.observer.viewportY(), 200.0);
        QVERIFY(pane.observer.restoring());
        // A scroll while restoring (the view settling) is not recorded.
        pane.observer.setViewportY(150);
        QCOMPARE(*cache.value(key), 400.0);
        // Growth to 800 allows up to 500, so the pending restore finishes at the saved 400.
        pane.observer.setContentHeight(800);
        QCOMPARE(pane.observer.viewportY(), 400.0);
        QVERIFY(!pane.observer.restoring());
        // Once restoring has ended, ordinary viewport changes are written to the cache.
        pane.observer.setViewportY(420);
        QCOMPARE(*cache.value(key), 420.0);
    }

    void restoreThatCannotCompleteEndsAtTheFirstUserScroll()
    {
        ScrollOffsetCache cache;
        const QString key = ScrollOffsetCache::questionKey(QStringLiteral("9"));
        cache.setValue(key, 900);
        // Content of 500 reaches only 200 of the saved 900, so the restore stays pending.
        FakePane pane(&cache, key, 500); // will never grow
        QVERIFY(pane.observer.restoring());
        pane.userScrollTo(120);
        QVERIFY(!pane.observer.restoring());
        QCOMPARE(*cache.value(key), 120.0);
        // Later growth no longer pulls the pane away from where the user is.
        const int scrolls = pane.scrolls;
        pane.observer.setContentHeight(2000);
        QCOMPARE(pane.scrolls, scrolls);
        QCOMPARE(pane.observer.viewportY(), 120.0);
    }

    void firstVisitStartsAtTheTop()
    {
        ScrollOffsetCache cache;
        const QString key = ScrollOffsetCache::questionKey(QStringLiteral("1"));
        // With no cache entry the pane is scrolled to 0 rather than left at 250, and nothing is
        // pending.
        FakePane pane(&cache, key, 1000, 250); // a reused pane left further down
        QCOMPARE(pane.observer.viewportY(), 0.0);
        QVERIFY(!pane.observer.restoring());
        pane.observer.setViewportY(30);
        QCOMPARE(*cache.value(key), 30.0);
    }

    void keyChangeRestoresTheNewKey()
    {
        ScrollOffsetCache cache;
        const QString first = ScrollOffsetCache::questionKey(QStringLiteral("1"));
        const QString second = ScrollOffsetCache::questionKey(QStringLiteral("2"));
        cache.setValue(second, 500);
        FakePane pane(&cache, first, 2000);
        pane.observer.setViewportY(80);
        // Switching the key restores from the new entry. The 80 was already written under the
        // first key, and it remains there.
        pane.observer.setKey(second);
        QCOMPARE(pane.observer.viewportY(), 500.0);
        QCOMPARE(*cache.value(first), 80.0); // the old entry stays
        QCOMPARE(*cache.value(second), 500.0);
    }

    void sharedKeyLastWriteWins()
    {
        ScrollOffsetCache cache;
        const QString key = ScrollOffsetCache::questionKey(QStringLiteral("1"));
        FakePane a(&cache, key, 2000);
        FakePane b(&cache, key, 2000);
        // Both observers write to the same key. The cache keeps whichever value arrived last.
        a.observer.setViewportY(100);
        b.observer.setViewportY(200);
        QCOMPARE(*cache.value(key), 200.0);
    }
};

// QTEST_MAIN creates the application object and runs every private slot of the class. The moc
// include supplies the meta-object that Q_OBJECT needs in a .cpp file.
QTEST_MAIN(TestQuestionBodyRules)
#include "tst_questionbodyrules.moc"
