// Types of a definition tree by name; the first type in module order, then type order, wins.
#pragma once

#include <QHash>
#include <QSharedPointer>
#include <QString>
#include <QWeakPointer>

class TreeObject;

class TypeNameIndex {
public:
    explicit TypeNameIndex(const TreeObject &root);

    QSharedPointer<TreeObject> find(const QString &name) const;

private:
    QHash<QString, QWeakPointer<TreeObject>> m_types;
};
