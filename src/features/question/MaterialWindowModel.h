#pragma once

#include "models/Material.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The materials whose views the question screen keeps mounted, one row per
// material (its trimmed id, title and text). A move of the current question
// removes the rows that left and appends those that came, so the views of
// the materials that stay keep their loaded content; a new set is one reset.
// A row that leaves is first only marked leaving (its view hides, so the
// engine stops drawing it) and goes at letLeavingGo, a frame later.
class MaterialWindowModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role { MaterialIdRole = Qt::UserRole + 1, MaterialTitleRole, MaterialContentRole, LeavingRole };

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // A new set: one reset.
    void resetWindow(const QList<Material> &materials);
    // The same set, another window: rows come, rows out of it are marked
    // leaving, the rest stay (a leaving row back in it no longer leaves).
    void moveWindow(const QList<Material> &materials);
    // Removes the rows marked leaving.
    void letLeavingGo();
    // The window's materials: the rows not leaving.
    [[nodiscard]] QStringList materialIds() const;

private:
    QList<Material> m_materials;
    // Trimmed ids of the rows leaving.
    QStringList m_leaving;
};
