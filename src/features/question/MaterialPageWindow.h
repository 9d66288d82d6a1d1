#pragma once

#include "app/AppModel.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The pages the material view keeps mounted: the questions of its material
// within two places of the current one. Moving the current question inserts
// and removes rows instead of resetting, so a page that stays in the window
// keeps its content views and scroll position. A view laid out ahead for
// another material than the current question's mounts one page: its front,
// the question of its material nearest to the current one, which a move
// shows. A page a move leaves behind is first only marked leaving (it hides,
// so the engine stops drawing its views) and goes at letLeavingGo, once the
// view has drawn a frame since; a new set or material drops it at once.
class MaterialPageWindow : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QString materialId READ materialId WRITE setMaterialId NOTIFY materialIdChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // The model's current question, which keys the split ratio.
    Q_PROPERTY(QString currentQuestionId READ currentQuestionId NOTIFY currentQuestionIdChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentQuestionIdChanged)
    // The page the view shows: the current question's, or, ahead of a move,
    // the front page (-1 and "" when none); it keys the split ratio.
    Q_PROPERTY(QString frontQuestionId READ frontQuestionId NOTIFY frontChanged)
    Q_PROPERTY(int frontIndex READ frontIndex NOTIFY frontChanged)

public:
    enum Role { QuestionIndexRole = Qt::UserRole + 1, QuestionIdRole, LeavingRole };

    explicit MaterialPageWindow(QObject *parent = nullptr);

    // The indices in [current − 2, current + 2] whose question belongs to the
    // material (ids compared trimmed); section introductions never do.
    [[nodiscard]] static QList<qint64> visibleQuestionIndices(const QList<Question> &questions, qint64 current,
                                                              const QString &materialId);
    // The current index when its question belongs to the material; else the
    // nearest of those indices, the later one of two as near; -1 for none.
    [[nodiscard]] static qint64 frontQuestionIndex(const QList<Question> &questions, qint64 current,
                                                   const QString &materialId);

    [[nodiscard]] AppModel *model() const { return m_model; }
    void setModel(AppModel *model);
    [[nodiscard]] QString materialId() const { return m_materialId; }
    void setMaterialId(const QString &id);
    [[nodiscard]] int count() const { return int(m_rows.size()); }
    [[nodiscard]] QString currentQuestionId() const { return m_currentQuestionId; }
    [[nodiscard]] int currentIndex() const { return m_currentIndex; }
    [[nodiscard]] QString frontQuestionId() const { return m_frontQuestionId; }
    [[nodiscard]] int frontIndex() const { return m_frontIndex; }

    // A finished drag over the pages: a sideways swipe moves the model's
    // current question.
    Q_INVOKABLE void swipe(double dx, double dy);
    // Removes the pages marked leaving.
    Q_INVOKABLE void letLeavingGo();

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void modelChanged();
    void materialIdChanged();
    void countChanged();
    void currentQuestionIdChanged();
    void frontChanged();

private:
    struct Row
    {
        qint64 index = 0;
        QString questionId;
        bool leaving = false;
    };
    enum class Leaving { Marked, Removed };
    void update(Leaving leaving = Leaving::Removed);

    QPointer<AppModel> m_model;
    QString m_materialId;
    QList<Row> m_rows;
    QString m_currentQuestionId;
    int m_currentIndex = -1;
    QString m_frontQuestionId;
    int m_frontIndex = -1;
};
