// Item model plumbing shared by the models that show a tree of MetaTreeItem.
#include "meta/meta_item_tree_model.h"

#include <cmath>

namespace {

// The relative luminance of a colour as seen over the view's white base.
double luminance(const QColor &color) {
    const double alpha = color.alphaF();
    const auto channel = [alpha](double value) {
        const double seen = alpha * value + (1.0 - alpha);
        return seen <= 0.03928 ? seen / 12.92 : std::pow((seen + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

} // namespace

QColor MetaItemTreeModel::readableTextColor(const QColor &background) {
    // Black or white, whichever stands out more against the background.
    const double shade = luminance(background);
    const double onBlack = (shade + 0.05) / 0.05;
    const double onWhite = 1.05 / (shade + 0.05);
    return onBlack >= onWhite ? QColor(Qt::black) : QColor(Qt::white);
}

MetaItemTreeModel::MetaItemTreeModel(const QVector<QVariant> &captions, QObject *parent)
    : QAbstractItemModel(parent), m_root(std::make_unique<MetaTreeItem>(captions)) {}

MetaItemTreeModel::~MetaItemTreeModel() = default;

MetaTreeItem *MetaItemTreeModel::item(const QModelIndex &index) const {
    if (index.isValid() && index.model() == this)
        return static_cast<MetaTreeItem *>(index.internalPointer());
    return m_root.get();
}

QModelIndex MetaItemTreeModel::indexOf(const MetaTreeItem *item, int column) const {
    if (!item || item == m_root.get())
        return QModelIndex();
    return createIndex(item->childNumber(), column, const_cast<MetaTreeItem *>(item));
}

QModelIndex MetaItemTreeModel::index(int row, int column, const QModelIndex &parent) const {
    // Only column 0 carries children, as the views expect of a tree.
    if (parent.isValid() && parent.column() != 0)
        return QModelIndex();
    if (column < 0 || column >= columnCount())
        return QModelIndex();
    MetaTreeItem *child = item(parent)->child(row);
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex MetaItemTreeModel::parent(const QModelIndex &index) const {
    if (!index.isValid())
        return QModelIndex();
    return indexOf(item(index)->parent());
}

int MetaItemTreeModel::rowCount(const QModelIndex &parent) const {
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return item(parent)->childCount();
}

int MetaItemTreeModel::columnCount(const QModelIndex &) const {
    return m_root->columnCount();
}

QVariant MetaItemTreeModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return item(index)->data(index.column());
    case Qt::BackgroundRole: {
        const QColor color = backgroundOf(*item(index));
        return color.isValid() ? QVariant(color) : QVariant();
    }
    case Qt::ForegroundRole: {
        // The kinds keep their colours; the text on them takes one that reads.
        const QColor color = backgroundOf(*item(index));
        return color.isValid() ? QVariant(readableTextColor(color)) : QVariant();
    }
    default:
        return QVariant();
    }
}

QVariant MetaItemTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_root->data(section);
    return QVariant();
}

MetaTreeItem *MetaItemTreeModel::rowParent(const QModelIndex &parent, int position) const {
    // Only column 0 has children; a position may be one past the last row.
    if (parent.isValid() && parent.column() != 0)
        return nullptr;
    MetaTreeItem *parentItem = item(parent);
    if (position < 0 || position > parentItem->childCount())
        return nullptr;
    return parentItem;
}

bool MetaItemTreeModel::insertRows(int position, int rows, const QModelIndex &parent) {
    MetaTreeItem *parentItem = rowParent(parent, position);
    if (!parentItem)
        return false;
    if (rows < 1)
        return true;
    beginInsertRows(parent, position, position + rows - 1);
    const bool inserted = parentItem->insertChildren(position, rows, m_root->columnCount());
    endInsertRows();
    return inserted;
}

bool MetaItemTreeModel::removeRows(int position, int rows, const QModelIndex &parent) {
    MetaTreeItem *parentItem = rowParent(parent, position);
    if (!parentItem)
        return false;
    if (rows < 1)
        return true;
    if (rows > parentItem->childCount() - position)
        return false;
    beginRemoveRows(parent, position, position + rows - 1);
    const bool removed = parentItem->removeChildren(position, rows);
    // Views that draw the parent from its children's state repaint it; the top level has no
    // index to announce.
    if (parent.isValid())
        emit dataChanged(parent, parent);
    endRemoveRows();
    return removed;
}

bool MetaItemTreeModel::storeValue(const QModelIndex &index, const QVariant &value) {
    // Invalid and foreign indexes would reach the root, whose values are the captions.
    return index.isValid() && index.model() == this && item(index)->setData(index.column(), value);
}

void MetaItemTreeModel::appendChildren(MetaTreeItem &staging, MetaTreeItem *parent) {
    const int first = parent->childCount();
    const int count = staging.childCount();
    if (count == 0)
        return;
    beginInsertRows(indexOf(parent), first, first + count - 1);
    parent->appendChildrenOf(staging);
    endInsertRows();
}
