#pragma once

#include "models/Question.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>
#include <QList>

// The plain pages the pager keeps mounted, one row per question index in
// ascending order. A move of the current question inserts and removes rows
// only where the window changed, so the pages that stay keep their delegates
// (and their loaded web views); a new set is one reset.
class PagerWindowModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role {
        QuestionIndexRole = Qt::UserRole + 1,
        QuestionIdRole,
        IsSectionIntroRole,
        SectionTitleRole,
        SectionDescriptionRole,
        SectionQuestionCountRole,
        StemRole,
        // Whether the page keeps its content while the current question
        // shows (QuestionScreenRules::holdsContent).
        HoldsContentRole,
    };

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // A new set: one reset. holding: the indices whose pages keep their content.
    void resetWindow(const QList<Question> &questions, const QList<int> &indices, const QList<int> &holding);
    // The same set, another window: rows leave and enter, the rest stay (a
    // row whose holding changes says so).
    void moveWindow(const QList<int> &indices, const QList<int> &holding);
    [[nodiscard]] const QList<int> &indices() const { return m_indices; }

private:
    QList<Question> m_questions;
    QList<int> m_indices;
    QList<int> m_holding;
};
