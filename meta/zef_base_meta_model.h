// Editable tree model over a metatype catalogue section, read from its JSON form.
#pragma once

#include "meta/meta_item_tree_model.h"

#include <boost/json/fwd.hpp>
#include <boost/property_tree/ptree_fwd.hpp>

class ZefBaseMetaModel : public MetaItemTreeModel {
    Q_OBJECT

public:
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // Appends the node records of a section (an object, or an array of objects) under parent.
    // A record without "node_type", "is_array", "value" or "fields", or with a non-string
    // among the first three, throws the JSON library's error and leaves the model unchanged.
    void read(const boost::json::value &value, MetaTreeItem *parent);

protected:
    // The root holds the captions "Name", "Type", "Value", "Array".
    explicit ZefBaseMetaModel(QObject *parent);

    // Reads the section into the root; used by the constructors of the catalogue models.
    void readSection(const boost::property_tree::ptree &section);

    // The kind a node gets from its record; the two catalogues differ only here.
    virtual int recordKind(const QString &nodeType, const QString &isArray,
                           bool topLevel) const = 0;

    // Rows are coloured by their kind.
    QColor backgroundOf(const MetaTreeItem &item) const override;

private:
    void readRecords(const boost::json::value &value, MetaTreeItem *parent, bool topLevel);
    void readRecord(const QString &name, const boost::json::value &record, MetaTreeItem *parent,
                    bool topLevel);
};
