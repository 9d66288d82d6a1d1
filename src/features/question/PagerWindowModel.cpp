/*
 * Holds a copy of the question set plus the ascending question indices mounted as rows, with
 * separate lists of indices that hold content and that are marked leaving. resetWindow replaces
 * all of them at once; moveWindow keeps the question copy, flips leaving flags, reports holding
 * changes and inserts new indices in order; letLeavingGo then drops the marked rows.
 */
#include "PagerWindowModel.h"

#include <algorithm>
#include <utility>

int PagerWindowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_indices.size());
}

QVariant PagerWindowModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int questionIndex = m_indices.at(index.row());
    // An index outside the stored questions yields an empty value instead of reading past the
    // list.
    if (questionIndex < 0 || questionIndex >= m_questions.size())
        return {};
    const Question &question = m_questions.at(questionIndex);
    switch (role) {
    case QuestionIndexRole:
        return questionIndex;
    case QuestionIdRole:
        return question.id;
    case IsSectionIntroRole:
        return question.sectionIntro.has_value();
    case SectionTitleRole:
        return question.sectionIntro ? question.sectionIntro->title : QString();
    case SectionDescriptionRole:
        return question.sectionIntro ? question.sectionIntro->description : QString();
    case SectionQuestionCountRole:
        return question.sectionIntro ? question.sectionIntro->questionCount : 0;
    case StemRole:
        return question.context;
    case HoldsContentRole:
        return m_holding.contains(questionIndex);
    case LeavingRole:
        return m_leaving.contains(questionIndex);
    default:
        return {};
    }
}

QHash<int, QByteArray> PagerWindowModel::roleNames() const
{
    return {{QuestionIndexRole, "questionIndex"},
            {QuestionIdRole, "questionId"},
            {IsSectionIntroRole, "isSectionIntro"},
            {SectionTitleRole, "sectionTitle"},
            {SectionDescriptionRole, "sectionDescription"},
            {SectionQuestionCountRole, "sectionQuestionCount"},
            {StemRole, "stem"},
            {HoldsContentRole, "holdsContent"},
            {LeavingRole, "leaving"}};
}

void PagerWindowModel::resetWindow(const QList<Question> &questions, const QList<int> &indices,
                                   const QList<int> &holding)
{
    beginResetModel();
    m_questions = questions;
    m_indices = indices;
    m_holding = holding;
    m_leaving.clear();
    endResetModel();
}

void PagerWindowModel::moveWindow(const QList<int> &indices, const QList<int> &holding)
{
    // Rows that stay say what changed of them, then rows come.
    const QList<int> before = std::exchange(m_holding, holding);
    for (int row = 0; row < m_indices.size(); ++row) {
        const int value = m_indices.at(row);
        const bool stays = indices.contains(value);
        QList<int> roles;
        // Equal means the flag is wrong: staying but leaving, or departing but not yet leaving.
        const bool leavingChanges = stays == m_leaving.contains(value);
        if (leavingChanges) {
            if (stays)
                m_leaving.removeOne(value);
            else
                m_leaving.append(value);
            roles << LeavingRole;
        }
        // A row back from leaving missed any change of its holding meanwhile.
        if (stays && (leavingChanges || before.contains(value) != holding.contains(value)))
            roles << HoldsContentRole;
        if (!roles.isEmpty())
            Q_EMIT dataChanged(index(row), index(row), roles);
    }
    for (const int value : indices) {
        // lower_bound needs m_indices ascending, which resetWindow takes as given and each
        // insertion here keeps; e.g. rows 3, 4, 5 moved to 4, 5, 6 insert 6 at row 3 while 3 is
        // only marked leaving.
        const auto at = std::lower_bound(m_indices.cbegin(), m_indices.cend(), value);
        if (at != m_indices.cend() && *at == value)
            continue;
        const int row = int(at - m_indices.cbegin());
        beginInsertRows({}, row, row);
        m_indices.insert(row, value);
        endInsertRows();
    }
}

void PagerWindowModel::letLeavingGo()
{
    // Backwards so removals don't shift unvisited rows; each leaving index had a row, so clearing
    // the list afterwards leaves nothing behind.
    for (int row = int(m_indices.size()) - 1; row >= 0; --row) {
        if (m_leaving.contains(m_indices.at(row))) {
            beginRemoveRows({}, row, row);
            m_indices.removeAt(row);
            endRemoveRows();
        }
    }
    m_leaving.clear();
}

QList<int> PagerWindowModel::indices() const
{
    QList<int> window;
    // Leaving rows are skipped, so the result can be shorter than rowCount.
    for (const int value : m_indices) {
        if (!m_leaving.contains(value))
            window << value;
    }
    return window;
}
