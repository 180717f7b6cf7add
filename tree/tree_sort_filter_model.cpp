// The name search over the tree model: records every node whose name matches a wildcard pattern.
#include "tree/tree_sort_filter_model.h"

#include "model/tree_object.h"

TreeSortFilterModel::TreeSortFilterModel(QObject *parent) : QSortFilterProxyModel(parent) {}

const QList<QModelIndex> &TreeSortFilterModel::matches() const {
    return m_matches;
}

void TreeSortFilterModel::updateFilterPattern(QString text) {
    if (text.isEmpty()) {
        resetSearch();
        return;
    }
    m_matcher = NameMatcher(text);
    restart();
}

void TreeSortFilterModel::resetSearch() {
    m_matcher = NameMatcher();
    restart();
}

void TreeSortFilterModel::restart() {
    // Each run of the filter records its matches afresh.
    m_matches.clear();
    invalidateFilter();
}

bool TreeSortFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const {
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    const Place place{sourceModel(), nullptr, sourceRow, index};
    return visit(*static_cast<const TreeObject *>(index.internalPointer()), place);
}

const QModelIndex &TreeSortFilterModel::Place::index() const {
    if (!m_index.isValid())
        m_index = model->index(row, 0, parent->index());
    return m_index;
}

bool TreeSortFilterModel::visit(const TreeObject &node, const Place &place) const {
    const bool matches = m_matcher.matches(node.name());
    if (matches)
        m_matches.append(place.index());
    // Every child is visited, so that the whole subtree is recorded.
    bool childAccepted = false;
    const int children = node.childCount();
    for (int row = 0; row < children; ++row) {
        const Place childPlace{place.model, &place, row, QModelIndex()};
        childAccepted = visit(*node.child(row), childPlace) || childAccepted;
    }
    return matches || childAccepted;
}
