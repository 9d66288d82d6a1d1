/*
 * Pure functions that turn an option's or question's state into the labels, spoken announcements,
 * opacities and colors the question body shows. Letters come from the option's position, feedback
 * appears only once an answer is revealed in review mode, and the color functions pick from
 * Theme's palette by the OptionLook's transparent, feedback, selected, hovering and level fields.
 */
#include "QuestionBodyRules.h"

#include "Theme.h"
#include "models/Question.h"

#include <algorithm>

namespace QuestionBodyRules {

QString optionLetter(qint64 index)
{
    // Offset from 'A': index 0 gives "A", 2 gives "C"; a negative index, a code past the Unicode
    // range or one in the surrogate block falls back to the 1-based number, so -1 gives "0".
    const qint64 code = index + 65;
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (index >= 0 && code < 0x110000 && !surrogate) {
        const char32_t scalar = char32_t(code);
        return QString::fromUcs4(&scalar, 1);
    }
    return QString::number(index + 1);
}

OptionFeedback optionFeedback(const QString &letter, ExamMode mode, bool revealed, const QString &correctAnswer,
                              const QString &userAnswer)
{
    if (mode != ExamMode::review || !revealed)
        return OptionFeedback::none;
    // Correct takes precedence: a letter both correct and picked reports correct.
    if (Question::answerSet(correctAnswer).contains(letter))
        return OptionFeedback::correct;
    if (Question::answerSet(userAnswer).contains(letter))
        return OptionFeedback::wrongPick;
    return OptionFeedback::none;
}

bool isOptionSelected(const QString &letter, QuestionType type, const std::optional<QString> &stored)
{
    if (!stored)
        return false;
    // Multiple choice matches by set membership; any other type needs the stored text to equal the
    // letter exactly.
    if (type == QuestionType::multiple)
        return Question::answerSet(*stored).contains(letter);
    return *stored == letter;
}

QString typeTag(QuestionType type)
{
    switch (type) {
    case QuestionType::multiple:
        return QStringLiteral("多选题");
    case QuestionType::answer:
        return QStringLiteral("简答题");
    case QuestionType::single:
        break;
    }
    // Single choice and any value outside the listed cases share this tag.
    return QStringLiteral("单选题");
}

QString readingTitle(qint64 number, qint64 count, QuestionType type)
{
    if (number <= 0)
        return typeTag(type);
    // The total is raised to the number so the title never shows a number beyond the count: number
    // 5 with count 3 shows 5 of 5.
    return QStringLiteral("第%1题，共%2题，%3").arg(number).arg(std::max(count, number)).arg(typeTag(type));
}

QString choiceAnnouncement(const QString &letter, bool selected, bool multiple, OptionFeedback feedback, bool focused,
                           bool pressedBySpace)
{
    // Deselecting in a single-choice question says nothing, and a focused option says nothing when
    // multiple or pressed by Space.
    if (!selected && !multiple)
        return {};
    if (focused && (multiple || pressedBySpace))
        return {};
    QString words = (selected ? QStringLiteral("已选择 ") : QStringLiteral("已取消选择 ")) + letter;
    if (feedback == OptionFeedback::correct)
        words += QStringLiteral("，正确");
    else if (feedback == OptionFeedback::wrongPick)
        words += QStringLiteral("，错选");
    return words;
}

QString confirmLabel(bool isLastQuestion, ExamMode mode)
{
    // The last question takes the submit label in every mode.
    if (isLastQuestion)
        return QStringLiteral("确认并交卷");
    if (mode == ExamMode::review)
        return QStringLiteral("确定");
    return QStringLiteral("确认并进入下一题");
}

QString revealLabel(bool isLastQuestion)
{
    return isLastQuestion ? QStringLiteral("确认并交卷") : QStringLiteral("查看解析");
}

QString analysisHtml(const QString &analysis)
{
    return analysis.isEmpty() ? QStringLiteral("暂无解析") : analysis;
}

double htmlTextOpacity(bool transparent)
{
    return transparent ? 1.0 : 0.86;
}

double htmlImageOpacity(bool transparent, double level)
{
    return transparent ? Theme::levelBoosted(0.68, level) : 1.0;
}

namespace {

QColor feedbackBase(OptionFeedback feedback)
{
    // Any feedback other than correct maps to red, so callers check for none first.
    return feedback == OptionFeedback::correct ? Theme::appGreen() : Theme::appRed();
}

const QColor white = QColor::fromRgbF(1, 1, 1);
const QColor clear = QColor::fromRgbF(0, 0, 0, 0);

} // namespace

QColor optionFillColor(const OptionLook &look)
{
    // A transparent look has no fill even with feedback showing.
    if (look.transparent)
        return clear;
    if (look.feedback != OptionFeedback::none)
        return feedbackBase(look.feedback);
    return look.selected ? Theme::appPrimary() : Theme::appBackground();
}

QColor optionBorderColor(const OptionLook &look)
{
    // Feedback overrides selection for the border, softened by the level only when transparent.
    if (look.feedback != OptionFeedback::none) {
        const QColor c = feedbackBase(look.feedback);
        return look.transparent ? Theme::withOpacity(c, Theme::levelBoosted(0.72, look.level)) : c;
    }
    if (look.transparent) {
        if (!look.selected)
            return Theme::withOpacity(Theme::appSecondary(), 0.45);
        return Theme::withOpacity(Theme::appPrimary(), Theme::levelBoosted(look.hovering ? 1.0 : 0.83, look.level));
    }
    return look.selected ? Theme::appPrimary() : QColor::fromRgbF(0, 0, 0, 0.07f);
}

QColor optionLetterColor(const OptionLook &look)
{
    if (look.feedback != OptionFeedback::none) {
        if (!look.transparent)
            return white;
        return Theme::withOpacity(feedbackBase(look.feedback), Theme::levelBoosted(0.72, look.level));
    }
    if (!look.selected)
        return Theme::appSecondary();
    if (!look.transparent)
        return white;
    return Theme::transparentPrimary(look.hovering, 1.0, look.level);
}

QColor optionRowFillColor(const OptionLook &look)
{
    if (look.transparent)
        return clear;
    if (look.feedback != OptionFeedback::none)
        return Theme::withOpacity(feedbackBase(look.feedback), 0.10);
    return look.selected ? Theme::withOpacity(Theme::appPrimarySoft(), 0.55) : white;
}

QColor optionFeedbackColor(OptionFeedback feedback, bool transparent, double level)
{
    if (feedback == OptionFeedback::none)
        return clear;
    const QColor c = feedbackBase(feedback);
    return transparent ? Theme::withOpacity(c, Theme::levelBoosted(0.72, level)) : c;
}

} // namespace QuestionBodyRules
