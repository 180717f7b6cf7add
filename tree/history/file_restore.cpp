// "Restore file": a module or chain file back to what its file on disk holds.
#include "tree/history/file_restore.h"

#include "tree/history/create_step.h"
#include "tree/history/move_step.h"
#include "tree/zef_tree_model.h"

#include "framework/regular_file.h"
#include "model/type_name_index.h"
#include "model/workspace.h"
#include "model/zef_files.h"
#include "model/zef_type.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

// The name a node has in its file; empty for a node its file does not hold yet.
QString nameOnDisk(const TreeObject &node) {
    return node.writtenName();
}

// The child of node that its file holds under name; null when there is none.
QSharedPointer<TreeObject> childOnDisk(const TreeObject &node, const QString &name) {
    for (int row = 0; row < node.childCount(); ++row) {
        const auto childNode = node.child(row);
        if (nameOnDisk(*childNode) == name)
            return childNode;
    }
    return {};
}

// Only types and tables take their edits back in place; a chain is put back as its file holds it.
bool revertsInPlace(const TreeObject &node) {
    return node.kind() == TreeObject::TypeKind || node.kind() == TreeObject::TableKind;
}

} // namespace

FileRestore::FileRestore(ZefTreeModel &model) : m_model(model) {}

bool FileRestore::run(const QModelIndex &file, QString &problem) {
    const auto node = m_model.node(file);
    if (!node || node->parent() != ZefFiles::instance())
        return false;
    const QDir directory(definitionDirectory());
    const QString diskName = nameOnDisk(*node).isEmpty() ? node->name() : nameOnDisk(*node);
    const QString path = directory.filePath(diskName);
    QSharedPointer<TreeObject> fresh;
    if (velmoric::path_exists(path)) {
        QList<ReadProblem> problems;
        fresh = loadDefinitionFile(QFileInfo(path), &problems);
        if (!fresh) {
            problem = problems.isEmpty() ? path : problems.last().toString();
            return false;
        }
    }
    EditHistory &history = m_model.history();
    history.beginGroup(tr("restore of %1").arg(node->name()));
    if (!fresh) {
        // Not on disk: restoring it leaves no file, and so no node.
        m_model.deleteNode(file);
        history.endGroup();
        return true;
    }
    // Through the checked rename, which renames the file back on disk as well.
    if (node->name() != diskName)
        m_model.setData(m_model.indexOf(node.data()), diskName, Qt::EditRole);
    restoreChildren(node, *fresh);
    history.endGroup();
    // After the group, so that the file is clean at the step that restored it, not before it.
    QByteArray pending;
    QStringList warnings;
    QByteArray onDisk;
    const QModelIndex index = m_model.indexOf(node.data());
    if (node->name() == diskName && m_model.pendingContent(index, pending, warnings) &&
        velmoric::read_regular_file(path, velmoric::read_limit::definition, onDisk) ==
            velmoric::file_read::read &&
        pending == onDisk)
        m_model.markAsOnDisk(index);
    return true;
}

void FileRestore::restoreChildren(const QSharedPointer<TreeObject> &node, const TreeObject &fresh) {
    QSet<QString> freshNames;
    for (int row = 0; row < fresh.childCount(); ++row)
        freshNames.insert(fresh.child(row)->name());
    const QModelIndex parent = m_model.indexOf(node.data());
    // Children the file does not hold, and chains that differ from it, go; from the last, so that
    // the rows still to look at stay put.
    for (int row = node->childCount() - 1; row >= 0; --row) {
        const auto childNode = node->child(row);
        const QString name = nameOnDisk(*childNode);
        if (name.isEmpty() || !freshNames.contains(name) ||
            (childNode->isChanged() && !revertsInPlace(*childNode)))
            m_model.removeRows(row, 1, parent);
    }
    for (int row = 0; row < fresh.childCount(); ++row) {
        if (!childOnDisk(*node, fresh.child(row)->name()))
            putBack(node, fresh.child(row), row);
    }
    for (int row = 0; row < node->childCount(); ++row) {
        const auto childNode = node->child(row);
        // A type keeps its node, so that the links that point at it stay on it.
        if (childNode->isChanged())
            m_model.revert(m_model.indexOf(childNode.data()));
        if (childNode->kind() != TreeObject::TypeKind)
            continue;
        for (int freshRow = 0; freshRow < fresh.childCount(); ++freshRow) {
            if (fresh.child(freshRow)->name() == nameOnDisk(*childNode))
                restoreChildren(childNode, *fresh.child(freshRow));
        }
    }
    for (int row = 0; row < fresh.childCount(); ++row) {
        const auto childNode = childOnDisk(*node, fresh.child(row)->name());
        // Only a drag reorders, and only types are dragged.
        if (childNode && childNode->row() != row && childNode->kind() == TreeObject::TypeKind) {
            const NodePath before = NodePath::of(*childNode);
            const int from = childNode->row();
            m_model.moveType(childNode, *node, row);
            m_model.history().push(new MoveStep(m_model, before, from, NodePath::of(*node), row));
        }
    }
}

void FileRestore::putBack(const QSharedPointer<TreeObject> &node,
                          const QSharedPointer<TreeObject> &fresh, int row) {
    // The node a deletion took out comes back itself: the links and chains that named it take it
    // again, as when the deletion is undone. Its edits go with the revert after.
    DetachedNode detached = m_model.history().takenOut(*node, fresh->kind(), fresh->name());
    if (!detached.node) {
        // Read afresh, its links name their targets only.
        if (fresh->kind() == TreeObject::TypeKind) {
            ZefLinks links;
            fresh->links(links);
            QSet<QString> names;
            for (const auto &link : qAsConst(links))
                names.insert(link->name());
            fresh.staticCast<ZefType>()->resolveLinks(TypeNameIndex(*ZefFiles::instance(), names));
        }
        detached.node = fresh;
        detached.parent = NodePath::of(*node);
    }
    detached.row = row;
    m_model.attach(detached);
    m_model.history().push(new CreateStep(m_model, NodePath::of(*detached.node)));
}
