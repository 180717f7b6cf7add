// Which types hold links to which target types, so that a rename or a delete does not walk every
// link of the workspace.
#pragma once

#include <QHash>
#include <QSharedPointer>
#include <QVector>
#include <QWeakPointer>

class TreeObject;

class LinkIndex {
public:
    // Indexes the links lists of every type of every module under root.
    void rebuild(const TreeObject &root);
    // Re-reads a type's links list after it was rewritten (a save synchronises it); the types
    // that link to it stay known.
    void reindex(const QSharedPointer<TreeObject> &type);
    // Drops a type that leaves the tree, as holder and as target.
    void forget(const TreeObject &type);

    // The types whose links lists pointed at target when they were indexed.
    QVector<QSharedPointer<TreeObject>> holders(const TreeObject *target) const;

private:
    void add(const QSharedPointer<TreeObject> &type);
    // Drops what the type links to, not what links to it.
    void dropHolder(const TreeObject &type);

    QHash<const TreeObject *, QVector<QWeakPointer<TreeObject>>> m_holders;
    QHash<const TreeObject *, QVector<const TreeObject *>> m_targets;
};
