/*
 * Keeps one entry per circle, holding the question, its place in the caller's list and a status
 * integer produced by the caller's StatusOf function. setQuestions rebuilds the entries and then
 * either resets the model or signals only the statuses that changed. refreshStatuses and
 * setCurrentIndex likewise signal just the affected rows, and data reads the entries back by role.
 */
#include "AnswerCircleModel.h"

#include <algorithm>

AnswerCircleModel::AnswerCircleModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

QString AnswerCircleModel::description(const QString &statusWords, bool current)
{
    return current ? statusWords + QStringLiteral("，当前题") : statusWords;
}

void AnswerCircleModel::setQuestions(const QList<Question> &questions, const StatusOf &statusOf,
                                     Introductions introductions)
{
    QList<Entry> entries;
    entries.reserve(questions.size());
    for (qsizetype i = 0; i < questions.size(); ++i) {
        const Question &question = questions.at(i);
        // Skipped introductions leave a gap in the source places: from [intro, A, B] the rows hold
        // sourceIndex 1 and 2 but show numbers 1 and 2.
        if (question.sectionIntro && introductions == Introductions::Skipped)
            continue;
        entries.append(Entry{question, i, statusOf(question)});
    }

    // Rows count as the same only when each keeps its question id and its source place; any
    // difference, including a different count, forces a reset.
    const bool sameRows = entries.size() == m_entries.size()
        && std::equal(entries.cbegin(), entries.cend(), m_entries.cbegin(), [](const Entry &a, const Entry &b) {
               return a.question.id == b.question.id && a.sourceIndex == b.sourceIndex;
           });
    if (!sameRows) {
        beginResetModel();
        m_entries = std::move(entries);
        endResetModel();
        return;
    }
    for (qsizetype row = 0; row < entries.size(); ++row) {
        Entry &entry = m_entries[row];
        const bool changed = entry.status != entries.at(row).status;
        // The entry is replaced even when its status is unchanged, so the question's other fields
        // update without a signal.
        entry = std::move(entries[row]);
        if (changed)
            Q_EMIT dataChanged(index(int(row)), index(int(row)), {StatusRole});
    }
}

void AnswerCircleModel::refreshStatuses(const StatusOf &statusOf)
{
    for (qsizetype row = 0; row < m_entries.size(); ++row) {
        Entry &entry = m_entries[row];
        const int now = statusOf(entry.question);
        if (now != entry.status) {
            entry.status = now;
            Q_EMIT dataChanged(index(int(row)), index(int(row)), {StatusRole});
        }
    }
}

void AnswerCircleModel::setCurrentIndex(qsizetype sourceIndex)
{
    if (sourceIndex == m_current)
        return;
    const qsizetype previous = m_current;
    m_current = sourceIndex;
    // Both the row losing the mark and the row gaining it are signalled; a place with no circle
    // adds no row of its own.
    for (qsizetype row = 0; row < m_entries.size(); ++row) {
        const qsizetype source = m_entries.at(row).sourceIndex;
        if (source == previous || source == sourceIndex)
            Q_EMIT dataChanged(index(int(row)), index(int(row)), {CurrentRole});
    }
}

int AnswerCircleModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant AnswerCircleModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry &entry = m_entries.at(index.row());
    switch (role) {
    case NumberRole:
        // Numbers come from the row, not the source place, so they stay consecutive when
        // introductions are skipped.
        return index.row() + 1;
    case SourceIndexRole:
        return int(entry.sourceIndex);
    case QuestionIdRole:
        return entry.question.id;
    case StatusRole:
        return entry.status;
    case CurrentRole:
        return entry.sourceIndex == m_current;
    default:
        return {};
    }
}

QHash<int, QByteArray> AnswerCircleModel::roleNames() const
{
    return {{NumberRole, "number"},
            {SourceIndexRole, "sourceIndex"},
            {QuestionIdRole, "questionId"},
            {StatusRole, "status"},
            {CurrentRole, "current"}};
}
