/*
 * Implements the view-free rules of the question screen as stateless free functions, so they can
 * be called in any order. Most take the question list, an index into it and the material list, and
 * return page indices, materials, a profile number or a yes/no. The rest turn plain counts or
 * flags into display text or answer-card style kinds. Material membership always goes through
 * materialFor, and where two materials are compared their ids are trimmed first, so stray spaces
 * do not split a stretch.
 */
#include "QuestionScreenRules.h"

#include "AnswerCircleModel.h"

#include <algorithm>

namespace QuestionScreenRules {

QList<int> visibleNormalQuestionIndices(const QList<Question> &questions, qint64 current,
                                        const QList<Material> &materials)
{
    QList<int> indices;
    const qint64 count = questions.size();
    if (current < 0 || current >= count)
        return indices;
    if (materialFor(questions.at(current), materials)) {
        if (current + 1 < count && !materialFor(questions.at(current + 1), materials))
            indices.append(int(current + 1));
        return indices;
    }
    // The window is clamped to the set, so a current near either end gives a shorter list rather
    // than an out-of-range index.
    const qint64 first = std::max<qint64>(0, current - pagerReach);
    const qint64 last = std::min<qint64>(count - 1, current + pagerReach);
    for (qint64 i = first; i <= last; ++i) {
        if (!materialFor(questions.at(i), materials))
            indices.append(int(i));
    }
    return indices;
}

QList<Material> mountedMaterials(const QList<Question> &questions, qint64 current, const QList<Material> &materials)
{
    QList<Material> mounted;
    const qint64 count = questions.size();
    if (current < 0 || current >= count)
        return mounted;
    // Only current and the next question are examined, and the upper bound is clamped because the
    // last question has no next.
    for (qint64 i = current; i <= std::min(current + 1, count - 1); ++i) {
        const auto material = materialFor(questions.at(i), materials);
        // Checking against the first entry is enough because at most two are appended; two
        // neighbours with one material give a single entry.
        if (material && (mounted.isEmpty() || mounted.first().id.trimmed() != material->id.trimmed()))
            mounted.append(*material);
    }
    return mounted;
}

int contentGeneration(const QList<Question> &questions, qint64 index, const QList<Material> &materials)
{
    if (index < 0 || index >= questions.size())
        return 0;
    const auto key = [&](qint64 i) {
        const auto material = materialFor(questions.at(i), materials);
        return material ? material->id.trimmed() : QString();
    };
    // Counts the changes of key from question 0 up to index, so each call is linear in index.
    // Example: keys [A, A, none, B] give 2 changes at index 3 (profile 0) and 1 change at index 2
    // (profile 1).
    int stretches = 0;
    QString previous = key(0);
    for (qint64 i = 1; i <= index; ++i) {
        QString current = key(i);
        if (current != previous)
            ++stretches;
        previous = std::move(current);
    }
    return stretches % 2;
}

bool holdsContent(const QList<Question> &questions, qint64 current, qint64 index, const QList<Material> &materials)
{
    const qint64 count = questions.size();
    if (current < 0 || current >= count || index < 0 || index >= count)
        return false;
    // The current page and the one laid out ahead keep content whatever their material.
    if (index == current || index == current + 1)
        return true;
    const auto key = [&](qint64 i) {
        const auto material = materialFor(questions.at(i), materials);
        return material ? material->id.trimmed() : QString();
    };
    // The same stretch: every question between the two reads the same material, or none.
    const QString stretch = key(current);
    // The closed range between the two indices is scanned, so any break in the stretch voids it.
    // Keys [A, A, A] with current 2 and index 0 hold content; keys [A, none, A] do not.
    for (qint64 i = std::min(index, current); i <= std::max(index, current); ++i) {
        if (key(i) != stretch)
            return false;
    }
    return true;
}

qint64 answerableQuestionsBeforeCurrent(const QList<Question> &questions, qint64 current)
{
    qint64 count = 0;
    // Current itself is counted when it is not a section introduction, so the first plain question
    // gives 1; a negative current gives 0 and one past the end counts the whole set.
    for (qint64 i = 0; i <= current && i < questions.size(); ++i) {
        if (!questions.at(i).sectionIntro)
            ++count;
    }
    return count;
}

QString title(const std::optional<CardMenu> &menu)
{
    // Without a card menu the title falls back to a fixed practice name.
    return menu ? menu->name : QStringLiteral("专项练习");
}

QString modeLabel(ExamMode mode)
{
    return mode == ExamMode::review ? QStringLiteral("背题模式") : QStringLiteral("做题模式");
}

QString progressText(bool onSectionIntro, qint64 number, qint64 count)
{
    if (onSectionIntro)
        return QStringLiteral("题型说明");
    return QString::number(number) + QStringLiteral(" / ") + QString::number(count);
}

double progressFraction(qint64 before, qint64 count)
{
    // The denominator is at least 1, so an empty set gives 0 instead of dividing by zero; 3 of 12
    // gives 0.25.
    return double(before) / std::max(1.0, double(count));
}

NumberFill numberFill(bool transparent, bool current, bool answered)
{
    // Transparency outranks both current and answered, and current outranks answered.
    if (transparent)
        return NumberFill::Clear;
    if (current)
        return NumberFill::Primary;
    return answered ? NumberFill::Soft : NumberFill::Background;
}

NumberText numberText(bool transparent, bool current)
{
    return current && !transparent ? NumberText::White : NumberText::Title;
}

NumberStroke numberStroke(bool transparent, bool current)
{
    return transparent && current ? NumberStroke::TitleFaint : NumberStroke::Clear;
}

QString numberDescription(bool answered, bool current)
{
    return AnswerCircleModel::description(answered ? QStringLiteral("已答") : QStringLiteral("未答"), current);
}

QString answeredCountText(qint64 answered, qint64 answerable)
{
    return QStringLiteral("已答 %1 / %2").arg(answered).arg(answerable);
}

QString submitConfirmationMessage(qint64 answerable, qint64 answered)
{
    // Zero unanswered, or a negative difference, falls through to the report message.
    const qint64 unanswered = answerable - answered;
    if (unanswered > 0)
        return QStringLiteral("还有 ") + QString::number(unanswered) + QStringLiteral(" 道题未作答，确认提交吗？");
    return QStringLiteral("提交后将生成练习报告。");
}

QString sectionCountText(qint64 count)
{
    return QStringLiteral("共 %1 题").arg(count);
}

QString sectionDescriptionText(const QString &description)
{
    return description.isEmpty() ? QStringLiteral("准备好后进入本题型开始作答。") : description;
}

} // namespace QuestionScreenRules
