/*
 * Keeps a list model of the question pages one material view mounts, rebuilt by update from the
 * AppModel's questions, its current index and the material id. update computes the wanted rows
 * with the two static helpers, then diffs them against m_rows with single-row removals, leaving
 * flags and sorted insertions, and finally refreshes the current and front properties. A new
 * question list or material removes departed rows at once, while a move of the current index only
 * marks them leaving until letLeavingGo removes them.
 */
#include "MaterialPageWindow.h"

#include "SwipeRule.h"

#include <algorithm>
#include <cstdlib>

MaterialPageWindow::MaterialPageWindow(QObject *parent)
    : QAbstractListModel(parent)
{
}

namespace {

// The caller trims key beforehand; a section introduction or a question with no materials id never
// belongs.
bool belongsTo(const Question &question, const QString &key)
{
    return !question.sectionIntro && question.materialsId && question.materialsId->trimmed() == key;
}

} // namespace

QList<qint64> MaterialPageWindow::visibleQuestionIndices(const QList<Question> &questions, qint64 current,
                                                         const QString &materialId)
{
    QList<qint64> result;
    if (questions.isEmpty())
        return result;
    // The window is clamped to the list: with current 0 and ten questions it spans 0 to 2; a
    // current far outside the list makes lo exceed hi and yields nothing.
    const qint64 lo = std::max<qint64>(0, current - 2);
    const qint64 hi = std::min<qint64>(questions.size() - 1, current + 2);
    const QString key = materialId.trimmed();
    for (qint64 i = lo; i <= hi; ++i) {
        if (belongsTo(questions.at(i), key))
            result.append(i);
    }
    return result;
}

qint64 MaterialPageWindow::frontQuestionIndex(const QList<Question> &questions, qint64 current,
                                              const QString &materialId)
{
    qint64 front = -1;
    for (qint64 i : visibleQuestionIndices(questions, current, materialId)) {
        // Indices come ascending, so with <= a later index as near replaces an earlier one:
        // current 5 with 3 and 7 belonging gives 7; the current index itself, at distance 0, wins
        // whenever present.
        if (front < 0 || std::abs(i - current) <= std::abs(front - current))
            front = i;
    }
    return front;
}

void MaterialPageWindow::setModel(AppModel *model)
{
    if (m_model == model)
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model) {
        // A new question list removes departed rows at once; a move of the current question only
        // marks them leaving.
        connect(m_model, &AppModel::questionsChanged, this, [this] { update(); });
        connect(m_model, &AppModel::currentQuestionIndexChanged, this, [this] { update(Leaving::Marked); });
    }
    Q_EMIT modelChanged();
    update();
}

void MaterialPageWindow::setMaterialId(const QString &id)
{
    if (m_materialId == id)
        return;
    m_materialId = id;
    Q_EMIT materialIdChanged();
    update();
}

void MaterialPageWindow::update(Leaving leaving)
{
    QList<Row> next;
    qint64 front = -1;
    if (m_model) {
        const QList<Question> &questions = m_model->questions();
        const qint64 current = m_model->currentQuestionIndex();
        front = frontQuestionIndex(questions, current, m_materialId);
        // Only when the current question is of this material does the view mount its whole window;
        // otherwise just the front page, and nothing when front is -1.
        if (front == current) {
            for (qint64 i : visibleQuestionIndices(questions, current, m_materialId))
                next.append(Row{i, questions.at(i).id});
        } else if (front >= 0) {
            next.append(Row{front, questions.at(front).id});
        }
    }
    const int before = count();
    const auto find = [](const QList<Row> &rows, qint64 index) {
        return std::find_if(rows.cbegin(), rows.cend(), [index](const Row &r) { return r.index == index; });
    };

    // Rows that left go or are marked leaving; a row back comes out of leaving.
    for (int row = int(m_rows.size()) - 1; row >= 0; --row) {
        // Walking backwards lets removeAt drop a row without shifting those still to be visited.
        Row &r = m_rows[row];
        const auto kept = find(next, r.index);
        if (kept == next.cend() && leaving == Leaving::Removed) {
            beginRemoveRows({}, row, row);
            m_rows.removeAt(row);
            endRemoveRows();
            continue;
        }
        QList<int> roles;
        // The flag flips whenever it disagrees with whether the row is still wanted, which both
        // marks a departed row and revives a returning one.
        if ((kept == next.cend()) != r.leaving) {
            r.leaving = !r.leaving;
            roles << LeavingRole;
        }
        // The same question index with another id updates the row in place instead of replacing
        // its page.
        if (kept != next.cend() && kept->questionId != r.questionId) {
            r.questionId = kept->questionId;
            roles << QuestionIdRole;
        }
        if (!roles.isEmpty())
            Q_EMIT dataChanged(index(row), index(row), roles);
    }
    // Then rows that entered, each where its index falls.
    for (const Row &entered : std::as_const(next)) {
        // m_rows stays ascending by question index because rows enter only at their lower_bound
        // position; an index already present, leaving or not, is skipped.
        const auto at = std::lower_bound(m_rows.cbegin(), m_rows.cend(), entered.index,
                                         [](const Row &r, qint64 index) { return r.index < index; });
        if (at != m_rows.cend() && at->index == entered.index)
            continue;
        const int row = int(at - m_rows.cbegin());
        beginInsertRows({}, row, row);
        m_rows.insert(row, entered);
        endInsertRows();
    }
    if (count() != before)
        Q_EMIT countChanged();

    QString currentId;
    int currentIndex = -1;
    if (m_model) {
        const qint64 index = m_model->currentQuestionIndex();
        if (index >= 0 && index < m_model->questions().size()) {
            currentIndex = int(index);
            currentId = m_model->questions().at(index).id;
        }
    }
    // One signal covers both the id and the index; an out-of-range current index gives -1 and an
    // empty id.
    if (currentId != m_currentQuestionId || currentIndex != m_currentIndex) {
        m_currentQuestionId = currentId;
        m_currentIndex = currentIndex;
        Q_EMIT currentQuestionIdChanged();
    }
    const QString frontId = front >= 0 ? m_model->questions().at(front).id : QString();
    if (frontId != m_frontQuestionId || int(front) != m_frontIndex) {
        m_frontQuestionId = frontId;
        m_frontIndex = int(front);
        Q_EMIT frontChanged();
    }
}

int MaterialPageWindow::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant MaterialPageWindow::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case QuestionIndexRole:
        return int(row.index);
    case QuestionIdRole:
        return row.questionId;
    case LeavingRole:
        return row.leaving;
    default:
        return {};
    }
}

QHash<int, QByteArray> MaterialPageWindow::roleNames() const
{
    return {{QuestionIndexRole, "questionIndex"}, {QuestionIdRole, "questionId"}, {LeavingRole, "leaving"}};
}

void MaterialPageWindow::swipe(double dx, double dy)
{
    // Only a nonzero step with a model present moves the current question.
    if (const int step = SwipeRule::step(dx, dy); step != 0 && m_model)
        m_model->moveQuestion(step);
}

void MaterialPageWindow::letLeavingGo()
{
    const int before = count();
    // Backwards for the same reason as in update; countChanged fires only if a row went.
    for (int row = int(m_rows.size()) - 1; row >= 0; --row) {
        if (m_rows.at(row).leaving) {
            beginRemoveRows({}, row, row);
            m_rows.removeAt(row);
            endRemoveRows();
        }
    }
    if (count() != before)
        Q_EMIT countChanged();
}
