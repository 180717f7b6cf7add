// Editable tree model over a metatype catalogue section, read from its JSON form.
#pragma once

#include "meta/meta_item_tree_model.h"

#include <QString>

#include <boost/exception/error_info.hpp>
#include <boost/json/fwd.hpp>
#include <boost/property_tree/ptree_fwd.hpp>

// The path of the record that read() could not take, attached to the error it throws.
using MetaRecordPath = boost::error_info<struct MetaRecordPathTag, QString>;

class ZefBaseMetaModel : public MetaItemTreeModel {
    Q_OBJECT

public:
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // Appends the node records of a section (an object, or an array of objects) under parent.
    // A record without "node_type", "is_array", "value" or "fields", or with a non-string
    // among the first three, throws the JSON library's error, carrying the record's MetaRecordPath
    // below parent, and leaves the model unchanged.
    void read(const boost::json::value &value, MetaTreeItem *parent);

    // Appends the node records of the top-level nodes (no item), or of item with its subtree, to
    // output in row order, each record's children under its "fields". Throws std::runtime_error
    // naming the node when a name cannot be read back (see nameProblem, and two siblings of one
    // name) or the tree nests deeper than the reader takes.
    void collect(boost::property_tree::ptree &output, const MetaTreeItem *item = nullptr) const;

    // Why a node cannot carry name whatever its siblings are called (an empty name, one holding
    // "."); empty when it can.
    static QString nameProblem(const QString &name);
    // Why the node at index cannot be renamed to name, its siblings included; empty when it can.
    QString nameRefusal(const QModelIndex &index, const QString &name) const;
    // Appends an empty node as the last child of parent (the top level for an invalid parent) and
    // returns its index; refuses, with the reason, a node deeper than the catalogue may nest.
    QModelIndex appendNode(const QModelIndex &parent, QString *refusal);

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
    // Level of an item below the root; a top-level node is on level 1.
    int levelOf(const MetaTreeItem &item) const;
    void collectChildren(boost::property_tree::ptree &fields, const MetaTreeItem &parent,
                         int level) const;
    void collectRecord(boost::property_tree::ptree &output, const MetaTreeItem &item,
                       int level) const;
    void readRecords(const boost::json::value &value, MetaTreeItem *parent, bool topLevel);
    void readRecord(const QString &name, const boost::json::value &record, MetaTreeItem *parent,
                    bool topLevel);
};
