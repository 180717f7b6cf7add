// The item model that shows the definition tree and performs renames, creation, removal and moves
// of its nodes.
#include "tree/zef_tree_model.h"

#include "tree/history/create_step.h"
#include "tree/history/delete_step.h"
#include "tree/history/move_step.h"
#include "tree/history/rename_step.h"
#include "tree/history/restore_step.h"

#include "framework/regular_file.h"
#include "framework/save_file.h"
#include "model/icon_cache.h"
#include "model/name_rules.h"
#include "model/type_name_index.h"
#include "model/workspace.h"
#include "model/zef_chain.h"
#include "model/zef_chain_file.h"
#include "model/zef_file_node.h"
#include "model/zef_files.h"
#include "model/zef_link.h"
#include "model/zef_module.h"
#include "model/zef_table.h"
#include "model/zef_type.h"

#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QMimeData>

#include <algorithm>
#include <tuple>

namespace {

// The icon is among them because an edit or a revert of a picture or of continuity changes it.
const QVector<int> &markRoles() {
    // Built once on first use and shared by every mark announcement, so that the views refresh the
    // " (*)" suffix, the tool tip, the bold font and the icon together.
    static const QVector<int> roles{Qt::DisplayRole, Qt::ToolTipRole, Qt::FontRole,
                                    Qt::DecorationRole};
    return roles;
}

// The node itself is always the first entry, marked or not; only marked children are descended
// into, so a marked node below an unmarked child is not collected. finishSave relies on the file
// coming first, and revert reads a size of 1 as "no marked node below".
void collectMarked(TreeObject *node, QVector<TreeObject *> &out) {
    out.append(node);
    for (int row = 0; row < node->childCount(); ++row) {
        TreeObject *childNode = node->child(row).data();
        if (childNode->isChanged())
            collectMarked(childNode, out);
    }
}

// The types of a node: a type itself, or the types of a module.
QVector<QSharedPointer<TreeObject>> typesIn(const QSharedPointer<TreeObject> &node) {
    // Any other kind (table, chain, chain file, root) and a null node give an empty list, so
    // callers that loop over the result do nothing for them.
    QVector<QSharedPointer<TreeObject>> types;
    if (!node)
        return types;
    if (node->kind() == TreeObject::TypeKind)
        types.append(node);
    else if (node->kind() == TreeObject::ModuleKind) {
        for (int row = 0; row < node->childCount(); ++row)
            types.append(node->child(row));
    }
    return types;
}

// Why the file of a module or chain file node could not be read; null for a readable one.
const ReadProblem *unreadable(const TreeObject *node) {
    // Nodes that are not file nodes, and file nodes whose problem is null, give null. The pointer
    // refers to the node's own problem and lives only as long as the node.
    const auto *file = dynamic_cast<const ZefFileNode *>(node);
    return file && !file->loadProblem().isNull() ? &file->loadProblem() : nullptr;
}

} // namespace

// The name sets and the link index are built over whatever the shared root already holds, so
// lookups work before the first load.
ZefTreeModel::ZefTreeModel(QObject *parent)
    : QAbstractItemModel(parent), m_root(ZefFiles::instance()) {
    // Registered so that values of logType can be carried by queued signal connections.
    qRegisterMetaType<logType>("logType");
    refreshNameLists();
    m_links.rebuild(*m_root);
    connect(&m_disk, &DiskWatch::signalChangedOnDisk, this, [this](const QString &fileName) {
        log(Warning, tr("File %1 was changed on disk by another program").arg(fileName));
    });
    // After undo or redo, files that came back to their clean point lose their marks.
    connect(&m_history, &EditHistory::signalReplayed, this, &ZefTreeModel::settleMarks);
}

ZefTreeModel::~ZefTreeModel() = default;

void ZefTreeModel::load() {
    // The whole rebuild runs inside one reset, so no view sees a half-loaded tree. Children are
    // always taken from row 0 until none are left.
    beginResetModel();
    while (m_root->childCount() > 0)
        m_root->removeChild(0);
    m_loadProblems.clear();
    loadWorkspace(m_root, QDir(definitionDirectory()), &m_loadProblems);
    refreshNameLists();
    m_links.rebuild(*m_root);
    // Recorded moves name nodes of the old tree, and the history is cleared against the new root
    // for the same reason.
    m_moves.clear();
    QStringList fileNames;
    for (int row = 0; row < m_root->childCount(); ++row)
        fileNames << m_root->child(row)->name();
    m_disk.watch(definitionDirectory(), fileNames);
    m_history.clear(*m_root);
    endResetModel();
}

const QList<ReadProblem> &ZefTreeModel::loadProblems() const {
    return m_loadProblems;
}

// All four sets are emptied first, so names of nodes no longer in the tree do not linger;
// changeNames then descends into modules and chain files.
void ZefTreeModel::refreshNameLists() {
    m_moduleNames.clear();
    m_typeNames.clear();
    m_chainFileNames.clear();
    m_chainNames.clear();
    for (int row = 0; row < m_root->childCount(); ++row)
        changeNames(*m_root->child(row), &NameSet::insert);
}

// An invalid parent stands for the root. The index carries the child's raw pointer, which nodeAt
// reads back; hasIndex rejects rows and columns out of range before child(row) is reached.
QModelIndex ZefTreeModel::index(int row, int column, const QModelIndex &parent) const {
    if (!hasIndex(row, column, parent))
        return {};
    const TreeObject *parentNode = parent.isValid() ? nodeAt(parent) : m_root.data();
    return createIndex(row, column, parentNode->child(row).data());
}

QModelIndex ZefTreeModel::parent(const QModelIndex &index) const {
    if (!index.isValid())
        return {};
    const auto parentNode = nodeAt(index)->parent();
    // Top-level files have the root as parent, which has no index of its own, so their parent is
    // the invalid index.
    if (!parentNode || parentNode == m_root)
        return {};
    return createIndex(parentNode->row(), 0, parentNode.data());
}

int ZefTreeModel::rowCount(const QModelIndex &parent) const {
    // Only column 0 has children, as Qt expects for a tree model.
    if (parent.column() > 0)
        return 0;
    return parent.isValid() ? nodeAt(parent)->childCount() : m_root->childCount();
}

int ZefTreeModel::columnCount(const QModelIndex &) const {
    return 1;
}

QVariant ZefTreeModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid())
        return {};
    const TreeObject *node = nodeAt(index);
    switch (role) {
    // An unreadable file shows its read problem as its tool tip; every other node falls through
    // and uses its display text as tool tip.
    case Qt::ToolTipRole:
        if (const ReadProblem *problem = unreadable(node))
            return problem->toString();
        Q_FALLTHROUGH();
    case Qt::DisplayRole:
        // A marked node named "module_1.zef" shows as "module_1.zef (*)"; the edit role below
        // keeps the plain name so that the editor never receives the suffix.
        return node->isChanged() ? QString(node->name() % QLatin1String(" (*)")) : node->name();
    case Qt::EditRole:
        return node->name();
    case Qt::DecorationRole:
        // The error icon replaces the node's own icon for an unreadable file.
        if (unreadable(node))
            return IconCache::instance().resource(QStringLiteral(":/img/error_1.png"));
        return node->icon();
    case Qt::FontRole:
        if (node->isChanged()) {
            QFont font;
            font.setWeight(QFont::Bold);
            return font;
        }
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags ZefTreeModel::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Modules take drops and only types can be dragged, matching what canDropMimeData and
    // dropMimeData accept.
    const Qt::ItemFlags common = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    switch (nodeAt(index)->kind()) {
    case TreeObject::ModuleKind:
        return common | Qt::ItemIsDropEnabled;
    case TreeObject::TypeKind:
        return common | Qt::ItemIsDragEnabled;
    default:
        return common;
    }
}

bool ZefTreeModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    // Empty names, unchanged names and names refused by acceptName leave the model untouched and
    // push no step.
    if (role != Qt::EditRole || !index.isValid())
        return false;
    QString name = value.toString();
    if (name.isEmpty())
        return false;
    TreeObject *node = nodeAt(index);
    // acceptName takes name by reference and may complete it (a file name gains its extension), so
    // the completed name is what is applied and recorded.
    if (name == node->name() || !acceptName(*node, name))
        return false;
    // The path is taken before the rename, while it still leads to the node under its old name.
    const NodePath before = NodePath::of(*node);
    applyRename(index, name);
    m_history.push(new RenameStep(*this, before, name));
    return true;
}

void ZefTreeModel::applyRename(const QModelIndex &index, const QString &name) {
    TreeObject *node = nodeAt(index);
    const QString oldName = node->name();
    // Only files are renamed on disk; the file is renamed before the node, while the old name
    // still names it.
    if (node->kind() == TreeObject::ModuleKind || node->kind() == TreeObject::ChainFileKind)
        renameOnDisk(oldName, name);
    node->setData(0, name);
    if (NameSet *names = namesOf(*node)) {
        names->remove(oldName);
        names->insert(name);
    }
    // reportLinks runs after setData, so its log lines show the new name, as in "link renamed to
    // <new name>"; chains holding the old type name get the new one.
    if (node->kind() == TreeObject::TypeKind) {
        reportLinks(index, false);
        renameInChains({oldName}, name);
    }
    emit dataChanged(index, index);
    announceWithAncestors(node);
}

bool ZefTreeModel::acceptName(const TreeObject &node, QString &name) {
    // Kinds not listed are accepted without any check.
    switch (node.kind()) {
    case TreeObject::ModuleKind:
    case TreeObject::ChainFileKind:
        return acceptFileName(node, name);
    case TreeObject::TypeKind:
        return acceptTypeName(node, name);
    case TreeObject::TableKind:
        return acceptSiblingName(node, name, tr("Table"));
    case TreeObject::ChainKind:
        return acceptSiblingName(node, name, tr("Link chain"));
    default:
        return true;
    }
}

bool ZefTreeModel::acceptFileName(const TreeObject &node, QString &name) {
    if (!NameRules::isValidFileName(name)) {
        log(Warning, tr("File name contains invalid characters."));
        return false;
    }
    // The extension follows the kind: a module gets ".zef", a chain file ".zeflcs"; the check
    // below is made with the completed name.
    const QString extension =
        node.kind() == TreeObject::ModuleKind ? QStringLiteral(".zef") : QStringLiteral(".zeflcs");
    name = NameRules::completedFileName(name, extension);
    // A file of that name outside the tree (one that could not be read) would
    // be overwritten by the next save.
    if (namesOf(node)->contains(name) ||
        velmoric::path_exists(QDir(definitionDirectory()).filePath(name))) {
        log(Warning, QStringLiteral("%1 %2 %3.").arg(tr("File"), name, tr("exists")));
        return false;
    }
    return true;
}

// Type names are checked against the set of every type in the workspace, not only the siblings;
// the name is not altered here.
bool ZefTreeModel::acceptTypeName(const TreeObject &node, const QString &name) {
    if (!NameRules::isValidTypeName(name)) {
        qDebug() << "refused type name" << name << "for" << node.name();
        log(Warning, tr("Type name contains invalid characters."));
        return false;
    }
    if (m_typeNames.contains(name)) {
        log(Warning, QStringLiteral("%1 %2 %3.").arg(QObject::tr("Type"), name, tr("exists")));
        return false;
    }
    return true;
}

// Every sibling is compared, the node itself included; setData already refused an unchanged name,
// so the node cannot match itself. A node without parent accepts any name.
bool ZefTreeModel::acceptSiblingName(const TreeObject &node, const QString &name,
                                     const QString &word) {
    const auto owner = node.parent();
    for (int row = 0; owner && row < owner->childCount(); ++row) {
        if (owner->child(row)->name() == name) {
            log(Warning, QStringLiteral("%1 %2 %3.").arg(word, name, tr("exists")));
            return false;
        }
    }
    return true;
}

// The watch is updated to the new name whether or not the rename on disk worked. A failure is
// warned about only while the old file exists; a file never written has nothing to rename and
// stays silent.
void ZefTreeModel::renameOnDisk(const QString &oldName, const QString &newName) {
    const QDir directory(definitionDirectory());
    const QString from = directory.filePath(oldName);
    const bool renamed = QFile::rename(from, directory.filePath(newName));
    m_disk.forget(oldName);
    m_disk.remember(newName);
    if (renamed) {
        log(Info,
            QStringLiteral("%1 %2 %3 %4").arg(tr("File"), oldName, tr("renamed to"), newName));
    } else if (QFileInfo::exists(from)) {
        log(Warning, tr("Failed to rename file"));
    }
}

QStringList ZefTreeModel::mimeTypes() const {
    return {QLatin1String(mimeType)};
}

// Each record holds the node's name, its row and its parent's row; for a dragged type the parent
// row is its module's row under the root. Invalid indexes are skipped.
QMimeData *ZefTreeModel::mimeData(const QModelIndexList &indexes) const {
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    for (const QModelIndex &index : indexes) {
        if (!index.isValid())
            continue;
        stream << nodeAt(index)->name() << qint32(index.row()) << qint32(index.parent().row());
    }
    auto *data = new QMimeData;
    data->setData(QLatin1String(mimeType), bytes);
    return data;
}

// Records only in this model's own format are considered, and only in column 0 or below a node.
bool ZefTreeModel::canDropMimeData(const QMimeData *data, Qt::DropAction action, int, int column,
                                   const QModelIndex &parent) const {
    if (!data || column > 0 || !data->hasFormat(QLatin1String(mimeType)))
        return false;
    // IgnoreAction is accepted as soon as the format fits, without looking at the target.
    if (action == Qt::IgnoreAction)
        return true;
    // Nothing put into a module whose file could not be read could ever be saved.
    return parent.isValid() && nodeAt(parent)->kind() == TreeObject::ModuleKind &&
           !unreadable(nodeAt(parent));
}

// The same check as the drag hover, so a drop can never succeed where the hover refused it.
bool ZefTreeModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                const QModelIndex &parent) {
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    if (action == Qt::IgnoreAction)
        return true;
    QDataStream stream(data->data(QLatin1String(mimeType)));
    QString name;
    qint32 typeRow = -1;
    qint32 moduleRow = -1;
    bool read = false;
    // Each record overwrites the values of the one before, so the one acted on is the last read;
    // any stream error refuses the whole drop.
    while (!stream.atEnd()) {
        stream >> name >> typeRow >> moduleRow;
        if (stream.status() != QDataStream::Ok)
            return false;
        read = true;
    }
    // The record must still name the type at its place: stale or foreign data moves nothing.
    const auto source = m_root->child(moduleRow);
    const auto type = source ? source->child(typeRow) : QSharedPointer<TreeObject>();
    if (!read || !type || source->kind() != TreeObject::ModuleKind ||
        type->kind() != TreeObject::TypeKind || type->name() != name)
        return false;

    TreeObject *target = nodeAt(parent);
    const NodePath before = NodePath::of(*type);
    // The type goes last. In its own module it leaves its row first, so the last row is one less:
    // with 4 types, a drop of one of them into its own module gives row 3, into another module
    // with 4 types row 4.
    const int lastRow = target->childCount() - (source.data() == target ? 1 : 0);
    moveType(type, *target, lastRow);
    // The step records the old path and row and the target path and row, so it can move the type
    // either way.
    m_history.push(new MoveStep(*this, before, typeRow, NodePath::of(*target), lastRow));
    // The moved type's new index is announced so that it can be selected.
    emit signalSetIndex(index(lastRow, 0, indexOf(target)));
    emit signalDropData();
    return true;
}

void ZefTreeModel::moveType(const QSharedPointer<TreeObject> &type, TreeObject &target, int row) {
    // A type without parent is not in the tree and cannot be moved.
    const auto source = type->parent();
    if (!source)
        return;
    const int from = type->row();
    const bool sameModule = source.data() == &target;
    // Qt counts the destination among the rows before the move.
    const int destination = sameModule && row > from ? row + 1 : row;
    // A type already at its row stays where it is.
    if (beginMoveRows(indexOf(source.data()), from, from, indexOf(&target), destination)) {
        source->removeChild(from);
        target.insertChild(row, type);
        endMoveRows();
    }
    // Both modules are marked even when no row moved, and a move between two different modules is
    // recorded so that saveGroup and reloadFile keep those two files together.
    source->setChanged(true);
    target.setChanged(true);
    if (!sameModule)
        m_moves.append({source, target.sharedFromThis()});
    announceWithAncestors(source.data());
    announceWithAncestors(&target);
}

// Drops are offered as copy actions; dropMimeData itself takes the type out of its old module.
Qt::DropActions ZefTreeModel::supportedDropActions() const {
    return Qt::CopyAction;
}

// Views and callers of the standard interface always create modules, never chain files, at the
// top.
bool ZefTreeModel::insertRows(int row, int count, const QModelIndex &parent) {
    return insertRows(row, count, parent, false);
}

// The row argument is ignored: new nodes always go after the last child. Example: count 3 into a
// module with 2 types gives rows 2 to 4.
bool ZefTreeModel::insertRows(int, int count, const QModelIndex &parent, bool chainFile) {
    TreeObject *parentNode = parent.isValid() ? nodeAt(parent) : m_root.data();
    const int kind = parentNode->kind();
    // Tables and chains hold nothing: announcing rows that never come would corrupt the views.
    if (count < 1 || kind == TreeObject::TableKind || kind == TreeObject::ChainKind)
        return false;
    // The reason is the node's tool tip and was logged at load.
    if (unreadable(parentNode)) {
        log(Warning,
            tr("Nothing can be added to %1: its file could not be read").arg(parentNode->name()));
        return false;
    }
    // The nodes are built and appended inside the insertion, so views see them in the same rows
    // they were announced for.
    const int first = parentNode->childCount();
    QVector<QSharedPointer<TreeObject>> created;
    beginInsertRows(parent, first, first + count - 1);
    for (int i = 0; i < count; ++i)
        created.append(appendGenerated(*parentNode, chainFile));
    endInsertRows();
    parentNode->setChanged(true);
    announceWithAncestors(parentNode);
    // Several nodes become one history entry, undone and redone as a whole.
    if (count > 1)
        m_history.beginGroup(tr("creation of %1 nodes").arg(count));
    for (const auto &node : qAsConst(created)) {
        // A new top-level node is a file of its own.
        announceWithAncestors(node.data());
        m_history.push(new CreateStep(*this, NodePath::of(*node)));
    }
    if (count > 1)
        m_history.endGroup();
    return true;
}

QSharedPointer<TreeObject> ZefTreeModel::appendGenerated(TreeObject &parentNode, bool chainFile) {
    QSharedPointer<TreeObject> node;
    switch (parentNode.kind()) {
    // Both top-level kinds skip any name already in use and any name of a file on disk.
    case TreeObject::RootKind: {
        // A file the tree could not read keeps its name, or the new node's first save would
        // overwrite it.
        const QDir directory(definitionDirectory());
        const auto onDisk = [&directory](const QString &name) {
            return velmoric::path_exists(directory.filePath(name));
        };
        if (chainFile)
            node = QSharedPointer<ZefChainFile>::create(
                m_chainFileNames.firstFree(QStringLiteral("chain_file_%1.zeflcs"), onDisk));
        else
            node = QSharedPointer<ZefModule>::create(
                m_moduleNames.firstFree(QStringLiteral("module_%1.zef"), onDisk));
        break;
    }
    // Type names are drawn from the workspace-wide set, so a new type never clashes with a type in
    // another module.
    case TreeObject::ModuleKind:
        node = QSharedPointer<ZefType>::create(m_typeNames.firstFree(QStringLiteral("type_%1")));
        break;
    // Table names need to differ only among the tables of this one type, so a set of the siblings
    // is built on the spot.
    case TreeObject::TypeKind: {
        NameSet siblings;
        for (int row = 0; row < parentNode.childCount(); ++row)
            siblings.insert(parentNode.child(row)->name());
        node = QSharedPointer<ZefTable>::create(siblings.firstFree(QStringLiteral("table_%1")));
        break;
    }
    case TreeObject::ChainFileKind:
        node = QSharedPointer<ZefChain>::create(m_chainNames.firstFree(QStringLiteral("chain_%1")));
        break;
    default:
        return {};
    }
    // A new table has nothing to write until it is edited; every other new node does.
    if (node->kind() != TreeObject::TableKind)
        node->setChanged(true);
    // Appended and registered in the name sets here, so the next iteration of insertRows already
    // sees this name as taken.
    parentNode.appendChild(node);
    changeNames(*node, &NameSet::insert);
    return node;
}

// Rows out of range, negative rows and counts below 1 are refused; nodes removed this way leave
// their files on disk.
bool ZefTreeModel::removeRows(int row, int count, const QModelIndex &parent) {
    TreeObject *parentNode = parent.isValid() ? nodeAt(parent) : m_root.data();
    if (row < 0 || count < 1 || row + count > parentNode->childCount())
        return false;
    removeNodes(row, count, parent, false);
    return true;
}

// True only for a top-level node whose file existed before and is gone after, that is, was set
// aside; a file left in place because another program changed it gives false.
bool ZefTreeModel::deleteNode(const QModelIndex &index) {
    if (!index.isValid())
        return false;
    const QString fileName = nodeAt(index)->name();
    const bool topLevel = !index.parent().isValid();
    const bool onDisk =
        topLevel && QFileInfo(QDir(definitionDirectory()).filePath(fileName)).isFile();
    removeNodes(index.row(), 1, index.parent(), true);
    return onDisk && !QFileInfo::exists(QDir(definitionDirectory()).filePath(fileName));
}

// Several deletions become one history entry.
void ZefTreeModel::removeNodes(int row, int count, const QModelIndex &parent, bool withFiles) {
    if (count > 1)
        m_history.beginGroup(tr("deletion of %1 nodes").arg(count));
    // From the last, so that the rows of those still to go stay put.
    for (int i = row + count - 1; i >= row; --i) {
        const QModelIndex at = index(i, 0, parent);
        const NodePath path = NodePath::of(*nodeAt(at));
        const DetachedNode detached = detach(at, withFiles);
        m_history.push(new DeleteStep(*this, path, detached, withFiles));
    }
    if (count > 1)
        m_history.endGroup();
}

// The returned record holds everything attach needs to put the node back: its path of parent, row,
// outside holders, chain memberships and any file set aside.
DetachedNode ZefTreeModel::detach(const QModelIndex &index, bool withFile) {
    DetachedNode detached;
    if (!index.isValid())
        return detached;
    const QModelIndex parent = index.parent();
    TreeObject *parentNode = parent.isValid() ? nodeAt(parent) : m_root.data();
    const int row = index.row();
    detached.node = nodeAt(index)->sharedFromThis();
    detached.parent = NodePath::of(*parentNode);
    detached.row = row;
    const auto types = typesIn(detached.node);
    QSet<QString> removedTypes;
    QSet<const TreeObject *> inside;
    // Types inside the removed node go with it, so links between them need no restoring; only
    // holders outside that set are recorded.
    for (const auto &type : types) {
        removedTypes.insert(type->name());
        inside.insert(type.data());
    }
    // Holders and chain members are gathered before forgetLinks and renameInChains below, which
    // would erase the very index entries and chain names read here.
    for (const auto &type : types) {
        for (const auto &holder : holdersOf(*type)) {
            if (!inside.contains(holder.data()))
                detached.holders.append(holder);
        }
    }
    for (const auto &chain : chainsHolding(removedTypes)) {
        const NodePath chainPath = NodePath::of(*chain);
        const auto held = QSet<QString>(static_cast<const ZefChain &>(*chain).typeNames())
                              .intersect(removedTypes);
        for (const QString &name : held)
            detached.chainMembers.append({chainPath, name});
    }
    // Files only matter for top-level nodes; a node below a file has none of its own.
    if (withFile && !parent.isValid() && m_disk.changedOnDisk(detached.node->name())) {
        // Another program wrote the file since the editor last read or wrote it: not ours to move.
        detached.foreignFile = true;
        log(Warning, tr("File %1 changed on disk; it is left in place").arg(detached.node->name()));
    } else if (withFile && !parent.isValid()) {
        detached.file =
            QSharedPointer<SetAsideFile>::create(definitionDirectory(), detached.node->name());
        detached.file->putAside();
    }
    // The name sets, the link index and the disk watch are updated inside the removal, before the
    // node leaves its parent.
    beginRemoveRows(parent, row, row);
    changeNames(*detached.node, &NameSet::remove);
    forgetLinks(*detached.node);
    if (!parent.isValid())
        m_disk.forget(detached.node->name());
    parentNode->removeChild(row);
    endRemoveRows();
    parentNode->setChanged(true);
    announceWithAncestors(parentNode);
    // Holders outside are marked because their files now write the link differently, and the
    // removed type names leave every chain that held them (an empty new name only subtracts).
    markHolders(detached);
    renameInChains(removedTypes, QString());
    return detached;
}

// Nothing happens when the node is null or its parent can no longer be found by path.
void ZefTreeModel::attach(const DetachedNode &detached) {
    const auto parentNode = detached.parent.isEmpty() ? m_root : find(detached.parent);
    if (!detached.node || !parentNode)
        return;
    const QString name = detached.node->name();
    // A file of that name made meanwhile is not overwritten; the old one stays where it is, and
    // the new one counts as changed on disk, so that a save asks before replacing it.
    bool fileBack = true;
    // A failed return abandons the aside copy and logs the place where it is kept; the node still
    // comes back into the tree.
    if (detached.file && detached.file->isAside() && !detached.file->bringBack()) {
        fileBack = false;
        log(Warning, tr("File %1 could not be put back; it is kept as %2")
                         .arg(name, QDir::toNativeSeparators(detached.file->abandon())));
    }
    // The row is clamped to the parent's current children: a node detached at row 5 under a parent
    // now holding 3 goes to row 3.
    const int row = qBound(0, detached.row, parentNode->childCount());
    beginInsertRows(indexOf(parentNode.data()), row, row);
    parentNode->insertChild(row, detached.node);
    changeNames(*detached.node, &NameSet::insert);
    endInsertRows();
    // A file left in place at the detach is still not the editor's: a save asks before replacing
    // it.
    if (parentNode == m_root && fileBack && !detached.foreignFile)
        m_disk.remember(name);
    // The node's types and every holder still alive are indexed again, so that the restored
    // targets are found; holders that are gone are skipped.
    for (const auto &type : typesIn(detached.node))
        m_links.reindex(type);
    for (const auto &holder : detached.holders) {
        if (const auto node = holder.toStrongRef())
            m_links.reindex(node);
    }
    markHolders(detached);
    // Chain memberships are given back only to chains still found by their path.
    for (const auto &member : detached.chainMembers) {
        if (const auto chain = find(member.first).dynamicCast<ZefChain>()) {
            chain->addTypeName(member.second);
            chain->setChanged(true);
            announceWithAncestors(chain.data());
        }
    }
    parentNode->setChanged(true);
    announceWithAncestors(parentNode.data());
}

void ZefTreeModel::markHolders(const DetachedNode &detached) {
    // A holder's file writes its link only while the target is in the tree: either way it changes.
    for (const auto &holder : detached.holders) {
        if (const auto node = holder.toStrongRef()) {
            node->setChanged(true);
            announceWithAncestors(node.data());
        }
    }
}

// Logs one line for every link a holder has to this type, so a holder with two such links gets two
// lines; the lines take the type's current name.
void ZefTreeModel::reportLinks(const QModelIndex &type, bool deleted) {
    if (!type.isValid())
        return;
    const TreeObject *target = nodeAt(type);
    const QString name = target->name();
    ZefLinks links;
    // holder->links fills the same list each time, which is reused for every holder.
    for (const auto &holder : holdersOf(*target)) {
        holder->links(links);
        for (const auto &link : qAsConst(links)) {
            if (link->target().data() != target)
                continue;
            // "Type h: link <name> deleted" or "Type h: link renamed to <name>".
            const QString deletedWord = tr("deleted", "f");
            log(Info,
                QStringLiteral("%1 %2: %3 %4 %5")
                    .arg(QObject::tr("Type"), holder->name(), QObject::tr("link"),
                         deleted ? name : tr("renamed to", "f"), deleted ? deletedWord : name));
            // The holder's file names the target (or must drop the link) and must be written again.
            holder->setChanged(true);
            announceWithAncestors(holder.data());
        }
    }
}

// Only holders inside a module directly under the root are kept; others are dropped from the
// result.
QVector<QSharedPointer<TreeObject>> ZefTreeModel::holdersOf(const TreeObject &target) const {
    // The index names the candidates, in no order; the holders' lists tell what they hold now.
    struct Holder {
        int moduleRow;
        int typeRow;
        QSharedPointer<TreeObject> node;
    };
    QVector<Holder> holders;
    for (const auto &holder : m_links.holders(&target)) {
        const auto module = holder->parent();
        if (module && module->parent() == m_root)
            holders.append({module->row(), holder->row(), holder});
    }
    // Sorted by module row, then type row, so results follow the tree: holders at (2,0), (0,3) and
    // (0,1) come out as (0,1), (0,3), (2,0).
    std::sort(holders.begin(), holders.end(), [](const Holder &a, const Holder &b) {
        return std::tie(a.moduleRow, a.typeRow) < std::tie(b.moduleRow, b.typeRow);
    });
    QVector<QSharedPointer<TreeObject>> result;
    result.reserve(holders.size());
    for (const Holder &holder : qAsConst(holders))
        result.append(holder.node);
    return result;
}

// One text line per outside type that links to the node's types, then one per chain holding any of
// them; tables, chains and chain files give no lines because typesIn finds no types in them.
QStringList ZefTreeModel::references(const QModelIndex &index) const {
    if (!index.isValid())
        return {};
    const auto types = typesIn(node(index));
    QSet<QString> names;
    QSet<const TreeObject *> inside;
    for (const auto &type : types) {
        names.insert(type->name());
        inside.insert(type.data());
    }
    QStringList lines;
    ZefLinks links;
    for (const auto &type : types) {
        for (const auto &holder : holdersOf(*type)) {
            // Links from types inside the same node are not listed.
            if (inside.contains(holder.data()))
                continue;
            holder->links(links);
            const bool linked = std::any_of(links.cbegin(), links.cend(), [&](const auto &link) {
                return link->target().data() == type.data();
            });
            if (linked)
                lines << tr("Type %1 links to %2").arg(holder->name(), type->name());
        }
    }
    for (const auto &chain : chainsHolding(names)) {
        // The chain's names are cut down to the ones asked for and sorted, so the line reads the
        // same each time.
        QStringList held = QSet<QString>(static_cast<const ZefChain &>(*chain).typeNames())
                               .intersect(names)
                               .values();
        held.sort();
        lines << tr("Link chain %1 holds %2").arg(chain->name(), held.join(QStringLiteral(", ")));
    }
    return lines;
}

// Hands out a shared pointer to the node behind the index; an invalid index gives null.
QSharedPointer<TreeObject> ZefTreeModel::node(const QModelIndex &index) const {
    if (!index.isValid())
        return {};
    return nodeAt(index)->sharedFromThis();
}

// The root, nodes without parent and nodes whose row is negative get the invalid index; otherwise
// the index is in column 0.
QModelIndex ZefTreeModel::indexOf(const TreeObject *node) const {
    if (!node || node == m_root.data() || !node->parent())
        return {};
    const int row = node->row();
    if (row < 0)
        return {};
    return createIndex(row, 0, const_cast<TreeObject *>(node));
}

// finishSave runs whether or not the write worked, so the write begun in prepareSave is always
// ended, and an unwritten file keeps its marks.
bool ZefTreeModel::saveFile(const QModelIndex &file, QStringList &warnings) {
    QByteArray content;
    QString path;
    if (!prepareSave(file, content, path, warnings))
        return false;
    QString error;
    const bool written = velmoric::save_file(path, content, &error);
    if (!written)
        warnings << error;
    finishSave(file, written);
    return written;
}

// Fails without touching the disk watch when the node is no file node or its content cannot be
// prepared.
bool ZefTreeModel::prepareSave(const QModelIndex &file, QByteArray &content, QString &path,
                               QStringList &warnings) {
    if (!pendingContent(file, content, warnings))
        return false;
    const TreeObject *fileNode = nodeAt(file);
    // The path comes from the node's current name.
    path = QDir(definitionDirectory()).filePath(fileNode->name());
    // The editor's own write is no outside change.
    m_disk.beginWrite(fileNode->name());
    return true;
}

bool ZefTreeModel::pendingContent(const QModelIndex &file, QByteArray &content,
                                  QStringList &warnings) {
    auto *fileNode = file.isValid() ? dynamic_cast<ZefFileNode *>(nodeAt(file)) : nullptr;
    if (!fileNode || !fileNode->prepareSave(content, warnings))
        return false;
    // Writing rebuilt the links lists of the file's types from their tables; only an edited type
    // (still marked until the write ends) can link elsewhere than before.
    for (int row = 0; row < fileNode->childCount(); ++row) {
        if (fileNode->child(row)->isChanged())
            m_links.reindex(fileNode->child(row));
    }
    return true;
}

// The marked nodes are gathered before the file's mark is cleared, so that the nodes shown as
// marked now are the ones refreshed.
void ZefTreeModel::markAsOnDisk(const QModelIndex &file) {
    if (!file.isValid())
        return;
    TreeObject *fileNode = nodeAt(file);
    const QVector<TreeObject *> marked = markedSubtree(file);
    fileNode->setChanged(false);
    announceMarks(marked);
    m_history.markClean(*fileNode);
}

// The list is taken before commitSave; its first entry is the file itself, announced directly with
// its known index.
void ZefTreeModel::finishSave(const QModelIndex &file, bool written) {
    auto *fileNode = file.isValid() ? dynamic_cast<ZefFileNode *>(nodeAt(file)) : nullptr;
    if (!fileNode)
        return;
    const QVector<TreeObject *> marked = markedSubtree(file);
    // A failed write keeps the file's content and marks, and the history's clean point stays where
    // it was.
    if (written)
        fileNode->commitSave();
    m_disk.endWrite(fileNode->name(), written);
    // The file comes first and its index is known; finding it among the files would be a walk.
    emit dataChanged(file, file, markRoles());
    announceMarks(marked.mid(1));
    if (written)
        m_history.markClean(*fileNode);
    pruneMoves();
}

// Moves whose file has left the tree are dropped as well.
void ZefTreeModel::pruneMoves() {
    // A move is done once both of its files are as written.
    m_moves.erase(std::remove_if(m_moves.begin(), m_moves.end(),
                                 [](const Move &move) {
                                     const auto from = move.from.toStrongRef();
                                     const auto to = move.to.toStrongRef();
                                     return !from || !to ||
                                            (!from->isChanged() && !to->isChanged());
                                 }),
                  m_moves.end());
}

// Invalid indexes count as unchanged.
bool ZefTreeModel::changedOnDisk(const QModelIndex &file) const {
    return file.isValid() && m_disk.changedOnDisk(nodeAt(file)->name());
}

// Example: a file renamed from a.zef to b.zef in the editor, where the rename on disk failed and
// no b.zef exists, gives the path of a.zef.
QString ZefTreeModel::diskPath(const QModelIndex &file) const {
    if (!file.isValid())
        return {};
    const TreeObject *fileNode = nodeAt(file);
    const QDir directory(definitionDirectory());
    const QString path = directory.filePath(fileNode->name());
    // A rename moves the file at once; where that failed, the old name still holds the bytes.
    const QString &written = fileNode->writtenName();
    if (!written.isEmpty() && written != fileNode->name() && !velmoric::path_exists(path))
        return directory.filePath(written);
    return path;
}

// The group is the file and every file joined to it by a recorded move; each is read back, then
// moves done by the reload are pruned.
void ZefTreeModel::reloadFile(const QModelIndex &file) {
    // Reloading one side of a move alone would leave the moved type in neither file.
    const QModelIndexList group = saveGroup(file);
    for (const QModelIndex &index : group)
        reloadOne(index);
    pruneMoves();
    // Steps could name nodes and contents the files no longer hold.
    m_history.clear(*m_root);
}

// Only file nodes can be reloaded; any other node is left as is.
void ZefTreeModel::reloadOne(const QModelIndex &file) {
    auto *fileNode = dynamic_cast<ZefFileNode *>(nodeAt(file));
    if (!fileNode)
        return;
    QList<ReadProblem> problems;
    const auto fresh = loadDefinitionFile(
        QFileInfo(QDir(definitionDirectory()).filePath(fileNode->name())), &problems);
    // What the file's types linked to: a reload seldom changes the targets, and finding a name
    // among every type of the workspace is a walk.
    QVector<QSharedPointer<TreeObject>> oldTargets;
    ZefLinks links;
    // The targets are gathered while the old children are still in place.
    for (int row = 0; row < fileNode->childCount(); ++row) {
        fileNode->child(row)->links(links);
        for (const auto &link : qAsConst(links)) {
            if (const auto target = link->target())
                oldTargets.append(target);
        }
    }
    QHash<QString, QSharedPointer<TreeObject>> kept;
    if (fileNode->childCount() > 0) {
        // All old children leave in one removal; their names leave the name sets, and types are
        // kept aside by the name their file last wrote.
        beginRemoveRows(file, 0, fileNode->childCount() - 1);
        while (fileNode->childCount() > 0) {
            const auto childNode = fileNode->child(0);
            changeNames(*childNode, &NameSet::remove);
            // Found by the name its file gives it, so that a rename is undone on the same node.
            if (childNode->kind() == TreeObject::TypeKind)
                kept.insert(childNode->writtenName().isEmpty() ? childNode->name()
                                                               : childNode->writtenName(),
                            childNode);
            fileNode->removeChild(0);
        }
        endRemoveRows();
    }
    QVector<QSharedPointer<TreeObject>> children;
    for (int row = 0; fresh && row < fresh->childCount(); ++row) {
        const auto childNode = fresh->child(row);
        // A type found under the same file name keeps its node object and takes the fresh content,
        // so shared pointers held elsewhere stay valid. Example: type "Pump" renamed in the editor
        // to "Pump2" and then reloaded: the fresh "Pump" matches, the node takes its content, and
        // when its name changes chains holding "Pump2" are given "Pump".
        const auto old = kept.value(childNode->name());
        if (old && childNode->kind() == TreeObject::TypeKind) {
            const QString editedName = old->name();
            old.staticCast<ZefType>()->takeContentOf(static_cast<ZefType &>(*childNode));
            if (editedName != old->name())
                renameInChains({editedName}, old->name());
            // Removed from kept, so that only types the file no longer holds are left there at the
            // end.
            kept.remove(childNode->name());
            children.append(old);
        } else {
            children.append(childNode);
        }
    }
    if (!children.isEmpty()) {
        beginInsertRows(file, 0, children.size() - 1);
        for (const auto &childNode : qAsConst(children)) {
            fileNode->appendChild(childNode);
            changeNames(*childNode, &NameSet::insert);
        }
        endInsertRows();
        // Links are resolved against the fresh children and the old targets still in the tree
        // first; only names not found there are looked up over the whole workspace, in one pass
        // for all of them.
        TypeNameIndex types;
        for (const auto &childNode : qAsConst(children)) {
            if (childNode->kind() == TreeObject::TypeKind)
                types.add(childNode);
        }
        for (const auto &target : qAsConst(oldTargets)) {
            // A type that left the tree with this reload is no target.
            if (target->parent() && target->row() >= 0)
                types.add(target);
        }
        QSet<QString> missing;
        for (const auto &childNode : qAsConst(children)) {
            childNode->links(links);
            for (const auto &link : qAsConst(links)) {
                if (!types.find(link->name()))
                    missing.insert(link->name());
            }
        }
        if (!missing.isEmpty()) {
            const TypeNameIndex found(*m_root, missing);
            for (const QString &name : qAsConst(missing)) {
                if (const auto type = found.find(name))
                    types.add(type);
            }
        }
        for (const auto &childNode : qAsConst(children)) {
            if (childNode->kind() == TreeObject::TypeKind) {
                childNode.staticCast<ZefType>()->resolveLinks(types);
                m_links.reindex(childNode);
            }
        }
    }
    // Types the file no longer holds are gone: the links to them are orphaned.
    for (const auto &gone : qAsConst(kept))
        m_links.forget(*gone);
    // The problem comes from the fresh file node when there is one, otherwise from the last
    // problem reported by the load; a clean load replaces any earlier problem.
    ReadProblem problem;
    if (const auto *freshFile = dynamic_cast<const ZefFileNode *>(fresh.data()))
        problem = freshFile->loadProblem();
    else if (!problems.isEmpty())
        problem = problems.last();
    fileNode->setLoadProblem(problem);
    // The file now matches the disk: its mark is cleared, it counts as written and the watch takes
    // it as the editor's own.
    fileNode->setChanged(false);
    fileNode->markWritten();
    m_disk.remember(fileNode->name());
    emit dataChanged(file, file);
    log(Info, tr("File %1 reloaded").arg(fileNode->name()));
}

QModelIndexList ZefTreeModel::saveGroup(const QModelIndex &file) const {
    if (!file.isValid())
        return {};
    // Finding a node's index walks its siblings, thousands of files at the top: a save of all
    // files must not do that for each of them.
    if (m_moves.isEmpty())
        return {file};
    // The loop bound grows as files are appended, so the group is closed over chains of moves:
    // from A with moves A to B and B to C, the group is A, B, C.
    QVector<TreeObject *> group{nodeAt(file)};
    QSet<const TreeObject *> receivers;
    for (int i = 0; i < group.size(); ++i) {
        for (const Move &move : m_moves) {
            const auto from = move.from.toStrongRef();
            const auto to = move.to.toStrongRef();
            if (!from || !to)
                continue;
            // Every live move's target counts as a receiver, whether or not the move touches the
            // group.
            receivers.insert(to.data());
            if (from.data() == group.at(i) && !group.contains(to.data()))
                group.append(to.data());
            else if (to.data() == group.at(i) && !group.contains(from.data()))
                group.append(from.data());
        }
    }
    // Receivers come first while each part keeps its order: the example above becomes B, C, A.
    std::stable_partition(group.begin(), group.end(), [&receivers](const TreeObject *node) {
        return receivers.contains(node);
    });
    QModelIndexList indexes;
    for (const TreeObject *node : qAsConst(group)) {
        const QModelIndex index = indexOf(node);
        // Files whose index cannot be found are left out.
        if (index.isValid())
            indexes.append(index);
    }
    return indexes;
}

void ZefTreeModel::revert(const QModelIndex &index) {
    if (!index.isValid())
        return;
    TreeObject *node = nodeAt(index);
    // A node without edits is what its file holds: there is nothing to take back.
    if (!node->isChanged() && markedSubtree(index).size() == 1)
        return;
    // The rename back and the restore form one history entry, undone as a whole.
    m_history.beginGroup(
        RestoreStep::tr("restore of %1").arg(WorkspaceStep::nodeText(node->kind(), node->name())));
    const QString written = node->writtenName();
    // Renamed back through the checked rename, so that names, links and chains follow; a name
    // taken meanwhile is refused with its reason and the node keeps its mark.
    if ((node->kind() == TreeObject::TypeKind || node->kind() == TreeObject::TableKind) &&
        !written.isEmpty() && written != node->name())
        setData(index, written, Qt::EditRole);
    // The step is made before applyRevert, while the node still holds its edits, and pushed after
    // it.
    auto *step = new RestoreStep(*this, *node);
    applyRevert(index);
    m_history.push(step);
    m_history.endGroup();
}

void ZefTreeModel::applyRevert(const QModelIndex &index) {
    // The marked nodes are gathered before the revert, so that every node shown as marked is
    // refreshed.
    const QVector<TreeObject *> marked = markedSubtree(index);
    TreeObject *node = nodeAt(index);
    node->revert();
    // The links list is the file's again; a look at the bytes a save would write may have indexed
    // the edited one.
    if (node->kind() == TreeObject::TypeKind)
        m_links.reindex(node->sharedFromThis());
    announceMarks(marked);
    // The step touches the node's file even where the revert leaves no mark.
    announceWithAncestors(node);
}

// Returns the names in the workspace-wide type name set.
QStringList ZefTreeModel::typeNames() const {
    return m_typeNames.names();
}

// Only the marks of the top-level files are read.
bool ZefTreeModel::hasUnsavedChanges() const {
    for (int row = 0; row < m_root->childCount(); ++row) {
        if (m_root->child(row)->isChanged())
            return true;
    }
    return false;
}

// Invalid indexes are ignored; the node's ancestors are refreshed too.
void ZefTreeModel::markChanged(const QModelIndex &index) {
    if (!index.isValid())
        return;
    TreeObject *node = nodeAt(index);
    node->setChanged(true);
    announceWithAncestors(node);
}

// No check is made here: callers pass only valid indexes of this model.
TreeObject *ZefTreeModel::nodeAt(const QModelIndex &index) const {
    return static_cast<TreeObject *>(index.internalPointer());
}

// Tables, chains and chain files hold no links here and are left alone.
void ZefTreeModel::forgetLinks(const TreeObject &node) {
    if (node.kind() == TreeObject::TypeKind)
        m_links.forget(node);
    else if (node.kind() == TreeObject::ModuleKind) {
        for (int row = 0; row < node.childCount(); ++row)
            m_links.forget(*node.child(row));
    }
}

QVector<QSharedPointer<TreeObject>>
ZefTreeModel::chainsHolding(const QSet<QString> &typeNames) const {
    // Chains are few beside types: one pass over them answers for any number of names.
    QVector<QSharedPointer<TreeObject>> chains;
    // An empty set of names holds no chains, and the walk over the files is skipped.
    if (typeNames.isEmpty())
        return chains;
    for (int fileRow = 0; fileRow < m_root->childCount(); ++fileRow) {
        const auto file = m_root->child(fileRow);
        if (file->kind() != TreeObject::ChainFileKind)
            continue;
        for (int row = 0; row < file->childCount(); ++row) {
            const auto chain = file->child(row);
            if (chain->kind() == TreeObject::ChainKind &&
                static_cast<const ZefChain &>(*chain).typeNames().intersects(typeNames))
                chains.append(chain);
        }
    }
    return chains;
}

// Example: a chain holding {A, B, C}, with old names {B} and new name D, ends with {A, C, D}; with
// an empty new name, {A, C}. Every chain touched is marked.
void ZefTreeModel::renameInChains(const QSet<QString> &oldNames, const QString &newName) {
    for (const auto &node : chainsHolding(oldNames)) {
        auto &chain = static_cast<ZefChain &>(*node);
        QSet<QString> names = chain.typeNames();
        names.subtract(oldNames);
        if (!newName.isEmpty())
            names.insert(newName);
        chain.setTypeNames(names);
        chain.setChanged(true);
        announceWithAncestors(&chain);
    }
}

// The member pointer lets the same walk insert or remove names. It descends only into modules and
// chain files, since the tables below types are in no set.
void ZefTreeModel::changeNames(const TreeObject &node, void (NameSet::*change)(const QString &)) {
    if (NameSet *names = namesOf(node))
        (names->*change)(node.name());
    if (node.kind() == TreeObject::ModuleKind || node.kind() == TreeObject::ChainFileKind) {
        for (int row = 0; row < node.childCount(); ++row)
            changeNames(*node.child(row), change);
    }
}

// Tables and the root have no set and give null.
NameSet *ZefTreeModel::namesOf(const TreeObject &node) {
    switch (node.kind()) {
    case TreeObject::ModuleKind:
        return &m_moduleNames;
    case TreeObject::TypeKind:
        return &m_typeNames;
    case TreeObject::ChainFileKind:
        return &m_chainFileNames;
    case TreeObject::ChainKind:
        return &m_chainNames;
    default:
        return nullptr;
    }
}

// An invalid index gives an empty list.
QVector<TreeObject *> ZefTreeModel::markedSubtree(const QModelIndex &index) const {
    QVector<TreeObject *> nodes;
    if (index.isValid())
        collectMarked(nodeAt(index), nodes);
    return nodes;
}

// Nodes no longer in the tree have no index and are skipped.
void ZefTreeModel::announceMarks(const QVector<TreeObject *> &nodes) {
    for (TreeObject *node : nodes) {
        const QModelIndex index = indexOf(node);
        if (index.isValid())
            emit dataChanged(index, index, markRoles());
    }
}

// Walks from the node up to, but not including, the root: a table under a type under a module
// refreshes all three, and the module, being a file, is touched in the history.
void ZefTreeModel::announceWithAncestors(TreeObject *node) {
    for (QSharedPointer<TreeObject> current = node->sharedFromThis(); current && current != m_root;
         current = current->parent()) {
        const QModelIndex index = indexOf(current.data());
        if (index.isValid())
            emit dataChanged(index, index, markRoles());
        if (current->parent() == m_root)
            m_history.touch(*current);
    }
}

EditHistory &ZefTreeModel::history() {
    return m_history;
}

// Paths are resolved from the root, so a path whose node has left the tree gives null.
QSharedPointer<TreeObject> ZefTreeModel::find(const NodePath &path) const {
    return path.resolve(*m_root);
}

void ZefTreeModel::settleMarks() {
    // The nodes marked in each such file are gathered before its mark is cleared, so that all of
    // them are refreshed.
    for (TreeObject *file : m_history.filesBackAtCleanPoint(*m_root)) {
        const QVector<TreeObject *> marked = markedSubtree(indexOf(file));
        file->setChanged(false);
        announceMarks(marked);
    }
}

// Every log line of the model goes out through this one signal.
void ZefTreeModel::log(logType type, const QString &text) {
    emit signalLog(type, text);
}
