// One node of a metadata tree: column values, kind code, colour and owned children.
#include "meta/meta_tree_item.h"

#include <QStringBuilder>

#include <iterator>

// Holds one tree node: a row of column values, a parent pointer and children it owns through
// unique_ptr, so removing or clearing children deletes their whole subtrees. Index arguments are
// checked first, and out-of-range ones give null, an invalid QVariant or false without touching
// the vectors. A node's row is found by searching its parent's children. Its path is built by
// walking parents up to, but not including, the parentless top item.
MetaTreeItem::MetaTreeItem(const QVector<QVariant> &data, MetaTreeItem *parent)
    : m_data(data), m_parent(parent) {}

MetaTreeItem::~MetaTreeItem() = default;

MetaTreeItem *MetaTreeItem::child(int number) const {
    if (number < 0 || number >= childCount())
        return nullptr;
    return m_children[static_cast<size_t>(number)].get();
}

// Linear search over the parent's children; a parentless node is row 0, as is one its parent does
// not list.
int MetaTreeItem::childNumber() const {
    if (!m_parent)
        return 0;
    const auto &siblings = m_parent->m_children;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this)
            return static_cast<int>(i);
    }
    return 0;
}

QVariant MetaTreeItem::data(int column) const {
    if (column < 0 || column >= columnCount())
        return QVariant();
    return m_data.at(column);
}

bool MetaTreeItem::setData(int column, const QVariant &value) {
    if (column < 0 || column >= columnCount())
        return false;
    m_data[column] = value;
    return true;
}

bool MetaTreeItem::insertChildren(int position, int count, int columns) {
    if (position < 0 || position > childCount())
        return false;
    for (int i = 0; i < count; ++i) {
        m_children.insert(m_children.begin() + position + i,
                          std::make_unique<MetaTreeItem>(QVector<QVariant>(columns), this));
    }
    return true;
}

// position may equal childCount; a count below 1 removes nothing yet succeeds. Example: with 3
// children, position 1 and count 3 fails, since only 2 rows lie from row 1.
bool MetaTreeItem::removeChildren(int position, int count) {
    if (position < 0 || position > childCount())
        return false;
    if (count < 1)
        return true;
    if (count > childCount() - position)
        return false;
    m_children.erase(m_children.begin() + position, m_children.begin() + position + count);
    return true;
}

// Parents are repointed before the move, while the donor's pointers still hold the children; the
// emptied pointers are then cleared.
void MetaTreeItem::appendChildrenOf(MetaTreeItem &donor) {
    for (auto &child : donor.m_children)
        child->m_parent = this;
    m_children.insert(m_children.end(), std::make_move_iterator(donor.m_children.begin()),
                      std::make_move_iterator(donor.m_children.end()));
    donor.m_children.clear();
}

// Example: "b" under "a" under the parentless top gives "a.fields.b"; the loop stops at the
// ancestor without a parent, so that one's name is left out.
QString MetaTreeItem::nodePath() const {
    QString path = data(0).toString();
    for (const MetaTreeItem *ancestor = m_parent; ancestor && ancestor->m_parent;
         ancestor = ancestor->m_parent)
        path = ancestor->data(0).toString() % QLatin1String(".fields.") % path;
    return path;
}
