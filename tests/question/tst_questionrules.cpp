/*
 * Checks the pure question-screen rules and content-view rules against fixed inputs, most as QTest
 * data-driven pairs where a `_data` slot adds named rows and the test slot reads them back with
 * QFETCH. Question sets are built from short kind strings by the helpers below and always matched
 * against the same two-material list. That list decides which questions count as having a
 * material, so every pager, mounting, generation and content-holding row depends on its ids. Text,
 * colour, size, band and swipe rules are checked as plain functions of their arguments, apart from
 * one call that briefly changes the global ink intensity.
 */
#include "ContentViewRules.h"
#include "HtmlContentStyle.h"
#include "QuestionScreenRules.h"
#include "SwipeRule.h"
#include "app/TransparentInkPalette.h"

#include <QColor>

#include <QTest>

#include <cmath>
#include <limits>

using namespace QuestionScreenRules;

namespace {

// Builds a question with only an id and an optional materialsId and no section intro, so it counts
// as an answerable question with its own page.
Question plain(const QString &id, const std::optional<QString> &materialsId = std::nullopt)
{
    Question q;
    q.id = id;
    q.materialsId = materialsId;
    return q;
}

// Builds a section introduction whose materialsId would match a material in materials() after
// trimming, so rows can check that introductions ignore materials regardless.
Question intro(const QString &id)
{
    Question q;
    q.id = id;
    q.sectionIntro = QuestionSectionIntro{QStringLiteral("一、常识"), QString(), 3};
    q.materialsId = QStringLiteral("12"); // never counts for an introduction
    return q;
}

// The first id has spaces around it and the second mixes case, so the rows show that ids are
// compared trimmed but case-sensitive, and that results hand back the id as stored (" 12 " with
// its spaces).
QList<Material> materials()
{
    return {Material{QStringLiteral(" 12 "), QStringLiteral("材料一"), QStringLiteral("<p>m</p>")},
            Material{QStringLiteral("Ab"), QString(), QString()}};
}

// A set by the kind of each question: "-" plain, "i" introduction, else a
// materialsId.
QList<Question> set(const QStringList &kinds)
{
    // Each question's id is its position as text, e.g. set({"-", "12"}) gives question "0" with no
    // material and question "1" with materialsId "12".
    QList<Question> questions;
    for (int i = 0; i < kinds.size(); ++i) {
        if (kinds.at(i) == QLatin1String("i"))
            questions << intro(QString::number(i));
        else
            questions << plain(QString::number(i), kinds.at(i) == QLatin1String("-")
                                                       ? std::nullopt
                                                       : std::optional<QString>(kinds.at(i)));
    }
    return questions;
}

} // namespace

class TestQuestionRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A QVariant column lets an invalid variant stand for an absent materialsId while
    // QVariant(QString()) stays a present but empty one, so both cases get their own row.
    void materialMatching_data()
    {
        QTest::addColumn<QVariant>("materialsId");
        QTest::addColumn<QString>("expected"); // the matched material's id, "" for none
        QTest::newRow("absent") << QVariant() << "";
        QTest::newRow("empty") << QVariant(QString()) << "";
        QTest::newRow("blank") << QVariant(QStringLiteral(" \n\t")) << "";
        QTest::newRow("zero") << QVariant(QStringLiteral(" 0 ")) << "";
        QTest::newRow("null any case") << QVariant(QStringLiteral("NuLL")) << "";
        QTest::newRow("spaces around both") << QVariant(QStringLiteral("\n12 ")) << " 12 ";
        QTest::newRow("exact") << QVariant(QStringLiteral("12")) << " 12 ";
        QTest::newRow("leading zero is another id") << QVariant(QStringLiteral("012")) << "";
        QTest::newRow("case matters") << QVariant(QStringLiteral("ab")) << "";
        QTest::newRow("not in the set") << QVariant(QStringLiteral("99")) << "";
    }

    void materialMatching()
    {
        QFETCH(QVariant, materialsId);
        QFETCH(QString, expected);
        // An invalid variant becomes nullopt; any valid one, even empty, becomes a present string.
        const Question q = plain(QStringLiteral("q"), materialsId.isValid() ? std::optional<QString>(materialsId.toString())
                                                                            : std::nullopt);
        const auto found = materialFor(q, materials());
        QCOMPARE(found ? found->id : QString(), expected);
        // Every row also confirms that an introduction matches nothing, although its materialsId
        // is "12".
        QVERIFY(!materialFor(intro(QStringLiteral("i")), materials()));
    }

    // The pager keeps plain pages within two places of current, clipped to the set: in ten plain
    // questions current 5 gives 3..7 and current 9 gives 7..9. Questions with a matched material
    // have no plain page and drop out; when current itself has one, only the next question is
    // kept, and only if it is plain.
    void pagerWindow_data()
    {
        QTest::addColumn<QList<Question>>("questions");
        QTest::addColumn<int>("current");
        QTest::addColumn<QList<int>>("expected");
        QList<Question> ten;
        for (int i = 0; i < 10; ++i)
            ten << plain(QString::number(i));
        // An empty set yields nothing even for current 0, so index 0 is not assumed to exist.
        QTest::newRow("empty set") << QList<Question>() << 0 << QList<int>();
        QTest::newRow("first of ten") << ten << 0 << QList<int>{0, 1, 2};
        QTest::newRow("last of ten") << ten << 9 << QList<int>{7, 8, 9};
        QTest::newRow("middle of ten") << ten << 5 << QList<int>{3, 4, 5, 6, 7};
        // Questions 1 and 2 both match the material stored as " 12 ", so at current 0 the window
        // 0..2 keeps only index 0.
        const QList<Question> mixed{plain("0"), plain("1", QStringLiteral("12")), plain("2", QStringLiteral("12")),
                                    plain("3")};
        QTest::newRow("materials left out, first") << mixed << 0 << QList<int>{0};
        QTest::newRow("materials left out, last") << mixed << 3 << QList<int>{3};
        // Behind a material question the next question's plain page waits.
        QTest::newRow("current has a material, material next") << mixed << 1 << QList<int>();
        QTest::newRow("current has a material, plain next") << mixed << 2 << QList<int>{3};
        QTest::newRow("last question has a material")
            << QList<Question>{plain("0"), plain("1", QStringLiteral("12"))} << 1 << QList<int>();
        QTest::newRow("current outside the set") << ten << 10 << QList<int>();
        QTest::newRow("current before the set") << ten << -1 << QList<int>();
        const QList<Question> unknownMaterial{plain("0"), plain("1", QStringLiteral("99"))};
        QTest::newRow("unknown material is a plain page") << unknownMaterial << 0 << QList<int>{0, 1};
        QTest::newRow("introductions stay") << QList<Question>{intro("i"), plain("1")} << 1 << QList<int>{0, 1};
    }

    void pagerWindow()
    {
        QFETCH(QList<Question>, questions);
        QFETCH(int, current);
        QFETCH(QList<int>, expected);
        QCOMPARE(visibleNormalQuestionIndices(questions, current, materials()), expected);
    }

    // Mounted materials are those of the current and the next question, each listed once and in
    // order; a material two places ahead or behind current is not mounted. "12" and " 12" both
    // resolve to the same material, so the current-and-next row lists it once.
    void mountedMaterials_data()
    {
        QTest::addColumn<QList<Question>>("questions");
        QTest::addColumn<int>("current");
        QTest::addColumn<QStringList>("expected"); // material ids as the set holds them
        QTest::newRow("empty set") << QList<Question>() << 0 << QStringList();
        QTest::newRow("two places out") << set({"-", "-", "-", "12"}) << 1 << QStringList();
        QTest::newRow("next question's material") << set({"-", "-", "-", "12"}) << 2 << QStringList{" 12 "};
        QTest::newRow("current and the next, each once")
            << set({"12", " 12", "Ab", "Ab", "-"}) << 1 << QStringList{" 12 ", "Ab"};
        QTest::newRow("the same material next") << set({"12", " 12", "Ab"}) << 0 << QStringList{" 12 "};
        QTest::newRow("the previous one is let go") << set({"Ab", "-", "12", "-"}) << 1 << QStringList{" 12 "};
        QTest::newRow("last question") << set({"-", "12"}) << 1 << QStringList{" 12 "};
        // "99" matches no material, and "0" and "null" count as no material (see the matching
        // rows), so nothing is mounted.
        QTest::newRow("unknown and no material") << set({"99", "0", "null", "-"}) << 1 << QStringList();
        QTest::newRow("introductions have none") << set({"i", "i", "-"}) << 0 << QStringList();
        QTest::newRow("current outside the set") << set({"12", "12"}) << 2 << QStringList();
        QTest::newRow("current before the set") << set({"12", "12"}) << -1 << QStringList();
    }

    void mountedMaterials()
    {
        QFETCH(QList<Question>, questions);
        QFETCH(int, current);
        QFETCH(QStringList, expected);
        QStringList ids;
        for (const Material &material : QuestionScreenRules::mountedMaterials(questions, current, materials()))
            ids << material.id;
        QCOMPARE(ids, expected);
    }

    // The profile of each question's views changes where the material does,
    // so that the views built ahead of a move to another material, or off
    // one, never share the page process of the stretch they leave.
    void contentGeneration_data()
    {
        // The generation starts at 0 and flips between 0 and 1 each time the matched material
        // differs from the previous question's, no material included. In "-,-,12,12,Ab,Ab,-" it
        // flips at index 2 (none to 12), at 4 (12 to Ab) and at 6 (Ab to none), giving
        // 0,0,1,1,0,0,1.
        QTest::addColumn<QList<Question>>("questions");
        QTest::addColumn<QList<int>>("expected"); // for each index in turn
        QTest::newRow("plain only") << set({"-", "-", "-"}) << QList<int>{0, 0, 0};
        QTest::newRow("plain, two materials, plain")
            << set({"-", "-", "12", " 12", "Ab", "Ab", "-"}) << QList<int>{0, 0, 1, 1, 0, 0, 1};
        QTest::newRow("starts with a material") << set({"Ab", "-", "Ab"}) << QList<int>{0, 1, 0};
        QTest::newRow("introductions and unknown materials are plain")
            << set({"i", "-", "99", "null", "12", "i"}) << QList<int>{0, 0, 0, 0, 1, 0};
    }

    void contentGeneration()
    {
        QFETCH(QList<Question>, questions);
        QFETCH(QList<int>, expected);
        QList<int> generations;
        for (int i = 0; i < questions.size(); ++i)
            generations << QuestionScreenRules::contentGeneration(questions, i, materials());
        QCOMPARE(generations, expected);
        // Indices outside the set, before or after it, give generation 0.
        QCOMPARE(QuestionScreenRules::contentGeneration(questions, -1, materials()), 0);
        QCOMPARE(QuestionScreenRules::contentGeneration(questions, questions.size(), materials()), 0);
    }

    // Which pages keep their content: the current stretch's and the next
    // question's; a page of another stretch (behind a one-question
    // material, or two ahead across one) holds none.
    void holdsContent_data()
    {
        // A stretch is the longest run around current of questions with the same matched material,
        // no material counting as one kind. In "-,-,12,-,-" at current 1 the stretch is 0..1 and
        // the next question 2 is added, giving {0,1,2}; at current 3 the stretch is 3..4 and the
        // next, 4, is already in it.
        QTest::addColumn<QList<Question>>("questions");
        QTest::addColumn<int>("current");
        QTest::addColumn<QList<int>>("holding"); // of all the indices of the set
        const QList<Question> oneMaterial = set({"-", "-", "12", "-", "-"});
        QTest::newRow("before a one-question material") << oneMaterial << 1 << QList<int>{0, 1, 2};
        QTest::newRow("on it") << oneMaterial << 2 << QList<int>{2, 3};
        QTest::newRow("after it") << oneMaterial << 3 << QList<int>{3, 4};
        QTest::newRow("materials back to back")
            << set({"12", " 12", "Ab", "Ab", "-"}) << 1 << QList<int>{0, 1, 2};
        QTest::newRow("the same material again later is another stretch")
            << set({"Ab", "-", "Ab"}) << 0 << QList<int>{0, 1};
        QTest::newRow("introductions and unknown materials are plain")
            << set({"i", "-", "99", "12"}) << 0 << QList<int>{0, 1, 2};
        QTest::newRow("last question") << set({"-", "-"}) << 1 << QList<int>{0, 1};
        QTest::newRow("current outside the set") << set({"-", "-"}) << 2 << QList<int>();
        QTest::newRow("current before the set") << set({"-", "-"}) << -1 << QList<int>();
    }

    void holdsContent()
    {
        QFETCH(QList<Question>, questions);
        QFETCH(int, current);
        QFETCH(QList<int>, holding);
        QList<int> found;
        // The loop runs from -1 to size inclusive so the indices just outside the set are also
        // checked; no row expects either of them to hold content.
        for (int i = -1; i <= questions.size(); ++i) {
            if (QuestionScreenRules::holdsContent(questions, current, i, materials()))
                found << i;
        }
        QCOMPARE(found, holding);
    }

    // Counts the non-introduction questions at indices up to and including current, so an
    // introduction repeats the count of the question before it: at c = 3 (intro "b") the count
    // stays 2, then question "3" makes it 3.
    void progressCount()
    {
        const QList<Question> set{intro("a"), plain("1"), plain("2"), intro("b"), plain("3")};
        const QList<qint64> expected{0, 1, 2, 2, 3};
        for (int c = 0; c < set.size(); ++c)
            QCOMPARE(answerableQuestionsBeforeCurrent(set, c), expected.at(c));
        QCOMPARE(answerableQuestionsBeforeCurrent({}, 0), 0);
    }

    // The one swipe rule of the question pager, the material view and the
    // analysis screen.
    void swipe_data()
    {
        // A step of 1 needs a leftward dx of at least 60 points, and -1 a rightward one, with |dx|
        // strictly above 1.4 times |dy|: (-100, 70) passes because 100 > 98, while (-140, 100)
        // fails since 140 is not above 140. NaN or infinite input gives 0.
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::addColumn<int>("step");
        QTest::newRow("59 pt does not start") << -59.0 << 0.0 << 0;
        QTest::newRow("60 pt left") << -60.0 << 0.0 << 1;
        // A drag from x = 100 to 10 in the window at zoom 1.5, mapped into the
        // content, falls a rounding short of 60 points; it still makes the 60.
        QTest::newRow("60 pt from a zoomed drag") << 10 * (1 / 1.5) - 100 * (1 / 1.5) << 0.0 << 1;
        QTest::newRow("left and a little down") << -100.0 << 50.0 << 1;
        QTest::newRow("(-100, 70): 100 > 98") << -100.0 << 70.0 << 1;
        QTest::newRow("(-100, 72): 100 < 100.8") << -100.0 << 72.0 << 0;
        QTest::newRow("not dominant enough") << -100.0 << 80.0 << 0;
        QTest::newRow("exactly 1.4 times is not enough") << -140.0 << 100.0 << 0;
        QTest::newRow("right") << 100.0 << 0.0 << -1;
        QTest::newRow("vertical up") << 0.0 << -200.0 << 0;
        QTest::newRow("vertical down") << 0.0 << 300.0 << 0;
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 0.0 << 0;
        QTest::newRow("infinite") << -std::numeric_limits<double>::infinity() << 0.0 << 0;
    }

    void swipe()
    {
        QFETCH(double, dx);
        QFETCH(double, dy);
        QFETCH(int, step);
        QCOMPARE(SwipeRule::step(dx, dy), step);
    }

    // With no card menu the title is a fixed default, but a card without a name gives an empty
    // title. With the introduction flag set, the progress text ignores the counts, and a 0 / 0
    // fraction is 0.0 rather than a division by zero.
    void topBarTexts()
    {
        QCOMPARE(title(std::nullopt), QStringLiteral("专项练习"));
        CardMenu unnamed;
        QCOMPARE(title(unnamed), QString());
        CardMenu named;
        named.name = QStringLiteral("言语理解");
        QCOMPARE(title(named), QStringLiteral("言语理解"));
        QCOMPARE(modeLabel(ExamMode::review), QStringLiteral("背题模式"));
        QCOMPARE(modeLabel(ExamMode::practice), QStringLiteral("做题模式"));
        QCOMPARE(progressText(false, 3, 20), QStringLiteral("3 / 20"));
        QCOMPARE(progressText(false, 0, 0), QStringLiteral("0 / 0"));
        QCOMPARE(progressText(true, 0, 20), QStringLiteral("题型说明"));
        QCOMPARE(progressFraction(0, 0), 0.0);
        QCOMPARE(progressFraction(1, 4), 0.25);
        QCOMPARE(progressFraction(4, 4), 1.0);
    }

    // Enum values are stored as int so QTest columns can hold them. In the normal look current
    // wins over answered. In the transparent look the fill is always clear, current shows only as
    // a faint title-coloured stroke, and answered is not shown at all.
    void numberColours_data()
    {
        QTest::addColumn<bool>("transparent");
        QTest::addColumn<bool>("current");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<int>("fill");
        QTest::addColumn<int>("text");
        QTest::addColumn<int>("stroke");
        QTest::newRow("current") << false << true << false << int(NumberFill::Primary) << int(NumberText::White)
                                 << int(NumberStroke::Clear);
        QTest::newRow("current wins over answered") << false << true << true << int(NumberFill::Primary)
                                                    << int(NumberText::White) << int(NumberStroke::Clear);
        QTest::newRow("answered") << false << false << true << int(NumberFill::Soft) << int(NumberText::Title)
                                  << int(NumberStroke::Clear);
        QTest::newRow("open") << false << false << false << int(NumberFill::Background) << int(NumberText::Title)
                              << int(NumberStroke::Clear);
        QTest::newRow("transparent current") << true << true << false << int(NumberFill::Clear)
                                             << int(NumberText::Title) << int(NumberStroke::TitleFaint);
        QTest::newRow("transparent answered looks open") << true << false << true << int(NumberFill::Clear)
                                                         << int(NumberText::Title) << int(NumberStroke::Clear);
    }

    void numberColours()
    {
        QFETCH(bool, transparent);
        QFETCH(bool, current);
        QFETCH(bool, answered);
        QFETCH(int, fill);
        QFETCH(int, text);
        QFETCH(int, stroke);
        QCOMPARE(int(numberFill(transparent, current, answered)), fill);
        // Text and stroke take no answered argument, so only the fill can depend on it.
        QCOMPARE(int(numberText(transparent, current)), text);
        QCOMPARE(int(numberStroke(transparent, current)), stroke);
    }

    // A number's description tells what its fill shows, and what the
    // transparent look does not show at all (an answered number looks open).
    void numberDescriptions_data()
    {
        // The description names the answered state first and adds a current-question suffix when
        // current is set, all four combinations covered.
        QTest::addColumn<bool>("answered");
        QTest::addColumn<bool>("current");
        QTest::addColumn<QString>("description");
        QTest::newRow("open") << false << false << QStringLiteral("未答");
        QTest::newRow("answered") << true << false << QStringLiteral("已答");
        QTest::newRow("open, current") << false << true << QStringLiteral("未答，当前题");
        QTest::newRow("answered, current") << true << true << QStringLiteral("已答，当前题");
    }
    void numberDescriptions()
    {
        QFETCH(bool, answered);
        QFETCH(bool, current);
        QFETCH(QString, description);
        QCOMPARE(numberDescription(answered, current), description);
    }

    // With answered below total (10, 7) the message names the 3 unanswered; when all are answered,
    // including 0 of 0, a different fixed message is used. An empty section description is
    // replaced by a default, but whitespace alone is returned unchanged.
    void confirmationAndSectionTexts()
    {
        QCOMPARE(submitConfirmationMessage(10, 7), QStringLiteral("还有 3 道题未作答，确认提交吗？"));
        QCOMPARE(submitConfirmationMessage(10, 10), QStringLiteral("提交后将生成练习报告。"));
        QCOMPARE(submitConfirmationMessage(0, 0), QStringLiteral("提交后将生成练习报告。"));
        QCOMPARE(answeredCountText(2, 5), QStringLiteral("已答 2 / 5"));
        QCOMPARE(sectionCountText(0), QStringLiteral("共 0 题"));
        QCOMPARE(sectionCountText(12345), QStringLiteral("共 12345 题"));
        QCOMPARE(sectionDescriptionText(QString()), QStringLiteral("准备好后进入本题型开始作答。"));
        QCOMPARE(sectionDescriptionText(QStringLiteral("   ")), QStringLiteral("   "));
    }

    // The image sheet: 640 x 480 at the sheet scale of the stored zoom, each
    // side cut to the screen's visible frame on its own.
    void sheetSize_data()
    {
        // The sheet scale follows uiScale held within 0.5..1.5, with 1.03 becoming 1.05 and
        // non-finite input giving 1.0. The size is 640 x 480 times that scale, e.g. 1.05 gives 672
        // x 504. Each side is then capped by the visible frame on its own (960 x 720 on a 900-wide
        // frame gives 900 x 720), and an empty frame applies no cap.
        QTest::addColumn<double>("uiScale");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QSizeF>("visibleFrame"); // empty: no screen
        QTest::addColumn<QSizeF>("size");
        const QSizeF large(2560, 1400);
        QTest::newRow("1.0") << 1.0 << 1.0 << large << QSizeF(640, 480);
        QTest::newRow("1.03 rounds up") << 1.03 << 1.05 << large << QSizeF(672, 504);
        QTest::newRow("0.3 held at 0.5") << 0.3 << 0.5 << large << QSizeF(320, 240);
        QTest::newRow("2.0 held at 1.5") << 2.0 << 1.5 << large << QSizeF(960, 720);
        QTest::newRow("2.0 on a narrow screen") << 2.0 << 1.5 << QSizeF(900, 1000) << QSizeF(900, 720);
        QTest::newRow("2.0 on a low screen") << 2.0 << 1.5 << QSizeF(1280, 700) << QSizeF(960, 700);
        QTest::newRow("no screen keeps the base size") << 1.2 << 1.2 << QSizeF() << QSizeF(768, 576);
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 1.0 << large << QSizeF(640, 480);
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 1.0 << large << QSizeF(640, 480);
    }

    void sheetSize()
    {
        QFETCH(double, uiScale);
        QFETCH(double, scale);
        QFETCH(QSizeF, visibleFrame);
        QFETCH(QSizeF, size);
        QCOMPARE(ContentViewRules::sheetScale(uiScale), scale);
        QCOMPARE(ContentViewRules::previewSize(uiScale, visibleFrame), size);
    }

    void decodeSizeFollowsThePixelRatio()
    {
        // The size is multiplied by the pixel ratio, 400.5 x 2 giving 801; a ratio of 0 leaves the
        // size as it is.
        QCOMPARE(ContentViewRules::decodeSize(QSizeF(600, 400.5), 2.0), QSizeF(1200, 801));
        QCOMPARE(ContentViewRules::decodeSize(QSizeF(600, 400), 0), QSizeF(600, 400));
    }

    // The band a tall page is drawn in: it stays while what shows is well
    // inside it, recentres when what shows nears its edge, and never leaves
    // the page.
    void contentBand_data()
    {
        // Pages up to somewhat over two viewports, or with a zero or NaN viewport, are drawn
        // whole; a 6000 page with a 500 viewport gets a 1000 band. When the visible range nears
        // the band's edge, the band is recentred on the visible middle and kept inside the page:
        // 400..900 has middle 650, so the top becomes 650 - 500 = 150, and 5500..6000 would give
        // 5250, held to 6000 - 1000 = 5000.
        QTest::addColumn<double>("content");
        QTest::addColumn<double>("viewport");
        QTest::addColumn<double>("visibleTop");
        QTest::addColumn<double>("shownTop");
        QTest::addColumn<double>("band");
        QTest::addColumn<double>("top");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("short page: whole") << 900.0 << 500.0 << 0.0 << 0.0 << 900.0 << 0.0;
        QTest::newRow("a little over two screens: whole") << 1250.0 << 500.0 << 700.0 << 0.0 << 1250.0 << 0.0;
        QTest::newRow("no scroller: whole") << 6000.0 << 0.0 << 0.0 << 0.0 << 6000.0 << 0.0;
        QTest::newRow("NaN viewport: whole") << 6000.0 << nan << 0.0 << 0.0 << 6000.0 << 0.0;
        QTest::newRow("at the top") << 6000.0 << 500.0 << 0.0 << 0.0 << 1000.0 << 0.0;
        QTest::newRow("well inside stays") << 6000.0 << 500.0 << 200.0 << 0.0 << 1000.0 << 0.0;
        QTest::newRow("near the foot recentres") << 6000.0 << 500.0 << 400.0 << 0.0 << 1000.0 << 150.0;
        QTest::newRow("far below recentres") << 6000.0 << 500.0 << 2950.0 << 0.0 << 1000.0 << 2700.0;
        QTest::newRow("near the head recentres") << 6000.0 << 500.0 << 2750.0 << 2700.0 << 1000.0 << 2500.0;
        QTest::newRow("held at the page's end") << 6000.0 << 500.0 << 5500.0 << 3000.0 << 1000.0 << 5000.0;
        QTest::newRow("at the end stays") << 6000.0 << 500.0 << 5500.0 << 5000.0 << 1000.0 << 5000.0;
        QTest::newRow("a band beyond a shrunk page is held to it") << 3000.0 << 500.0 << 2500.0 << 4000.0 << 1000.0
                                                                    << 2000.0;
        // With nothing showing the band does not move; the shown top 1200.4 comes back as 1200.
        QTest::newRow("nothing shows: stays") << 6000.0 << 500.0 << -1.0 << 1200.4 << 1000.0 << 1200.0;
    }

    void contentBand()
    {
        QFETCH(double, content);
        QFETCH(double, viewport);
        QFETCH(double, visibleTop);
        QFETCH(double, shownTop);
        QFETCH(double, band);
        QFETCH(double, top);
        QCOMPARE(ContentViewRules::bandHeight(content, viewport), band);
        // visibleTop < 0: the view is off screen, nothing of it shows.
        const double from = visibleTop < 0 ? 0 : visibleTop;
        const double to = visibleTop < 0 ? 0 : std::min(content, visibleTop + viewport);
        QCOMPARE(ContentViewRules::bandTop(content, band, from, to, shownTop), top);
    }

    // Only http(s) addresses with a host and data:image addresses load. Other schemes, relative
    // paths and non-image data are refused, while empty or unparsable text is invalid, a separate
    // kind from refused.
    void imageAddresses_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("kind");
        QTest::newRow("https") << "https://img.example.com/a.png" << int(ContentViewRules::Loadable);
        QTest::newRow("plain http") << "http://img.example.com/a.png?x=1" << int(ContentViewRules::Loadable);
        QTest::newRow("data image") << "data:image/png;base64,iVBORw0KGgo=" << int(ContentViewRules::Loadable);
        QTest::newRow("data html") << "data:text/html,hello" << int(ContentViewRules::Refused);
        QTest::newRow("relative") << "img/a.png" << int(ContentViewRules::Refused);
        QTest::newRow("root relative") << "/a.png" << int(ContentViewRules::Refused);
        QTest::newRow("file") << "file:///etc/passwd" << int(ContentViewRules::Refused);
        QTest::newRow("javascript") << "javascript:alert(1)" << int(ContentViewRules::Refused);
        QTest::newRow("http without host") << "http:///a.png" << int(ContentViewRules::Refused);
        QTest::newRow("empty") << "" << int(ContentViewRules::Invalid);
        QTest::newRow("does not parse") << "http://exa mple.com/%zz" << int(ContentViewRules::Invalid);
    }

    void imageAddresses()
    {
        QFETCH(QString, source);
        QFETCH(int, kind);
        QCOMPARE(ContentViewRules::imageAddress(source), kind);
    }

    // A lone less-than is not markup even before a letter, but real tag pairs and escaped tags
    // both are.
    void optionMarkup_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("markup");
        QTest::newRow("less-than, space and digit") << "x < 3" << false;
        QTest::newRow("less-than before a letter, no greater-than") << "a<b 且 c" << false;
        QTest::newRow("subscript pair") << "H<sub>2</sub>O" << true;
        QTest::newRow("escaped tags") << "&lt;p&gt;甲&lt;/p&gt;" << true;
        QTest::newRow("plain Chinese") << "以上都不对" << false;
    }

    void optionMarkup()
    {
        QFETCH(QString, content);
        QFETCH(bool, markup);
        QCOMPARE(ContentViewRules::hasMarkup(content), markup);
    }

    // Only a bare paragraph of text is drawn without a web view; its text is
    // what the page would show.
    void plainParagraph_data()
    {
        // Only a single attribute-free paragraph of text with no tags inside, escaped or real,
        // counts as plain. paragraphText returns that text with references decoded and whitespace
        // runs collapsed, and an empty string for every row that is not plain.
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("plain");
        QTest::addColumn<QString>("text");
        QTest::newRow("one paragraph") << "<p>选项1：增长约3%</p>" << true << "选项1：增长约3%";
        QTest::newRow("upper-case tags, blanks around") << "\n <P>甲</P>\t" << true << "甲";
        QTest::newRow("white space runs collapse") << "<p>  A\n\n  B\t</p>" << true << "A B";
        // Two no-break spaces stay two spaces, as the page shows them.
        QTest::newRow("references decoded") << "<p>A &amp; B&nbsp;&nbsp;C</p>" << true << "A & B  C";
        QTest::newRow("empty paragraph") << "<p></p>" << true << "";
        QTest::newRow("attribute") << "<p class=\"x\">甲</p>" << false << "";
        QTest::newRow("inline tag") << "<p>H<sub>2</sub>O</p>" << false << "";
        QTest::newRow("two paragraphs") << "<p>甲</p><p>乙</p>" << false << "";
        QTest::newRow("text outside") << "<p>甲</p>乙" << false << "";
        QTest::newRow("escaped tag inside") << "<p>&lt;b&gt;甲&lt;/b&gt;</p>" << false << "";
        QTest::newRow("escaped paragraph") << "&lt;p&gt;甲&lt;/p&gt;" << false << "";
        QTest::newRow("image") << "<p><img src=\"a.png\"></p>" << false << "";
        QTest::newRow("greater-than in text") << "<p>x > 3</p>" << false << "";
        QTest::newRow("no markup") << "甲" << false << "";
    }

    void plainParagraph()
    {
        QFETCH(QString, html);
        QFETCH(bool, plain);
        QFETCH(QString, text);
        QCOMPARE(ContentViewRules::isPlainParagraph(html), plain);
        QCOMPARE(ContentViewRules::paragraphText(html), text);
    }

    // The colour the page gives its text, in both looks.
    void contentTextColour()
    {
        // With no colour given the text is (51, 51, 51) at the given opacity, and a negative
        // opacity gives alpha 0.
        QCOMPARE(ContentViewRules::contentTextColor(0.86, QString()).rgb(), QColor(51, 51, 51).rgb());
        QVERIFY(std::abs(ContentViewRules::contentTextColor(0.86, QString()).alphaF() - 0.86) < 0.001);
        QCOMPARE(ContentViewRules::contentTextColor(-1, QString()).alpha(), 0);
        // The intensity is put back to 1 before the comparisons, since a failing QCOMPARE returns
        // at once and would otherwise leave the global intensity at 0.5 for later tests.
        TransparentInkPalette::setCurrentIntensity(0.5);
        const QColor ink = ContentViewRules::contentTextColor(1, QStringLiteral("#22A06B"));
        TransparentInkPalette::setCurrentIntensity(1);
        QCOMPARE(ink.rgb(), QColor(0x22, 0xA0, 0x6B).rgb());
        QVERIFY(std::abs(ink.alphaF() - 0.5) < 0.001);
        // The question-option line height is its 16-point font times 1.4.
        QCOMPARE(ContentViewRules::styleLineHeight(HtmlContentStyle::QuestionOption), 16 * 1.4);
        QCOMPARE(ContentViewRules::styleFontSize(HtmlContentStyle::AnalysisOption), 15.0);
    }

    void optionStyleAndReferences()
    {
        // Font size 15 selects the analysis option style and 16 the question option style.
        QCOMPARE(ContentViewRules::optionContentStyle(15), int(HtmlContentStyle::AnalysisOption));
        QCOMPARE(ContentViewRules::optionContentStyle(16), int(HtmlContentStyle::QuestionOption));
        // Named and hexadecimal references are decoded; text without references, including a bare
        // less-than and a double space, comes back unchanged.
        QCOMPARE(ContentViewRules::decodeCharacterReferences(QStringLiteral("A &amp; B &#x4E00; &lt;3")),
                 QStringLiteral("A & B 一 <3"));
        QCOMPARE(ContentViewRules::decodeCharacterReferences(QStringLiteral("x < y  z")), QStringLiteral("x < y  z"));
    }

    // What a screen reader reads after an option's letter: the option's
    // words as a sighted user reads them, then its mark once it has one.
    void optionDescription_data()
    {
        // Feedback 0 adds no mark, 1 adds the right mark, and both -1 and 2 add the wrong-pick
        // mark. Tags are stripped and the words trimmed; an image is read by its alt text, or by a
        // generic image word when alt is missing or empty, set off by spaces when it sits amid
        // text.
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("feedback");
        QTest::addColumn<QString>("description");
        QTest::newRow("plain, unmarked") << "北京" << 0 << "北京";
        QTest::newRow("plain with references") << " A &amp; B " << 0 << "A & B";
        QTest::newRow("a less-than that is no tag") << "x < 3" << 0 << "x < 3";
        QTest::newRow("HTML, right") << "<p>H<sub>2</sub>O</p>" << 1 << "H2O，正确";
        QTest::newRow("HTML, wrong pick") << "<p>上海</p>" << -1 << "上海，错选";
        QTest::newRow("an image only, wrong pick")
            << "<p><img src=\"https://img.example.com/a.png\"></p>" << 2 << "图片，错选";
        QTest::newRow("an image by its words") << "<p><img src=\"a.png\" alt=\"三角形\"></p>" << 0 << "三角形";
        QTest::newRow("an image amid text") << "<p>约<img src=\"f.png\" alt=\"\">平方米</p>" << 0 << "约 图片 平方米";
        QTest::newRow("empty") << "" << 0 << "";
    }
    void optionDescription()
    {
        QFETCH(QString, content);
        QFETCH(int, feedback);
        QFETCH(QString, description);
        QCOMPARE(ContentViewRules::optionDescription(content, feedback), description);
    }
};

// QTEST_MAIN builds an application object and runs every private slot of the class; each `_data`
// slot runs before its test of the same name.
QTEST_MAIN(TestQuestionRules)
#include "tst_questionrules.moc"
