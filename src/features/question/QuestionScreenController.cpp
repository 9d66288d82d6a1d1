/*
 * Drives the question screen by mirroring the application model into three window models: the
 * question pages, the material views and the answer card. It also works out the header, progress,
 * export and navigation texts on each read through QuestionScreenRules. A full rebuild resets all
 * three from the model, while a new question list only schedules one on the next event loop turn.
 * An index change runs in steps: followCurrentIndex adds just the view the current question needs,
 * settleWindows later moves to the recomputed settled window, and letLeavingGo releases the views
 * that left. Whether the answer card is collapsed is saved in user defaults.
 */
#include "QuestionScreenController.h"

#include "QuestionScreenRules.h"
#include "SwipeRule.h"
#include "app/AppModel.h"
#include "platform/UserDefaults.h"

#include <QTimer>

#include <algorithm>

namespace Rules = QuestionScreenRules;

namespace {

// Without a question model there are no materials.
QList<Material> materialsOf(const AppModel &model)
{
    return model.questionModel() ? model.questionModel()->materialsList : QList<Material>();
}

// Of the pager's pages, those that keep their content.
QList<int> holdingOf(const AppModel &model, const QList<int> &indices)
{
    QList<int> holding;
    const QList<Material> materials = materialsOf(model);
    for (const int index : indices) {
        // Each page is tested against the current index, so the holding set changes as the index
        // moves.
        if (Rules::holdsContent(model.questions(), model.currentQuestionIndex(), index, materials))
            holding << index;
    }
    return holding;
}

// The answer card shows only whether a question has an answer.
AnswerCircleModel::StatusOf cardStatusOf(const AppModel *model)
{
    // The model pointer is captured; with a null model every question reads Open.
    return [model](const Question &question) {
        return model && model->isQuestionAnswered(question) ? AnswerCircleModel::Answered : AnswerCircleModel::Open;
    };
}

} // namespace

QuestionScreenController::QuestionScreenController(QObject *parent)
    : QuestionScreenController(UserDefaults::standard(), parent)
{
}

// Only the address of defaults is kept, and setAnswerCardCollapsed writes through it after
// construction.
QuestionScreenController::QuestionScreenController(UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(&defaults)
    , m_pages(this)
    , m_materials(this)
    , m_answerCard(this)
{
    // First launch: the card starts collapsed.
    m_answerCardCollapsed = defaults.contains(answerCardCollapsedKey) ? defaults.boolean(answerCardCollapsedKey) : true;
}

void QuestionScreenController::setModel(AppModel *model)
{
    if (m_model == model)
        return;
    // Only the connections this controller made are cut.
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_model = model;
    // connectModel does nothing for a null model, and rebuild then empties every window.
    connectModel();
    rebuild();
    Q_EMIT modelChanged();
}

void QuestionScreenController::connectModel()
{
    if (!m_model)
        return;
    AppModel *m = m_model;
    // A new set arrives before its index: rebuild once both are in.
    m_connections << connect(m, &AppModel::questionsChanged, this, &QuestionScreenController::setRebuildPending);
    m_connections << connect(m, &AppModel::currentQuestionIndexChanged, this,
                             &QuestionScreenController::followCurrentIndex);
    m_connections << connect(m, &AppModel::answersChanged, this, &QuestionScreenController::followAnswers);
    m_connections << connect(m, &AppModel::revealedQuestionIDsChanged, this, &QuestionScreenController::followAnswers);
    // These only change header and export texts, so re-emitting changed is enough.
    for (auto signal : {&AppModel::examModeChanged, &AppModel::selectedExamBankChanged,
                        &AppModel::isExportingPDFChanged, &AppModel::practiceProgressChanged})
        m_connections << connect(m, signal, this, &QuestionScreenController::changed);
    m_connections << connect(m, &QObject::destroyed, this, [this] { rebuild(); });
}

void QuestionScreenController::setRebuildPending()
{
    // Several questionsChanged signals in one event loop turn queue a single rebuild.
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    QTimer::singleShot(0, this, [this] {
        // A direct rebuild in the meantime, such as from setModel, clears the flag, so the queued
        // one then does nothing.
        if (m_rebuildPending)
            rebuild();
    });
}

void QuestionScreenController::rebuild()
{
    // Both flags are cleared because the windows are laid out afresh: a queued rebuild or a
    // pending settle would only repeat that work.
    m_rebuildPending = false;
    m_settlePending = false;
    if (!m_model) {
        m_settledPages.clear();
        m_settledHolding.clear();
        m_settledMaterials.clear();
        m_pages.resetWindow({}, {}, {});
        m_materials.resetWindow({});
        // Section intros are skipped on the card, and index -1 marks no current question.
        m_answerCard.setQuestions({}, cardStatusOf(nullptr), AnswerCircleModel::Introductions::Skipped);
        m_answerCard.setCurrentIndex(-1);
        Q_EMIT changed();
        return;
    }
    const AppModel &m = *m_model;
    // The settled lists must be filled before the windows are reset from them.
    settleOn(m);
    m_pages.resetWindow(m.questions(), m_settledPages, m_settledHolding);
    m_materials.resetWindow(m_settledMaterials);
    m_answerCard.setQuestions(m.questions(), cardStatusOf(&m), AnswerCircleModel::Introductions::Skipped);
    m_answerCard.setCurrentIndex(m.currentQuestionIndex());
    Q_EMIT changed();
}

// A move mounts only what its question shows in, beside what the screen
// showed: the view it needs is mostly built ahead, so nothing is built or let
// go before the frame that shows it (letting a material's views go takes the
// main thread tens of milliseconds). The rest of the move (the pages and
// material laid out ahead, what leaves the windows) follows in settleWindows.
void QuestionScreenController::followCurrentIndex()
{
    // While a rebuild is pending, the index may refer to the new list, which the rebuild will lay
    // out itself.
    if (!m_model || m_rebuildPending)
        return;
    const AppModel &m = *m_model;
    const qint64 current = m.currentQuestionIndex();
    QList<int> pages = m_settledPages;
    QList<Material> materials = m_settledMaterials;
    // The view the current question shows in: its material's, else its page.
    if (current >= 0 && current < m.questions().size()) {
        // A question with a material adds that material's view, and any other question adds its
        // own page in sorted order. For example, settled pages [3, 4, 5] with current index 7
        // become [3, 4, 5, 7].
        if (const auto material = Rules::materialFor(m.questions().at(current), materialsOf(m)))
            materials.append(*material);
        else if (!pages.contains(int(current)))
            pages.insert(std::lower_bound(pages.begin(), pages.end(), int(current)), int(current));
    }
    m_pages.moveWindow(pages, m_settledHolding);
    m_materials.moveWindow(materials);
    // Marks that settleWindows still has work to do for this move.
    m_settlePending = true;
    m_answerCard.setCurrentIndex(current);
    Q_EMIT changed();
}

void QuestionScreenController::settleWindows()
{
    // Runs only after a move since the last settle or rebuild, and never while a rebuild is
    // queued.
    if (!m_model || !m_settlePending || m_rebuildPending)
        return;
    m_settlePending = false;
    settleOn(*m_model);
    m_pages.moveWindow(m_settledPages, m_settledHolding);
    m_materials.moveWindow(m_settledMaterials);
}

void QuestionScreenController::letLeavingGo()
{
    m_pages.letLeavingGo();
    m_materials.letLeavingGo();
}

void QuestionScreenController::settleOn(const AppModel &m)
{
    // All three settled lists are recomputed from the same questions and index, so they stay
    // consistent with each other.
    m_settledPages = Rules::visibleNormalQuestionIndices(m.questions(), m.currentQuestionIndex(), materialsOf(m));
    m_settledHolding = holdingOf(m, m_settledPages);
    m_settledMaterials = Rules::mountedMaterials(m.questions(), m.currentQuestionIndex(), materialsOf(m));
}

void QuestionScreenController::followAnswers()
{
    if (!m_model || m_rebuildPending)
        return;
    const AppModel &m = *m_model;
    // Answers and reveals change only the card's statuses, not its questions or the windows.
    m_answerCard.refreshStatuses(cardStatusOf(&m));
    Q_EMIT changed();
}

bool QuestionScreenController::hasCurrentQuestion() const
{
    return m_model && m_model->currentQuestion().has_value();
}

int QuestionScreenController::currentIndex() const
{
    return m_model ? int(m_model->currentQuestionIndex()) : 0;
}

QString QuestionScreenController::currentMaterialId() const
{
    if (!m_model)
        return {};
    const auto question = m_model->currentQuestion();
    const auto material = question ? Rules::materialFor(*question, materialsOf(*m_model)) : std::nullopt;
    // The trimmed id: questions of one material share one view.
    return material ? material->id.trimmed() : QString();
}

QString QuestionScreenController::currentMaterialTitle() const
{
    if (!m_model)
        return {};
    const auto question = m_model->currentQuestion();
    const auto material = question ? Rules::materialFor(*question, materialsOf(*m_model)) : std::nullopt;
    return material ? material->title : QString();
}

QString QuestionScreenController::currentMaterialContent() const
{
    if (!m_model)
        return {};
    const auto question = m_model->currentQuestion();
    const auto material = question ? Rules::materialFor(*question, materialsOf(*m_model)) : std::nullopt;
    return material ? material->context : QString();
}

QString QuestionScreenController::currentStem() const
{
    const auto question = m_model ? m_model->currentQuestion() : std::nullopt;
    return question ? question->context : QString();
}

bool QuestionScreenController::currentIsSectionIntro() const
{
    const auto question = m_model ? m_model->currentQuestion() : std::nullopt;
    return question && question->sectionIntro;
}

QString QuestionScreenController::title() const
{
    return Rules::title(m_model ? m_model->selectedMenu() : std::nullopt);
}

QString QuestionScreenController::modeLabel() const
{
    return Rules::modeLabel(m_model ? m_model->examMode() : ExamMode::practice);
}

QString QuestionScreenController::progressText() const
{
    // Without a model the text is for a question that is not an intro, at 0 of 0.
    if (!m_model)
        return Rules::progressText(false, 0, 0);
    return Rules::progressText(currentIsSectionIntro(), m_model->currentAnswerableQuestionNumber(),
                               m_model->answerableQuestionCount());
}

double QuestionScreenController::progressFraction() const
{
    if (!m_model)
        return 0;
    // Counts the answerable questions before the current one, so the first question shows a
    // fraction built from 0.
    return Rules::progressFraction(
        Rules::answerableQuestionsBeforeCurrent(m_model->questions(), m_model->currentQuestionIndex()),
        m_model->answerableQuestionCount());
}

bool QuestionScreenController::exportVisible() const
{
    return m_model && m_model->isXingCeBank();
}

bool QuestionScreenController::exportEnabled() const
{
    // Export is blocked while one is running, and when no question can be answered.
    return m_model && !m_model->isExportingPDF() && m_model->answerableQuestionCount() > 0;
}

QString QuestionScreenController::answeredCountText() const
{
    return m_model ? Rules::answeredCountText(m_model->answeredCount(), m_model->answerableQuestionCount())
                   : Rules::answeredCountText(0, 0);
}

bool QuestionScreenController::canGoPrevious() const
{
    return m_model && m_model->currentQuestionIndex() > 0;
}

bool QuestionScreenController::canGoNext() const
{
    // An empty list gives false, since no index is below -1.
    return m_model && m_model->currentQuestionIndex() < m_model->questions().size() - 1;
}

void QuestionScreenController::setAnswerCardCollapsed(bool value)
{
    // Saved and announced on every call, even when the value is unchanged.
    m_answerCardCollapsed = value;
    m_defaults->setValue(answerCardCollapsedKey, value);
    Q_EMIT answerCardCollapsedChanged();
}

QString QuestionScreenController::submitConfirmationMessage() const
{
    return m_model ? Rules::submitConfirmationMessage(m_model->answerableQuestionCount(), m_model->answeredCount())
                   : Rules::submitConfirmationMessage(0, 0);
}

void QuestionScreenController::goBack()
{
    if (!m_model || m_model->isExportingPDF())
        return;
    // The submission's outcome (the report) must not be pulled away from under it.
    if (m_model->isSubmittingPractice())
        return;
    // Read before backToHome runs, so the choice to reopen the history rests on how the screen was
    // entered.
    const bool fromHistory = m_model->activeHistoryRecordID().has_value();
    m_model->backToHome();
    if (fromHistory)
        m_model->showPracticeHistory();
}

void QuestionScreenController::swipe(double dx, double dy)
{
    // A step of 0 means the drag was not a swipe, and nothing moves.
    if (const int step = SwipeRule::step(dx, dy); step != 0 && m_model)
        m_model->moveQuestion(step);
}

void QuestionScreenController::move(int offset)
{
    if (m_model)
        m_model->moveQuestion(offset);
}

void QuestionScreenController::jumpTo(int sourceIndex)
{
    // Indices outside the list are ignored instead of being passed to the model.
    if (!m_model || sourceIndex < 0 || sourceIndex >= m_model->questions().size())
        return;
    m_model->setCurrentQuestionIndex(sourceIndex);
}

void QuestionScreenController::submit()
{
    if (m_model)
        m_model->startSubmitPractice();
}

bool QuestionScreenController::isGraphicReasoning(int questionIndex) const
{
    if (!m_model || questionIndex < 0 || questionIndex >= m_model->questions().size())
        return false;
    return m_model->isGraphicReasoningQuestion(m_model->questions().at(questionIndex));
}

int QuestionScreenController::numberFill(bool transparent, bool current, bool answered)
{
    // The rule's enum is returned as an int for QML.
    return int(Rules::numberFill(transparent, current, answered));
}

int QuestionScreenController::numberText(bool transparent, bool current)
{
    return int(Rules::numberText(transparent, current));
}

int QuestionScreenController::numberStroke(bool transparent, bool current)
{
    return int(Rules::numberStroke(transparent, current));
}

QString QuestionScreenController::numberDescription(bool answered, bool current)
{
    return Rules::numberDescription(answered, current);
}

QString QuestionScreenController::sectionCountText(int count)
{
    return Rules::sectionCountText(count);
}

QString QuestionScreenController::sectionDescriptionText(const QString &description)
{
    return Rules::sectionDescriptionText(description);
}

int QuestionScreenController::contentGeneration(int questionIndex) const
{
    // Gives 0 without a model.
    return m_model ? Rules::contentGeneration(m_model->questions(), questionIndex, materialsOf(*m_model)) : 0;
}
