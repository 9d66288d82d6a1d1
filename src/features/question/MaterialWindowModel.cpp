/*
 * Keeps the rows of mounted materials, matched throughout by trimmed id, with m_leaving naming the
 * rows marked to go. resetWindow replaces everything, moveWindow flips leaving flags and appends
 * newcomers, and letLeavingGo later removes the marked rows, while materialIds reports only the
 * rows not leaving.
 */
#include "MaterialWindowModel.h"

#include <algorithm>

namespace {

// key must already be trimmed; each material's id is trimmed before comparing.
bool holds(const QList<Material> &materials, const QString &key)
{
    return std::any_of(materials.cbegin(), materials.cend(),
                       [&key](const Material &material) { return material.id.trimmed() == key; });
}

} // namespace

int MaterialWindowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_materials.size());
}

QVariant MaterialWindowModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Material &material = m_materials.at(index.row());
    switch (role) {
    case MaterialIdRole:
        return material.id.trimmed();
    case MaterialTitleRole:
        return material.title;
    case MaterialContentRole:
        return material.context;
    case LeavingRole:
        return m_leaving.contains(material.id.trimmed());
    default:
        return {};
    }
}

QHash<int, QByteArray> MaterialWindowModel::roleNames() const
{
    return {{MaterialIdRole, "materialId"}, {MaterialTitleRole, "materialTitle"}, {MaterialContentRole, "materialContent"},
            {LeavingRole, "leaving"}};
}

void MaterialWindowModel::resetWindow(const QList<Material> &materials)
{
    beginResetModel();
    m_materials = materials;
    m_leaving.clear();
    endResetModel();
}

void MaterialWindowModel::moveWindow(const QList<Material> &materials)
{
    for (int row = 0; row < m_materials.size(); ++row) {
        const QString key = m_materials.at(row).id.trimmed();
        const bool stays = holds(materials, key);
        // Equal means the flag is wrong: a staying row that was leaving gets unmarked, a departing
        // row not yet leaving gets marked, and only these rows report LeavingRole.
        if (stays == m_leaving.contains(key)) {
            if (stays)
                m_leaving.removeOne(key);
            else
                m_leaving.append(key);
            Q_EMIT dataChanged(index(row), index(row), {LeavingRole});
        }
    }
    for (const Material &material : materials) {
        // A leaving row is still in m_materials, so it is not appended again; the first loop has
        // already revived it. Newcomers go at the end, in no sorted place.
        if (holds(m_materials, material.id.trimmed()))
            continue;
        const int row = int(m_materials.size());
        beginInsertRows({}, row, row);
        m_materials.append(material);
        endInsertRows();
    }
}

void MaterialWindowModel::letLeavingGo()
{
    // Backwards so each removal leaves the rows still to check in place.
    for (int row = int(m_materials.size()) - 1; row >= 0; --row) {
        if (m_leaving.contains(m_materials.at(row).id.trimmed())) {
            beginRemoveRows({}, row, row);
            m_materials.removeAt(row);
            endRemoveRows();
        }
    }
    m_leaving.clear();
}

QStringList MaterialWindowModel::materialIds() const
{
    QStringList ids;
    for (const Material &material : m_materials) {
        if (!m_leaving.contains(material.id.trimmed()))
            ids << material.id.trimmed();
    }
    return ids;
}
