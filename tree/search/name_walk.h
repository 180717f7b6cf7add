// One pass over the definition tree in pre-order, or over some of its nodes, that collects the
// nodes whose names match a wildcard pattern; it can stop at a deadline and go on later, as long
// as the tree stays as it is.
#pragma once

#include "tree/search/name_matcher.h"

#include <QModelIndex>
#include <QVector>

class TreeObject;
class ZefTreeModel;

class NameWalk {
public:
    NameWalk(const ZefTreeModel &model, const QString &wildcard);
    // Over the candidates only, in their order.
    NameWalk(const ZefTreeModel &model, const QString &wildcard,
             const QVector<QModelIndex> &candidates);

    // Visits nodes until the walk ends or milliseconds pass (a negative value: until the end);
    // true once it ended.
    bool advance(int milliseconds);
    // The matching nodes visited so far, in pre-order.
    const QVector<QModelIndex> &hits() const;

private:
    bool advanceOverCandidates(int milliseconds);

    // The node whose children are visited, and the row of the next of them.
    struct Level {
        const TreeObject *node;
        int next;
    };

    const ZefTreeModel &m_model;
    NameMatcher m_matcher;
    QVector<Level> m_levels;
    QVector<QModelIndex> m_hits;
    bool m_overCandidates = false;
    QVector<QModelIndex> m_candidates;
    int m_nextCandidate = 0;
};
