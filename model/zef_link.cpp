// A link of a type to another type.
#include "zef_link.h"

#include "tree_object.h"

ZefLink::ZefLink(const QString &name) : m_name(name) {}

ZefLink::~ZefLink() = default;

// While target() finds the node, its current name is used, so renaming the target renames the
// link. Otherwise the name last stored is used.
QString ZefLink::name() const {
    if (const auto node = target())
        return node->name();
    return m_name;
}

QString ZefLink::parentValue() const {
    return m_parent;
}

void ZefLink::setParentValue(const QString &parent) {
    m_parent = parent;
}

int ZefLink::count() const {
    return m_count;
}

void ZefLink::setCount(int count) {
    m_count = count;
}

QSharedPointer<TreeObject> ZefLink::target() const {
    return TreeObject::liveNode(m_target);
}

void ZefLink::setTarget(const QSharedPointer<TreeObject> &target) {
    // m_bound records that a target was given. Setting a null target clears it, making the link
    // unresolved again under its old name.
    m_target = target;
    m_bound = !target.isNull();
    if (target)
        m_name = target->name();
}

bool ZefLink::isUnresolved() const {
    return !m_bound;
}

// There are three cases. A found target gives its name. A bound link whose target() is null gives
// none and stays out of the file. A never-bound link gives its stored name.
std::optional<QString> ZefLink::writtenName() const {
    if (const auto node = target())
        return node->name();
    if (m_bound)
        return std::nullopt;
    return m_name;
}

// m_target is null only once the object is destroyed. An orphaned target still exists even though
// target() returns null.
bool ZefLink::isLost() const {
    return m_bound && m_target.isNull();
}

QVector<QVariant> ZefLink::toRow() const {
    QVariant targetCell;
    // The cell's type tells fromRow the case: a name string, an empty string when lost, or a weak
    // pointer, even for an orphaned target.
    if (isUnresolved())
        targetCell = m_name;
    else if (isLost())
        targetCell = QString();
    else
        targetCell = TreeObject::toVariant(m_target);
    return {targetCell, m_parent, m_count};
}

QSharedPointer<ZefLink> ZefLink::fromRow(const QVector<QVariant> &row) {
    const QVariant targetCell = row.value(0);
    QSharedPointer<ZefLink> link;
    if (targetCell.userType() == qMetaTypeId<QWeakPointer<TreeObject>>()) {
        // A target taken out by a step that may be undone is kept: the link is left out of the
        // file while it is out.
        const auto node = TreeObject::fromVariant(targetCell).toStrongRef();
        // The target died after the row was taken, so no link is made.
        if (!node)
            return {};
        link = QSharedPointer<ZefLink>::create(node->name());
        link->setTarget(node);
    } else {
        const QString name = targetCell.toString();
        // A lost link's row has an empty string, so it comes back from fromRow as null.
        if (name.isEmpty())
            return {};
        link = QSharedPointer<ZefLink>::create(name);
    }
    link->m_parent = row.value(1).toString();
    link->m_count = row.value(2).toInt();
    return link;
}
