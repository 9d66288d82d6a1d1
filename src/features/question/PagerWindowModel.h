#pragma once

#include "models/Question.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>
#include <QList>

// The plain pages the pager keeps mounted, one row per question index in
// ascending order. A move of the current question inserts and removes rows
// only where the window changed, so the pages that stay keep their delegates
// (and their loaded web views); a new set is one reset. A row that leaves is
// first only marked leaving (its page hides, so the engine stops drawing its
// views) and goes at letLeavingGo, once a frame has passed: the engine may
// still hand a frame to a view shown until then.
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
        // Out of the window, hidden until letLeavingGo.
        LeavingRole,
    };

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // A new set: one reset. holding: the indices whose pages keep their content.
    void resetWindow(const QList<Question> &questions, const QList<int> &indices, const QList<int> &holding);
    // The same set, another window: rows enter, rows out of it are marked
    // leaving, the rest stay (a row whose holding changes says so; a leaving
    // row back in the window is no longer leaving).
    void moveWindow(const QList<int> &indices, const QList<int> &holding);
    // Removes the rows marked leaving.
    void letLeavingGo();
    // The window: the rows not leaving.
    [[nodiscard]] QList<int> indices() const;

private:
    QList<Question> m_questions;
    // Every row, leaving ones included, ascending.
    QList<int> m_indices;
    QList<int> m_holding;
    QList<int> m_leaving;
};
