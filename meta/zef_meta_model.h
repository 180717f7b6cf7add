// Two-column key/value tree model built from a property tree, used for the settings rows.
#pragma once

#include "meta/meta_item_tree_model.h"

#include <QStringList>

#include <boost/json/fwd.hpp>
#include <boost/property_tree/ptree_fwd.hpp>

class ZefMetaModel : public MetaItemTreeModel {
    Q_OBJECT

public:
    enum Mode {
        OrdinaryMode = 0,
        // Array elements merge into their parent and a "name" member names the next child.
        FlattenedMode = 1,
    };

    // Throws when the property tree cannot be written as JSON.
    ZefMetaModel(const QStringList &captions, const boost::property_tree::ptree &tree, int mode,
                 QObject *parent = nullptr);

    int mode() const { return m_mode; }

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // The role is the kind the row keeps: 257, 302, 303, 304, 307 and 313 stay, others give
    // String.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // Shades the row of index (the root for an invalid index).
    void setRowColor(const QModelIndex &index, const QColor &color);

protected:
    // Rows carry the colour the settings panel gave them.
    QColor backgroundOf(const MetaTreeItem &item) const override;

private:
    void walk(const boost::json::value &value, MetaTreeItem *parent);
    MetaTreeItem *appendChild(MetaTreeItem *parent, const QVariant &name, int marker);

    int m_mode;
};
