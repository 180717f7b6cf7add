// A link of a type to another type.
#pragma once

#include <QSharedPointer>
#include <QString>
#include <QVariant>
#include <QVector>
#include <QWeakPointer>

#include <optional>

class TreeObject;
class ZefLink;

// A vector for the same reason as ZefColumns: no heap cell per link.
using ZefLinks = QVector<QSharedPointer<ZefLink>>;

class ZefLink {
public:
    explicit ZefLink(const QString &name);
    virtual ~ZefLink();

    // The name written to the file: the target's current name, or the name read
    // from the file while no target was ever found for it.
    QString name() const;
    QString parentValue() const;
    void setParentValue(const QString &parent);
    int count() const;
    void setCount(int count);

    QSharedPointer<TreeObject> target() const;
    void setTarget(const QSharedPointer<TreeObject> &target);
    // True while no target was ever found: the link still stands in the file by its name.
    bool isUnresolved() const;
    // The name to write, or none when the link has a target that was removed from the tree
    // since: one look-up of the target for both, as it walks the target's parents.
    std::optional<QString> writtenName() const;
    // True when the target no longer exists at all; one taken out by a step that may be undone
    // is orphaned but not lost.
    bool isLost() const;

    // The cells of a links-table row: target, parent, count. An unresolved link
    // carries its name in place of the target, an orphaned one an empty string.
    QVector<QVariant> toRow() const;
    // Null for a row whose target no longer exists.
    static QSharedPointer<ZefLink> fromRow(const QVector<QVariant> &row);

private:
    QString m_name;
    QString m_parent;
    int m_count = 0;
    QWeakPointer<TreeObject> m_target;
    bool m_bound = false;
};
