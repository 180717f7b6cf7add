// Takes a column that a comparison found in the database into the definitions: a new field of
// the type or table, or the field brought in line with the column, as one undoable step.
#pragma once

#include "model/database_comparison.h"

#include <QHash>
#include <QPersistentModelIndex>
#include <QSharedPointer>
#include <QString>
#include <QVariant>
#include <QVector>

class TreeObject;
class ZefTreeModel;

class FieldTaker {
public:
    explicit FieldTaker(ZefTreeModel &model);
    ~FieldTaker();
    FieldTaker(const FieldTaker &) = delete;
    FieldTaker &operator=(const FieldTaker &) = delete;

    // True when finding can be taken into the definitions as they are now; otherwise reason says
    // why not.
    bool canTake(const DatabaseComparison &comparison, const DatabaseComparison::Finding &finding,
                 QString &reason) const;
    // True when the definitions now have the finding's column as the database has it.
    bool isTaken(const DatabaseComparison &comparison,
                 const DatabaseComparison::Finding &finding) const;
    // Takes a finding canTake accepts; false, changing nothing, for any other.
    bool take(const DatabaseComparison &comparison, const DatabaseComparison::Finding &finding);

private:
    // The type or additional table the finding's table belongs to; null when the tree has none.
    QSharedPointer<TreeObject> owner(const DatabaseComparison::Finding &finding) const;
    // The type named name; invalid for none.
    QModelIndex typeIndex(const QString &name) const;
    // The row of the field named like the column, without regard to case as the engines compare
    // names; -1 for none.
    static int fieldRow(const TreeObject &owner, const QString &column);
    // The row's cells with the column's type, length, null rule and default.
    static QVector<QVariant> takenCells(const DatabaseComparison &comparison,
                                        const DatabaseComparison::Finding &finding,
                                        const QVector<QVariant> &before);

    ZefTreeModel &m_model;
    // Every type by name, found in one walk over the tree: a finding is looked up on every edit,
    // and a large system has a hundred thousand types. Walked again once types come or go.
    mutable QHash<QString, QPersistentModelIndex> m_types;
    mutable bool m_typesStale = true;
    // A name was looked up and not found: a rename may give it to a type.
    mutable bool m_missed = false;
    QList<QMetaObject::Connection> m_connections;
};
