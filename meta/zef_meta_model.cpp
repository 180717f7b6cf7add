// Two-column key/value tree model built from a property tree, used for the settings rows.
#include "meta/zef_meta_model.h"

#include "meta/meta_node_kind.h"
#include "meta/property_tree_json.h"

#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include <iterator>

namespace {

// The captions become the root's data, one QVariant per caption, in the order given.
QVector<QVariant> captionValues(const QStringList &captions) {
    QVector<QVariant> values;
    for (const QString &caption : captions)
        values.append(caption);
    return values;
}

QString toQString(boost::json::string_view text) {
    // The length is passed explicitly, so the view does not need a terminating null.
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

QString scalarText(const boost::json::value &value) {
    if (const boost::json::string *text = value.if_string())
        return toQString(boost::json::string_view(text->data(), text->size()));
    // Non-strings are serialized as JSON text, so the number 3 becomes "3" and true becomes
    // "true", while a string is returned without quotes.
    return QString::fromStdString(boost::json::serialize(value));
}

// Kinds the settings panel assigns through the role; every other role means String.
int kindOfRole(int role) {
    switch (role) {
    case 257:
    case 302:
    case 303:
    case 304:
    case 307:
    case 313:
        // The role code doubles as the kind code for these six values, so role 303 stores kind
        // 303, while Qt::EditRole gives String.
        return role;
    default:
        return metaKindCode(MetaNodeKind::String);
    }
}

} // namespace

ZefMetaModel::ZefMetaModel(const QStringList &captions, const boost::property_tree::ptree &tree,
                           int mode, QObject *parent)
    : MetaItemTreeModel(captionValues(captions), parent), m_mode(mode) {
    // The tree is converted to JSON first and walked from the root, so top-level members become
    // first-level rows.
    walk(propertyTreeToJson(tree), root());
}

MetaTreeItem *ZefMetaModel::appendChild(MetaTreeItem *parent, const QVariant &name, int marker) {
    // The row is added at the end with as many columns as the root, then fetched back by its new
    // last index.
    parent->insertChildren(parent->childCount(), 1, root()->columnCount());
    MetaTreeItem *child = parent->child(parent->childCount() - 1);
    child->setData(0, name);
    child->setContainerMarker(marker);
    return child;
}

void ZefMetaModel::walk(const boost::json::value &value, MetaTreeItem *parent) {
    if (const boost::json::array *elements = value.if_array()) {
        // number labels array elements by their index (0, 1, 2 …); in flattened mode it stays
        // unused and each element's contents go straight into the parent.
        int number = 0;
        for (const boost::json::value &element : *elements) {
            if (m_mode == FlattenedMode)
                walk(element, parent);
            else
                walk(element, appendChild(parent, number++, MetaTreeItem::ArrayElement));
        }
        return;
    }
    if (const boost::json::object *members = value.if_object()) {
        // In flattened mode, {"name":"host","value":"x"} gives one row labelled host with value x:
        // the string "name" is held back and labels the next member.
        QString pendingName;
        bool namePending = false;
        for (auto member = members->begin(); member != members->end(); ++member) {
            // A trailing "name" has no member to name, so it stays a row of its own.
            if (m_mode == FlattenedMode && member->key() == "name" && member->value().is_string() &&
                std::next(member) != members->end()) {
                pendingName = scalarText(member->value());
                namePending = true;
                continue;
            }
            const int marker = member->value().is_array() ? MetaTreeItem::ArrayMember
                                                          : MetaTreeItem::OrdinaryMember;
            MetaTreeItem *child =
                appendChild(parent, namePending ? pendingName : toQString(member->key()), marker);
            // A pending name labels exactly one member, so it is cleared once used.
            namePending = false;
            walk(member->value(), child);
        }
        return;
    }
    // An empty property tree arrives as a bare string; it must not overwrite the captions.
    if (parent == root())
        return;
    // A scalar becomes the column 1 value of the row its member created, and the row's kind is set
    // to String whatever the JSON type was.
    parent->setData(1, scalarText(value));
    parent->setKind(metaKindCode(MetaNodeKind::String));
}

QColor ZefMetaModel::backgroundOf(const MetaTreeItem &item) const {
    return item.backgroundColor();
}

Qt::ItemFlags ZefMetaModel::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags editable = QAbstractItemModel::flags(index) | Qt::ItemIsEditable;
    // Flattened mode skips the checks below, so nested labels and the values of parent rows are
    // editable there.
    if (m_mode == FlattenedMode)
        return editable;
    const MetaTreeItem *node = item(index);
    // Labels of nested rows and the value cell of a row with children are not edited.
    if (index.column() == 0 && node->parent() != root())
        return Qt::ItemIsEnabled;
    if (index.column() == 1 && node->childCount() > 0)
        return Qt::ItemIsEnabled;
    return editable;
}

bool ZefMetaModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    // When storeValue refuses the edit, the kind is left as it was and no signal is sent.
    if (!storeValue(index, value))
        return false;
    // The kind is set after the value is stored, so an edit through Qt::EditRole turns the row's
    // kind into String.
    item(index)->setKind(kindOfRole(role));
    emit dataChanged(index, index, {role});
    return true;
}

void ZefMetaModel::setRowColor(const QModelIndex &index, const QColor &color) {
    item(index)->setBackgroundColor(color);
    // The colour is stored even for the root, but only a valid index emits dataChanged, spanning
    // every column so the whole row repaints.
    if (index.isValid())
        emit dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(columnCount() - 1),
                         {Qt::BackgroundRole, Qt::ForegroundRole});
}
