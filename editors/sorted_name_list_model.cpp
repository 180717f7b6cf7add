// A list model over names kept in ascending order, moving many names in one pass.
#include "sorted_name_list_model.h"

#include <algorithm>

SortedNameListModel::SortedNameListModel(QObject *parent) : QAbstractListModel(parent) {}

int SortedNameListModel::rowCount(const QModelIndex &parent) const {
    // The list is flat, so any valid parent has no rows.
    return parent.isValid() ? 0 : m_names.size();
}

QVariant SortedNameListModel::data(const QModelIndex &index, int role) const {
    // This rejects an index that belongs to another model, lies out of range or has a parent.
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
    // A reset invalidates every persistent index. The new names are not checked for order or
    // uniqueness.
    m_names = names;
    endResetModel();
}

QStringList SortedNameListModel::takeRows(const QVector<int> &rows) {
    QStringList taken;
    if (rows.isEmpty())
        return taken;
    taken.reserve(rows.size());
    // The names are copied out before the compaction below overwrites their slots.
    for (const int row : rows)
        taken.append(m_names.at(row));
    changeNames([this, &rows] {
        // Moving a name only swaps its pointer: no copy, no reference counting.
        auto next = rows.cbegin();
        // This is a single compaction pass starting at the first removed row. Rows must be
        // ascending and unique, because the next pointer only advances on a match. For example,
        // names a,b,c,d,e with rows {1,3} end with kept 3 and the list a,c,e.
        int kept = rows.first();
        for (int row = kept; row < m_names.size(); ++row) {
            if (next != rows.cend() && *next == row)
                ++next;
            else
                m_names[kept++] = std::move(m_names[row]);
        }
        // The tail past the last kept name holds only moved-from strings.
        m_names.erase(m_names.begin() + kept, m_names.end());
    });
    return taken;
}

void SortedNameListModel::insertNames(const QStringList &names) {
    if (names.isEmpty())
        return;
    changeNames([this, &names] {
        // Both halves are already sorted: the old names up to middle and the new names after it.
        // For example, [a,c] merged with [b] gives [a,b,c].
        const int middle = m_names.size();
        m_names.append(names);
        std::inplace_merge(m_names.begin(), m_names.begin() + middle, m_names.end());
    });
}

void SortedNameListModel::changeNames(const std::function<void()> &change) {
    emit layoutAboutToBeChanged();
    // The name under each persistent index (selection, current item) is recorded while the rows
    // still match.
    const QModelIndexList before = persistentIndexList();
    QStringList held;
    held.reserve(before.size());
    for (const QModelIndex &index : before)
        held.append(m_names.at(index.row()));
    change();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QString &name : qAsConst(held)) {
        // The binary search depends on ascending order. A name that was taken out is not found and
        // gets an invalid index, so it drops out of the selection.
        const auto found = std::lower_bound(m_names.cbegin(), m_names.cend(), name);
        after.append(found != m_names.cend() && *found == name
                         ? createIndex(int(found - m_names.cbegin()), 0)
                         : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}
