// The name search over the whole definition tree: records every node whose name matches a wildcard
// pattern.
#include "tree_sort_filter_model.h"

namespace {

QRegExp everything() {
    return QRegExp(QStringLiteral(".*"), Qt::CaseInsensitive, QRegExp::RegExp);
}

} // namespace

TreeSortFilterModel::TreeSortFilterModel(QObject *parent)
    : QSortFilterProxyModel(parent), m_pattern(everything()) {}

const QList<QModelIndex> &TreeSortFilterModel::matches() const {
    return m_matches;
}

void TreeSortFilterModel::updateFilterPattern(QString text) {
    if (text.isEmpty()) {
        resetSearch();
        return;
    }
    m_pattern = QRegExp(text, Qt::CaseInsensitive, QRegExp::Wildcard);
    restart();
}

void TreeSortFilterModel::resetSearch() {
    // ".*" read as a wildcard would match only names with a full stop.
    m_pattern = everything();
    restart();
}

void TreeSortFilterModel::restart() {
    // Each run of the filter records its matches afresh.
    m_matches.clear();
    invalidateFilter();
}

bool TreeSortFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const {
    const QAbstractItemModel *source = sourceModel();
    const QModelIndex index = source->index(sourceRow, 0, sourceParent);
    const bool matches = m_pattern.indexIn(source->data(index, Qt::EditRole).toString()) >= 0;
    if (matches)
        m_matches.append(index);
    // Every child is visited, so that the whole subtree is recorded.
    bool childAccepted = false;
    const int children = source->rowCount(index);
    for (int row = 0; row < children; ++row)
        childAccepted = filterAcceptsRow(row, index) || childAccepted;
    return matches || childAccepted;
}
