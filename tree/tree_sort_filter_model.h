// The name search over the tree model: records every node whose name matches a wildcard pattern.
#pragma once

#include "tree/search/name_matcher.h"

#include <QList>
#include <QModelIndex>
#include <QSortFilterProxyModel>

class TreeObject;

class TreeSortFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TreeSortFilterModel(QObject *parent = nullptr);

    // Source indexes of the matching nodes, in pre-order.
    const QList<QModelIndex> &matches() const;

public slots:
    void updateFilterPattern(QString text);
    void resetSearch();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    // A node being visited; its source index is made only when it or a node
    // below it matches, since most of a large tree never does.
    struct Place {
        const QAbstractItemModel *model;
        const Place *parent;
        int row;
        mutable QModelIndex m_index;

        const QModelIndex &index() const;
    };

    void restart();
    bool visit(const TreeObject &node, const Place &place) const;

    mutable QList<QModelIndex> m_matches;
    NameMatcher m_matcher;
};
