/*
 * Exposes the model's report to the report screen, recomputing every property from the model on
 * each read rather than caching it. Three model signals and the shared transparency scale's change
 * are forwarded as changed. reportChanged also reloads the answer grid with one status per
 * question. The actions route back into the model: home or the history, and the analysis of all
 * questions or only the wrong ones.
 */
#include "ReportController.h"

#include "QuestionResult.h"
#include "app/AppModel.h"
#include "app/TransparentAppearanceScale.h"
#include "models/LenientJson.h"

#include <algorithm>

ReportController::ReportController(QObject *parent)
    : QObject(parent)
    , m_grid(new AnswerCircleModel(this))
{
    connect(&TransparentAppearanceScale::shared(), &TransparentAppearanceScale::currentValueChanged, this,
            &ReportController::changed);
}

ReportController::~ReportController() = default;

void ReportController::setModel(AppModel *model)
{
    if (m_model == model)
        return;
    // Every connection from the old model to this controller is dropped before the new one is
    // wired, so a model no longer shown cannot fire changed.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model) {
        connect(m_model, &AppModel::reportChanged, this, &ReportController::reportChanged);
        connect(m_model, &AppModel::reportFromHistoryChanged, this, &ReportController::changed);
        connect(m_model, &AppModel::studyTransparencyEnabledChanged, this, &ReportController::changed);
    }
    Q_EMIT modelChanged();
    // Called directly so the grid and bindings reflect the new model, or its absence, at once.
    reportChanged();
}

void ReportController::reportChanged()
{
    const auto &report = m_model ? m_model->report() : std::optional<HistoryReport>();
    // With no model or no report the grid gets an empty list, which clears it.
    m_grid->setQuestions(report ? report->questionList : QList<Question>{},
                         [](const Question &question) { return int(QuestionResult::status(question)); });
    Q_EMIT changed();
}

bool ReportController::hasReport() const
{
    return m_model && m_model->report().has_value();
}

QString ReportController::backLabel() const
{
    return m_model && m_model->reportFromHistory() ? QStringLiteral("练习历史") : QStringLiteral("返回首页");
}

QString ReportController::title() const
{
    return hasReport() ? m_model->report()->title : QString();
}

QString ReportController::summary() const
{
    if (!hasReport())
        return {};
    const HistoryReport &report = *m_model->report();
    // The total is the sum of the three counters, not the size of the question list.
    const qint64 total = report.rightNum + report.wrongNum + report.unAnswerNum;
    return QStringLiteral("本次练习共 %1 题，用时 %2").arg(total).arg(formattedDuration(report.useTime));
}

QString ReportController::spokenResult() const
{
    if (!hasReport())
        return {};
    return QStringLiteral("练习报告，正确率 %1%，答对 %2，答错 %3，未答 %4。%5")
        .arg(rightRate())
        .arg(rightNum())
        .arg(wrongNum())
        .arg(unAnswerNum())
        .arg(summary());
}

int ReportController::rightRate() const
{
    return hasReport() ? int(m_model->report()->rightRate()) : 0;
}

qint64 ReportController::rightNum() const
{
    return hasReport() ? m_model->report()->rightNum : 0;
}

qint64 ReportController::wrongNum() const
{
    return hasReport() ? m_model->report()->wrongNum : 0;
}

qint64 ReportController::unAnswerNum() const
{
    return hasReport() ? m_model->report()->unAnswerNum : 0;
}

bool ReportController::hasWrongAnswers() const
{
    return wrongNum() + unAnswerNum() > 0;
}

bool ReportController::transparent() const
{
    return m_model && m_model->studyTransparencyEnabled();
}

double ReportController::statusOpacity() const
{
    if (!transparent())
        return 1.0;
    // At a scale of 1.0 or below the opacity is 0.55; at 1.5 it is 0.825; from about 1.82 upward
    // it caps at 1.
    return std::min(1.0, 0.55 * std::max(1.0, TransparentAppearanceScale::currentValue()));
}

double ReportController::neutralOpacity() const
{
    // A scale of 2 gives 0.44; the clamp keeps any scale, negative ones included, within 0..1.
    return std::clamp(TransparentAppearanceScale::currentValue() * 0.22, 0.0, 1.0);
}

QString ReportController::formattedDuration(const QString &useTime)
{
    // Empty or non-numeric text becomes 0 seconds, shown as "0秒". For "125", minutes is 2 and the
    // remainder 5, giving "2分5秒".
    const qint64 seconds = LenientJson::decimalIntegerParse(useTime).value_or(0);
    if (seconds >= 60) {
        const qint64 minutes = seconds / 60;
        return QStringLiteral("%1分%2秒").arg(minutes).arg(seconds - minutes * 60);
    }
    return QStringLiteral("%1秒").arg(seconds);
}

void ReportController::back()
{
    if (!m_model)
        return;
    // Read before backToHome() clears it.
    const bool fromHistory = m_model->reportFromHistory();
    m_model->backToHome();
    // The history opens after home, so it is the screen left showing.
    if (fromHistory)
        m_model->showPracticeHistory();
}

void ReportController::openQuestion(int index)
{
    if (!m_model || !m_model->report())
        return;
    // The analysis of all questions opens first; the index is then checked against the list that
    // call produced. An out-of-range index leaves whatever position showAnalysis set.
    m_model->showAnalysis(false);
    if (index >= 0 && index < m_model->analysisQuestions().size())
        m_model->setCurrentAnalysisIndex(index);
}

void ReportController::showAllAnalysis()
{
    if (m_model)
        m_model->showAnalysis(false);
}

void ReportController::showWrongAnalysis()
{
    if (m_model)
        m_model->showAnalysis(true);
}
