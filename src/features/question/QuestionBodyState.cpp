/*
 * Backs one question page by looking its question up by id in the model's list, loading the
 * question's options into the option list and then recomputing each option's selected and feedback
 * marks. findQuestion must run before refresh, since refresh reads the rows that findQuestion set.
 * A new question list repeats the lookup. Answer, reveal, mode, index and look changes only redo
 * the marks. The page's properties are worked out on each read from the cached question copy and
 * the model, through QuestionBodyRules. Every action calls a model operation directly.
 */
#include "QuestionBodyState.h"

#include "Theme.h"

using namespace QuestionBodyRules;

QuestionBodyState::QuestionBodyState(QObject *parent)
    : QObject(parent)
    , m_options(new OptionListModel(this))
{
    // A theme change only re-emits changed: the option colours are computed on each call from
    // Theme::level(), and the marks do not depend on the theme.
    connect(&Theme::shared(), &Theme::changed, this, &QuestionBodyState::changed);
}

void QuestionBodyState::setModel(AppModel *model)
{
    if (m_model == model)
        return;
    // Cuts every connection from the old model to this object, so its signals stop refreshing this
    // page.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model) {
        // A new list may hold a changed copy of this id, or none at all, so the lookup runs again
        // before the marks are redone.
        connect(m_model, &AppModel::questionsChanged, this, [this] {
            findQuestion();
            refresh();
        });
        // These signals alter only what the marks and properties read from the model; the cached
        // question stays as it is, so refresh alone is enough.
        for (auto signal : {&AppModel::answersChanged, &AppModel::revealedQuestionIDsChanged,
                            &AppModel::examModeChanged, &AppModel::currentQuestionIndexChanged,
                            &AppModel::studyTransparencyEnabledChanged, &AppModel::transparentInkHexChanged,
                            &AppModel::transparentInkIntensityChanged, &AppModel::transparentAppearanceLevelChanged})
            connect(m_model, signal, this, &QuestionBodyState::refresh);
    }
    Q_EMIT modelChanged();
    findQuestion();
    refresh();
}

void QuestionBodyState::setQuestionId(const QString &questionId)
{
    if (m_questionId == questionId)
        return;
    m_questionId = questionId;
    Q_EMIT questionIdChanged();
    findQuestion();
    refresh();
}

void QuestionBodyState::findQuestion()
{
    // Reset first, so that no model, an empty id or an id missing from the list leaves the page
    // invalid with an empty option list.
    m_question.reset();
    if (m_model && !m_questionId.isEmpty()) {
        // The first match wins and is copied; later edits to the list reach this page only through
        // questionsChanged.
        for (const Question &candidate : m_model->questions()) {
            if (candidate.id == m_questionId) {
                m_question = candidate;
                break;
            }
        }
    }
    m_options->setContents(m_question ? m_question->questionOptions : QList<QString>());
}

void QuestionBodyState::refresh()
{
    // Without a question the option list is already empty, so only changed is emitted.
    if (m_question) {
        const ExamMode mode = examMode();
        const bool isRevealed = revealed();
        const std::optional<QString> stored = storedAnswer();
        // An unanswered question gives feedback an empty user answer, while isOptionSelected still
        // receives the empty optional.
        const QString user = stored.value_or(QString());
        QList<OptionListModel::Marks> marks;
        marks.reserve(m_options->rowCount());
        for (int row = 0; row < m_options->rowCount(); ++row) {
            const QString letter = m_options->letter(row);
            marks.append({isOptionSelected(letter, m_question->questionType, stored),
                          optionFeedback(letter, mode, isRevealed, m_question->answer, user)});
        }
        m_options->setMarks(marks);
    }
    Q_EMIT changed();
}

ExamMode QuestionBodyState::examMode() const
{
    return m_model ? m_model->examMode() : ExamMode::practice;
}

std::optional<QString> QuestionBodyState::storedAnswer() const
{
    if (!m_model || !m_question)
        return std::nullopt;
    // Answers are keyed by question id; a missing key means the question has no stored answer.
    const auto it = m_model->answers().constFind(m_question->id);
    if (it == m_model->answers().cend())
        return std::nullopt;
    return *it;
}

QuestionType QuestionBodyState::questionType() const
{
    return m_question ? m_question->questionType : QuestionType::single;
}

QString QuestionBodyState::typeTag() const
{
    return QuestionBodyRules::typeTag(questionType());
}

QString QuestionBodyState::readingTitle() const
{
    // Section intros are skipped in both counts. For example, in [intro, q1, q2, intro, q3] q2
    // gets number 2 and count 3, and an intro passes number 0, so its title names only the type.
    if (!m_question || !m_model)
        return {};
    qint64 number = 0;
    qint64 count = 0;
    for (const Question &question : m_model->questions()) {
        if (question.sectionIntro)
            continue;
        ++count;
        if (question.id == m_question->id)
            number = count;
    }
    return QuestionBodyRules::readingTitle(m_question->sectionIntro ? 0 : number, count, questionType());
}

QString QuestionBodyState::choiceAnnouncement(const QString &letter, bool selected, int feedback, bool focused,
                                              bool pressedBySpace) const
{
    // The int feedback comes from QML and is cast back to the enum without a range check.
    return QuestionBodyRules::choiceAnnouncement(letter, selected, questionType() == QuestionType::multiple,
                                                 QuestionBodyRules::OptionFeedback(feedback), focused,
                                                 pressedBySpace);
}

QString QuestionBodyState::questionFrom() const
{
    return m_question ? m_question->questionFrom : QString();
}

QString QuestionBodyState::stemHtml() const
{
    return m_question ? m_question->context : QString();
}

QString QuestionBodyState::correctAnswer() const
{
    return m_question ? m_question->answer : QString();
}

QString QuestionBodyState::analysisHtml() const
{
    return QuestionBodyRules::analysisHtml(m_question ? m_question->analysis : QString());
}

bool QuestionBodyState::isCollect() const
{
    return m_question && m_question->isCollect;
}

bool QuestionBodyState::isGraphicReasoning() const
{
    return m_model && m_question && m_model->isGraphicReasoningQuestion(*m_question);
}

bool QuestionBodyState::isLastQuestion() const
{
    // With no model the page counts as the last question.
    if (!m_model)
        return true;
    return QuestionBodyRules::isLastQuestion(m_model->currentQuestionIndex(), m_model->questions().size());
}

bool QuestionBodyState::revealed() const
{
    return m_model && m_question && m_model->revealedQuestionIDs().contains(m_question->id);
}

bool QuestionBodyState::locked() const
{
    return QuestionBodyRules::isLocked(examMode(), revealed());
}

bool QuestionBodyState::hasAnswer() const
{
    // A stored but empty answer counts as no answer, which also sets the confirm button's opacity
    // to 0.42.
    return !storedAnswer().value_or(QString()).isEmpty();
}

bool QuestionBodyState::showsConfirmButton() const
{
    // Only a multiple choice needs a confirm step, and the button hides once review mode has
    // revealed the question.
    return m_question && m_question->questionType == QuestionType::multiple && !locked();
}

QString QuestionBodyState::confirmLabel() const
{
    return QuestionBodyRules::confirmLabel(isLastQuestion(), examMode());
}

QString QuestionBodyState::revealLabel() const
{
    return QuestionBodyRules::revealLabel(isLastQuestion());
}

bool QuestionBodyState::showsAnalysisCard() const
{
    return m_question && m_question->questionType == QuestionType::answer && revealed();
}

bool QuestionBodyState::showsReviewResult() const
{
    return m_question && QuestionBodyRules::showsReviewResult(m_question->questionType, examMode(), revealed());
}

bool QuestionBodyState::canGoPrevious() const
{
    return m_model && m_model->currentQuestionIndex() > 0;
}

bool QuestionBodyState::canGoNext() const
{
    return m_model && !isLastQuestion();
}

bool QuestionBodyState::transparent() const
{
    return m_model && m_model->studyTransparencyEnabled();
}

double QuestionBodyState::htmlTextOpacity() const
{
    return QuestionBodyRules::htmlTextOpacity(transparent());
}

double QuestionBodyState::htmlImageOpacity() const
{
    return QuestionBodyRules::htmlImageOpacity(transparent(), Theme::level());
}

QString QuestionBodyState::inkHex() const
{
    // transparent() is true only with a model, so m_model is never null here.
    return transparent() ? m_model->transparentInkHex() : QString();
}

double QuestionBodyState::inkIntensity() const
{
    return m_model ? m_model->transparentInkIntensity() : 1.0;
}

void QuestionBodyState::choose(const QString &letter)
{
    if (!m_model || !m_question)
        return;
    switch (m_question->questionType) {
    case QuestionType::single:
        m_model->chooseSingleAnswer(letter, *m_question);
        break;
    case QuestionType::multiple:
        // The model leaves the lock to its callers.
        if (!locked())
            m_model->toggleMultipleAnswer(letter, *m_question);
        break;
    case QuestionType::answer:
        // Subjective questions take no option picks.
        break;
    }
}

void QuestionBodyState::confirm()
{
    if (m_model)
        m_model->confirmCurrentQuestion();
}

void QuestionBodyState::goPrevious()
{
    if (m_model)
        m_model->moveQuestion(-1);
}

void QuestionBodyState::goNext()
{
    if (m_model)
        m_model->moveQuestion(1);
}

OptionLook QuestionBodyState::look(bool selected, int feedback, bool hovering) const
{
    // An explicit mapping rather than a cast: any value other than 1 or 2 from QML, such as 7, is
    // treated as no feedback.
    const auto mark = feedback == int(OptionFeedback::correct)     ? OptionFeedback::correct
                      : feedback == int(OptionFeedback::wrongPick) ? OptionFeedback::wrongPick
                                                                   : OptionFeedback::none;
    return OptionLook{transparent(), Theme::level(), selected, mark, hovering};
}

QColor QuestionBodyState::optionFillColor(bool selected, int feedback) const
{
    // Fills ignore the pointer, so hovering is always passed as false.
    return QuestionBodyRules::optionFillColor(look(selected, feedback, false));
}

QColor QuestionBodyState::optionBorderColor(bool selected, int feedback, bool hovering) const
{
    return QuestionBodyRules::optionBorderColor(look(selected, feedback, hovering));
}

QColor QuestionBodyState::optionLetterColor(bool selected, int feedback, bool hovering) const
{
    return QuestionBodyRules::optionLetterColor(look(selected, feedback, hovering));
}

QColor QuestionBodyState::optionRowFillColor(bool selected, int feedback) const
{
    return QuestionBodyRules::optionRowFillColor(look(selected, feedback, false));
}

QColor QuestionBodyState::optionFeedbackColor(int feedback) const
{
    // Only the feedback mark, the look and the level matter here; selected and hovering are fixed
    // at false.
    const OptionLook l = look(false, feedback, false);
    return QuestionBodyRules::optionFeedbackColor(l.feedback, l.transparent, l.level);
}
