// Types of a definition tree by name; the first type in module order, then type order, wins.
#pragma once

#include <QHash>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QWeakPointer>

class TreeObject;

class TypeNameIndex {
public:
    TypeNameIndex() = default;
    explicit TypeNameIndex(const TreeObject &root);
    // Only the given names: resolving a few links need not index every type.
    TypeNameIndex(const TreeObject &root, const QSet<QString> &names);

    QSharedPointer<TreeObject> find(const QString &name) const;
    // Adds a type under its name unless the name is already taken.
    void add(const QSharedPointer<TreeObject> &type);

private:
    void fill(const TreeObject &root, const QSet<QString> *names);

    QHash<QString, QWeakPointer<TreeObject>> m_types;
};
