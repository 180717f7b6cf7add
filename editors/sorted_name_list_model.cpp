// A list model over names kept in ascending order, moving many names in one pass.
#include "sorted_name_list_model.h"

#include <algorithm>
#include <iterator>

SortedNameListModel::SortedNameListModel(QObject *parent) : QAbstractListModel(parent) {}

int SortedNameListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : m_names.size();
}

QVariant SortedNameListModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_names.at(index.row());
    return {};
}

const QStringList &SortedNameListModel::names() const {
    return m_names;
}

void SortedNameListModel::setNames(const QStringList &names) {
    beginResetModel();
    m_names = names;
    endResetModel();
}

QStringList SortedNameListModel::takeRows(const QVector<int> &rows) {
    QStringList taken;
    QStringList kept;
    taken.reserve(rows.size());
    kept.reserve(m_names.size() - rows.size());
    auto next = rows.cbegin();
    for (int row = 0; row < m_names.size(); ++row) {
        if (next != rows.cend() && *next == row) {
            taken.append(m_names.at(row));
            ++next;
        } else {
            kept.append(m_names.at(row));
        }
    }
    if (!taken.isEmpty())
        replaceNames(kept);
    return taken;
}

void SortedNameListModel::insertNames(const QStringList &names) {
    if (names.isEmpty())
        return;
    QStringList merged;
    merged.reserve(m_names.size() + names.size());
    std::merge(m_names.cbegin(), m_names.cend(), names.cbegin(), names.cend(),
               std::back_inserter(merged));
    replaceNames(merged);
}

void SortedNameListModel::replaceNames(QStringList names) {
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before) {
        const QString &name = m_names.at(index.row());
        const auto found = std::lower_bound(names.cbegin(), names.cend(), name);
        after.append(found != names.cend() && *found == name
                         ? createIndex(int(found - names.cbegin()), 0)
                         : QModelIndex());
    }
    m_names.swap(names);
    changePersistentIndexList(before, after);
    emit layoutChanged();
}
