// Editable tree model over a metatype catalogue section, read from its JSON form.
#include "meta/zef_base_meta_model.h"

#include "meta/meta_catalogue_limits.h"
#include "meta/meta_node_kind.h"
#include "meta/property_tree_json.h"

#include <QSet>

#include <boost/exception/info.hpp>
#include <boost/json/value.hpp>
#include <boost/property_tree/ptree.hpp>

#include <stdexcept>

namespace {

// Builds a four-column tree (Name, Type, Value, Array) from a catalogue section and writes it back
// as property-tree records. Reading turns the section into JSON and builds every node under a
// staging item, moving the nodes to their parent only when all records parse, and tags a failure
// with the path of the record read last. Writing walks the tree depth first and refuses names that
// could not be read back and trees deeper than the level limit. Subclasses choose each node's
// kind, which sets its row colour.
enum Column { NameColumn = 0, TypeColumn = 1, ValueColumn = 2, ArrayColumn = 3 };

QString toQString(boost::json::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// A missing member throws out_of_range naming it, as the library's at() would without the name.
const boost::json::value &member(const boost::json::object &record, boost::json::string_view key) {
    if (const boost::json::value *found = record.if_contains(key))
        return *found;
    throw std::out_of_range("no member \"" + std::string(key) + "\"");
}

// The library throws invalid_argument for a non-string.
QString stringMember(const boost::json::object &record, boost::json::string_view key) {
    const boost::json::string &text = member(record, key).as_string();
    return toQString(boost::json::string_view(text.data(), text.size()));
}

// The record read last: reading appends a node before checking its record, depth first.
QString lastReadPath(const MetaTreeItem &staging) {
    // Follows the last child at each level, which is the node appended last. Example: staging,
    // then "a", then "b" as a's last child gives "a.fields.b".
    const MetaTreeItem *item = &staging;
    while (item->childCount() > 0)
        item = item->child(item->childCount() - 1);
    return item->nodePath();
}

std::string cellText(const MetaTreeItem &item, int column) {
    return item.data(column).toString().toStdString();
}

} // namespace

ZefBaseMetaModel::ZefBaseMetaModel(QObject *parent)
    : MetaItemTreeModel({tr("Name"), tr("Type"), tr("Value"), tr("Array")}, parent) {}

QColor ZefBaseMetaModel::backgroundOf(const MetaTreeItem &item) const {
    return metaNodeKindColor(item.kind());
}

// Every valid cell, in any column, is editable.
Qt::ItemFlags ZefBaseMetaModel::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
}

// storeValue decides; dataChanged names only the role passed in.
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
    try {
        // topLevel is true only when reading straight into the root, so recordKind can treat those
        // records apart.
        readRecords(value, &staging, parent == root());
    } catch (const std::out_of_range &error) {
        // Only out_of_range and invalid_argument get the path attached; any other exception passes
        // through untagged.
        throw boost::enable_error_info(error) << MetaRecordPath(lastReadPath(staging));
    } catch (const std::invalid_argument &error) {
        throw boost::enable_error_info(error) << MetaRecordPath(lastReadPath(staging));
    }
    appendChildren(staging, parent);
}

void ZefBaseMetaModel::readRecords(const boost::json::value &value, MetaTreeItem *parent,
                                   bool topLevel) {
    // Array elements are read on the same level as the array itself; values that are neither
    // arrays nor objects add nothing.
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
    // The node is appended before its record is checked, so lastReadPath names it when as_object
    // or a member read throws.
    parent->insertChildren(parent->childCount(), 1, root()->columnCount());
    MetaTreeItem *node = parent->child(parent->childCount() - 1);
    node->setData(NameColumn, name);
    const boost::json::object &members = record.as_object();
    const QString nodeType = stringMember(members, "node_type");
    const QString isArray = stringMember(members, "is_array");
    node->setData(TypeColumn, nodeType);
    node->setData(ArrayColumn, isArray);
    node->setData(ValueColumn, stringMember(members, "value"));
    const boost::json::value &fields = member(members, "fields");
    // fields must exist, but only an object adds children; any other value leaves the node a leaf.
    node->setKind(recordKind(nodeType, isArray, topLevel));
    if (fields.is_object())
        readRecords(fields, node, false);
}

// Example: "a.b" is refused because paths join names with ".fields.", and "." would make the parts
// ambiguous.
QString ZefBaseMetaModel::nameProblem(const QString &name) {
    if (name.isEmpty())
        return tr("a node needs a name");
    if (name.contains(QLatin1Char('.')))
        return tr("a node name cannot hold \".\"");
    return QString();
}

// An invalid index gets only the name check, as there are no siblings to compare it with.
QString ZefBaseMetaModel::nameRefusal(const QModelIndex &index, const QString &name) const {
    const QString problem = nameProblem(name);
    if (!problem.isEmpty() || !index.isValid())
        return problem;
    const MetaTreeItem *node = item(index);
    const MetaTreeItem *parentItem = node->parent();
    for (int row = 0; row < parentItem->childCount(); ++row) {
        const MetaTreeItem *sibling = parentItem->child(row);
        if (sibling != node && sibling->data(NameColumn).toString() == name)
            return tr("\"%1\" already names a node at this level").arg(name);
    }
    return QString();
}

// Example: a top-level node gives 1, a child of it 2, and the root itself 0.
int ZefBaseMetaModel::levelOf(const MetaTreeItem &item) const {
    int level = 0;
    for (const MetaTreeItem *ancestor = &item; ancestor && ancestor != root();
         ancestor = ancestor->parent())
        ++level;
    return level;
}

QModelIndex ZefBaseMetaModel::appendNode(const QModelIndex &parent, QString *refusal) {
    // Children hang off the name column, so the index is moved there; an invalid parent stays
    // invalid and stands for the top level.
    const QModelIndex holder = parent.sibling(parent.row(), NameColumn);
    MetaTreeItem *parentItem = item(holder);
    // A parent on the last allowed level refuses, since its new child would lie one level deeper.
    if (levelOf(*parentItem) >= maxMetaNodeLevels) {
        *refusal = tr("a node cannot lie deeper than %1 levels").arg(maxMetaNodeLevels);
        return QModelIndex();
    }
    const int row = parentItem->childCount();
    if (!insertRows(row, 1, holder))
        return QModelIndex();
    // Written as the nodes of a catalogue usually are, so that a new node reads back as it was.
    setData(index(row, ArrayColumn, holder), QStringLiteral("false"));
    return index(row, NameColumn, holder);
}

void ZefBaseMetaModel::collect(boost::property_tree::ptree &output,
                               const MetaTreeItem *item) const {
    // Both cases start at level 1, so a single item is checked as if it were top-level.
    if (item)
        collectRecord(output, *item, 1);
    else
        collectChildren(output, *root(), 1);
}

void ZefBaseMetaModel::collectChildren(boost::property_tree::ptree &fields,
                                       const MetaTreeItem &parent, int level) const {
    // Duplicates are found by exact, case-sensitive comparison among the children of one parent.
    QSet<QString> names;
    for (int row = 0; row < parent.childCount(); ++row) {
        const MetaTreeItem &child = *parent.child(row);
        const QString name = child.data(NameColumn).toString();
        QString problem = nameProblem(name);
        if (problem.isEmpty() && names.contains(name))
            problem = tr("two nodes at this level have this name");
        if (!problem.isEmpty())
            throw std::runtime_error(
                tr("node \"%1\": %2").arg(child.nodePath(), problem).toStdString());
        names.insert(name);
        collectRecord(fields, child, level);
    }
}

void ZefBaseMetaModel::collectRecord(boost::property_tree::ptree &output, const MetaTreeItem &item,
                                     int level) const {
    // The reader refuses what lies deeper, so writing it would lose the whole file.
    if (level > maxMetaNodeLevels)
        throw std::runtime_error(tr("node \"%1\": a node cannot lie deeper than %2 levels")
                                     .arg(item.nodePath())
                                     .arg(maxMetaNodeLevels)
                                     .toStdString());
    // Members are appended, never put at a path, so a name is written as it stands.
    boost::property_tree::ptree &record =
        output.push_back({cellText(item, NameColumn), boost::property_tree::ptree()})->second;
    record.push_back({"node_type", boost::property_tree::ptree(cellText(item, TypeColumn))});
    record.push_back({"is_array", boost::property_tree::ptree(cellText(item, ArrayColumn))});
    record.push_back({"value", boost::property_tree::ptree(cellText(item, ValueColumn))});
    boost::property_tree::ptree &fields =
        record.push_back({"fields", boost::property_tree::ptree()})->second;
    // Children are one level deeper, so a node on the limit that has children throws at its first
    // child.
    collectChildren(fields, item, level + 1);
}
