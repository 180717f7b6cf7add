// Item model plumbing shared by the models that show a tree of MetaTreeItem.
#pragma once

#include "meta/meta_tree_item.h"

#include <QAbstractItemModel>

#include <memory>

class MetaItemTreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    ~MetaItemTreeModel() override;

    QModelIndex index(int row, int column,
                      const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // The text colour that reads best on a background: black or white.
    static QColor readableTextColor(const QColor &background);

    // Display and edit show the cell's value; the background comes from backgroundOf(), and the
    // text colour from it.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool insertRows(int position, int rows, const QModelIndex &parent = QModelIndex()) override;
    bool removeRows(int position, int rows, const QModelIndex &parent = QModelIndex()) override;

    // The item behind an index of this model; the root for an invalid index.
    MetaTreeItem *item(const QModelIndex &index) const;
    // The index of an item of this model; invalid for the root or no item.
    QModelIndex indexOf(const MetaTreeItem *item, int column = 0) const;
    MetaTreeItem *root() const { return m_root.get(); }

protected:
    MetaItemTreeModel(const QVector<QVariant> &captions, QObject *parent);

    // The row colour of an item; invalid for none.
    virtual QColor backgroundOf(const MetaTreeItem &item) const = 0;

    // Stores a value into the cell of a valid index.
    bool storeValue(const QModelIndex &index, const QVariant &value);
    // Appends the children of a detached item under parent, announcing them to the views.
    void appendChildren(MetaTreeItem &staging, MetaTreeItem *parent);

private:
    // The item under which rows at position may be inserted or removed; null when refused.
    MetaTreeItem *rowParent(const QModelIndex &parent, int position) const;

    std::unique_ptr<MetaTreeItem> m_root;
};
