// One pass over the definition tree in pre-order, or over some of its nodes, that collects the
// nodes whose names match a wildcard pattern; it can stop at a deadline and go on later, as long
// as the tree stays as it is.
#include "tree/search/name_walk.h"

#include "tree/zef_tree_model.h"

#include "model/tree_object.h"

#include <QElapsedTimer>

namespace {

// Reading the clock for every node would cost more than matching it.
const int nodesBetweenClockReads = 256;

} // namespace

NameWalk::NameWalk(const ZefTreeModel &model, const QString &wildcard)
    : m_model(model), m_matcher(wildcard) {
    // The root has no index of its own; its first child leads to it.
    if (const auto first = model.node(model.index(0, 0)))
        m_levels.append({first->parent().data(), 0});
}

NameWalk::NameWalk(const ZefTreeModel &model, const QString &wildcard,
                   const QVector<QModelIndex> &candidates)
    : m_model(model), m_matcher(wildcard), m_overCandidates(true), m_candidates(candidates) {}

bool NameWalk::advance(int milliseconds) {
    if (m_overCandidates)
        return advanceOverCandidates(milliseconds);
    QElapsedTimer clock;
    clock.start();
    int visited = 0;
    while (!m_levels.isEmpty()) {
        Level &level = m_levels.last();
        if (level.next >= level.node->childCount()) {
            m_levels.removeLast();
            continue;
        }
        const TreeObject *node = level.node->child(level.next++).data();
        if (m_matcher.matches(node->name()))
            m_hits.append(m_model.indexOf(node));
        if (node->childCount() > 0)
            m_levels.append({node, 0});
        if (milliseconds >= 0 && ++visited % nodesBetweenClockReads == 0 &&
            clock.elapsed() >= milliseconds)
            return m_levels.isEmpty();
    }
    return true;
}

bool NameWalk::advanceOverCandidates(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (m_nextCandidate < m_candidates.size()) {
        const QModelIndex &candidate = m_candidates.at(m_nextCandidate++);
        if (m_matcher.matches(m_model.node(candidate)->name()))
            m_hits.append(candidate);
        if (milliseconds >= 0 && m_nextCandidate % nodesBetweenClockReads == 0 &&
            clock.elapsed() >= milliseconds)
            return m_nextCandidate == m_candidates.size();
    }
    return true;
}

const QVector<QModelIndex> &NameWalk::hits() const {
    return m_hits;
}
