#include "MaterialWindowModel.h"

#include <algorithm>

namespace {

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
    default:
        return {};
    }
}

QHash<int, QByteArray> MaterialWindowModel::roleNames() const
{
    return {{MaterialIdRole, "materialId"}, {MaterialTitleRole, "materialTitle"}, {MaterialContentRole, "materialContent"}};
}

void MaterialWindowModel::resetWindow(const QList<Material> &materials)
{
    beginResetModel();
    m_materials = materials;
    endResetModel();
}

void MaterialWindowModel::moveWindow(const QList<Material> &materials)
{
    for (int row = int(m_materials.size()) - 1; row >= 0; --row) {
        if (!holds(materials, m_materials.at(row).id.trimmed())) {
            beginRemoveRows({}, row, row);
            m_materials.removeAt(row);
            endRemoveRows();
        }
    }
    for (const Material &material : materials) {
        if (holds(m_materials, material.id.trimmed()))
            continue;
        const int row = int(m_materials.size());
        beginInsertRows({}, row, row);
        m_materials.append(material);
        endInsertRows();
    }
}

QStringList MaterialWindowModel::materialIds() const
{
    QStringList ids;
    for (const Material &material : m_materials)
        ids << material.id.trimmed();
    return ids;
}
