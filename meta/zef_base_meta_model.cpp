// Editable tree model over a metatype catalogue section, read from its JSON form.
#include "meta/zef_base_meta_model.h"

#include "meta/meta_node_kind.h"
#include "meta/property_tree_json.h"

#include <boost/json/value.hpp>

namespace {

enum Column { NameColumn = 0, TypeColumn = 1, ValueColumn = 2, ArrayColumn = 3 };

QString toQString(boost::json::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// The library throws out_of_range for a missing member and invalid_argument for a non-string.
QString stringMember(const boost::json::object &record, boost::json::string_view key) {
    const boost::json::string &text = record.at(key).as_string();
    return toQString(boost::json::string_view(text.data(), text.size()));
}

} // namespace

ZefBaseMetaModel::ZefBaseMetaModel(QObject *parent)
    : MetaItemTreeModel({tr("Name"), tr("Type"), tr("Value"), tr("Array")}, parent) {}

QColor ZefBaseMetaModel::backgroundOf(const MetaTreeItem &item) const {
    return metaNodeKindColor(item.kind());
}

Qt::ItemFlags ZefBaseMetaModel::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
}

bool ZefBaseMetaModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!storeValue(index, value))
        return false;
    emit dataChanged(index, index, {role});
    return true;
}

void ZefBaseMetaModel::readSection(const boost::property_tree::ptree &section) {
    read(propertyTreeToJson(section), root());
}

void ZefBaseMetaModel::read(const boost::json::value &value, MetaTreeItem *parent) {
    // Built apart first, so that a bad record leaves no half-read nodes behind.
    MetaTreeItem staging(QVector<QVariant>(root()->columnCount()));
    readRecords(value, &staging, parent == root());
    appendChildren(staging, parent);
}

void ZefBaseMetaModel::readRecords(const boost::json::value &value, MetaTreeItem *parent,
                                   bool topLevel) {
    if (const boost::json::array *elements = value.if_array()) {
        for (const boost::json::value &element : *elements)
            readRecords(element, parent, topLevel);
    } else if (const boost::json::object *members = value.if_object()) {
        for (const boost::json::key_value_pair &member : *members)
            readRecord(toQString(member.key()), member.value(), parent, topLevel);
    }
}

void ZefBaseMetaModel::readRecord(const QString &name, const boost::json::value &record,
                                  MetaTreeItem *parent, bool topLevel) {
    const boost::json::object &members = record.as_object();
    parent->insertChildren(parent->childCount(), 1, root()->columnCount());
    MetaTreeItem *node = parent->child(parent->childCount() - 1);
    node->setData(NameColumn, name);
    const QString nodeType = stringMember(members, "node_type");
    const QString isArray = stringMember(members, "is_array");
    node->setData(TypeColumn, nodeType);
    node->setData(ArrayColumn, isArray);
    node->setData(ValueColumn, stringMember(members, "value"));
    const boost::json::value &fields = members.at("fields");
    node->setKind(recordKind(nodeType, isArray, topLevel));
    if (fields.is_object())
        readRecords(fields, node, false);
}
