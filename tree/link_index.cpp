// Which types hold links to which target types, so that a rename or a delete does not walk every
// link of the workspace.
#include "tree/link_index.h"

#include "model/tree_object.h"
#include "model/zef_link.h"

#include <algorithm>

void LinkIndex::rebuild(const TreeObject &root) {
    // Both maps start empty; only the root's module children are walked, and add skips any of
    // their children that are not types.
    m_holders.clear();
    m_targets.clear();
    for (int m = 0; m < root.childCount(); ++m) {
        const auto module = root.child(m);
        if (module->kind() != TreeObject::ModuleKind)
            continue;
        for (int t = 0; t < module->childCount(); ++t)
            add(module->child(t));
    }
}

void LinkIndex::reindex(const QSharedPointer<TreeObject> &type) {
    // Dropping and then adding replaces what this type links to; the entry where the type is
    // itself a target in m_holders is left alone, so the types that link to it stay known.
    dropHolder(*type);
    add(type);
}

void LinkIndex::forget(const TreeObject &type) {
    dropHolder(type);
    // After the type's own targets are dropped, its holders entry as a target goes too; the
    // holders' own m_targets lists still name it until they are reindexed.
    m_holders.remove(&type);
}

void LinkIndex::dropHolder(const TreeObject &type) {
    // take removes the type's target list, and only the holder lists of those targets are visited,
    // so nothing else is walked.
    const QVector<const TreeObject *> targets = m_targets.take(&type);
    for (const TreeObject *target : targets) {
        auto found = m_holders.find(target);
        if (found == m_holders.end())
            continue;
        found->erase(std::remove_if(found->begin(), found->end(),
                                    [&type](const QWeakPointer<TreeObject> &holder) {
                                        // Expired holders in the same list are pruned too, and a
                                        // target whose list empties loses its entry.
                                        return holder.toStrongRef().data() == &type ||
                                               holder.isNull();
                                    }),
                     found->end());
        if (found->isEmpty())
            m_holders.erase(found);
    }
}

void LinkIndex::add(const QSharedPointer<TreeObject> &type) {
    if (type->kind() != TreeObject::TypeKind)
        return;
    ZefLinks links;
    type->links(links);
    // operator[] creates the entry; it is removed again below when no target was added, so
    // m_targets keeps only types with at least one target.
    QVector<const TreeObject *> &targets = m_targets[type.data()];
    for (const auto &link : qAsConst(links)) {
        const auto target = link->target();
        // Null targets are skipped and repeated targets are counted once: three links to B and one
        // to C give targets [B, C], and the type is listed once under each.
        if (!target || targets.contains(target.data()))
            continue;
        targets.append(target.data());
        m_holders[target.data()].append(type);
    }
    if (targets.isEmpty())
        m_targets.remove(type.data());
}

QVector<QSharedPointer<TreeObject>> LinkIndex::holders(const TreeObject *target) const {
    QVector<QSharedPointer<TreeObject>> result;
    // A target never indexed yields an empty list; expired holders are left out of the result but
    // stay in the index.
    for (const QWeakPointer<TreeObject> &holder : m_holders.value(target)) {
        if (auto node = holder.toStrongRef())
            result.append(node);
    }
    return result;
}
