// "Restore file": a module or chain file back to what its file on disk holds.
#include "tree/history/file_restore.h"

#include "tree/history/create_step.h"
#include "tree/history/meta_step.h"
#include "tree/history/move_step.h"
#include "tree/zef_tree_model.h"

#include "framework/regular_file.h"
#include "model/type_name_index.h"
#include "model/workspace.h"
#include "model/zef_files.h"
#include "model/zef_meta_data_new.h"
#include "model/zef_type.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// The children of node by the name their file gives them, the first where two share one.
QHash<QString, QSharedPointer<TreeObject>> childrenOnDisk(const TreeObject &node) {
    QHash<QString, QSharedPointer<TreeObject>> children;
    children.reserve(node.childCount());
    for (int row = node.childCount() - 1; row >= 0; --row)
        children.insert(node.child(row)->writtenName(), node.child(row));
    return children;
}

// Only types and tables take their edits back in place; a chain is put back as its file holds it.
bool revertsInPlace(const TreeObject &node) {
    return node.kind() == TreeObject::TypeKind || node.kind() == TreeObject::TableKind;
}

} // namespace

FileRestore::FileRestore(ZefTreeModel &model) : m_model(model) {}

bool FileRestore::run(const QModelIndex &file, QString &problem) {
    m_files.clear();
    const QDir directory(definitionDirectory());
    for (const QModelIndex &index : m_model.saveGroup(file)) {
        // The nodes keep what the editor last read or wrote; what another program wrote since
        // comes only with a reload.
        if (m_model.changedOnDisk(index)) {
            problem = tr("%1 was changed on disk since the editor read or saved it")
                          .arg(m_model.node(index)->name());
            return false;
        }
        File entry;
        entry.node = m_model.node(index);
        const QString written = entry.node->writtenName();
        entry.diskName = written.isEmpty() ? entry.node->name() : written;
        const QString path = m_model.diskPath(index);
        if (velmoric::path_exists(path)) {
            QList<ReadProblem> problems;
            entry.fresh = loadDefinitionFile(QFileInfo(path), &problems);
            // A module that could not be read comes back empty with its reason: taken as the
            // file, it would drop every type of a file the editor may no longer write over.
            const auto whole = std::find_if(problems.cbegin(), problems.cend(),
                                            [](const ReadProblem &read) { return read.wholeFile; });
            if (!entry.fresh || whole != problems.cend()) {
                problem = whole != problems.cend() ? whole->toString() : path;
                return false;
            }
        }
        m_files.append(entry);
    }
    if (m_files.isEmpty())
        return false;
    // A file not on disk goes last, once the types moved into it went back where they came from.
    std::stable_partition(m_files.begin(), m_files.end(),
                          [](const File &entry) { return !entry.fresh.isNull(); });

    // Looked up once per run, not once per type put back: a module may hold many thousands.
    m_typesOnDisk.clear();
    for (const File &entry : qAsConst(m_files)) {
        for (int row = 0; row < entry.node->childCount(); ++row) {
            const auto child = entry.node->child(row);
            if (child->kind() == TreeObject::TypeKind &&
                !m_typesOnDisk.contains(child->writtenName()))
                m_typesOnDisk.insert(child->writtenName(), child);
        }
    }
    m_takenOut.clear();
    EditHistory &history = m_model.history();
    for (const DetachedNode &detached : history.takenOut())
        m_takenOut[{detached.node->kind(), detached.node->writtenName()}].append(detached);

    history.beginGroup(tr("restore of %1").arg(m_model.node(file)->name()));
    for (const File &entry : qAsConst(m_files)) {
        if (!entry.fresh) {
            m_model.deleteNode(m_model.indexOf(entry.node.data()));
            continue;
        }
        // Through the checked rename, which renames the file back on disk as well.
        if (entry.node->name() != entry.diskName)
            m_model.setData(m_model.indexOf(entry.node.data()), entry.diskName, Qt::EditRole);
        QSet<QString> elsewhere;
        for (const File &other : qAsConst(m_files)) {
            for (int row = 0;
                 other.fresh && other.fresh != entry.fresh && row < other.fresh->childCount();
                 ++row)
                elsewhere.insert(other.fresh->child(row)->name());
        }
        restoreChildren(m_model.indexOf(entry.node.data()), entry.node, *entry.fresh, elsewhere);
    }
    // A type that went back to another file of the restore moved the rows after it.
    for (const File &entry : qAsConst(m_files)) {
        if (entry.fresh)
            reorder(entry.node, *entry.fresh);
    }
    history.endGroup();

    // After the group, so that a file is clean at the step that restored it, not before it.
    for (const File &entry : qAsConst(m_files)) {
        const QModelIndex index = m_model.indexOf(entry.node.data());
        QByteArray pending;
        QByteArray onDisk;
        QStringList warnings;
        if (entry.fresh && index.isValid() && entry.node->name() == entry.diskName &&
            m_model.pendingContent(index, pending, warnings) &&
            velmoric::read_regular_file(directory.filePath(entry.diskName),
                                        velmoric::read_limit::definition,
                                        onDisk) == velmoric::file_read::read &&
            pending == onDisk)
            m_model.markAsOnDisk(index);
    }
    return true;
}

void FileRestore::restoreChildren(const QModelIndex &parent, const QSharedPointer<TreeObject> &node,
                                  const TreeObject &fresh, const QSet<QString> &elsewhere) {
    // Read afresh, a node's name is the one its file gives it.
    const auto freshByName = fresh.childrenByName();
    // Children the file does not hold, and chains that differ from it, go; from the last, so that
    // the rows still to look at stay put.
    for (int row = node->childCount() - 1; row >= 0; --row) {
        const auto childNode = node->child(row);
        const QString name = childNode->writtenName();
        const bool onDisk = !name.isEmpty() && freshByName.contains(name);
        if (!onDisk && childNode->kind() == TreeObject::TypeKind && elsewhere.contains(name))
            continue;
        if (!onDisk || (childNode->isChanged() && !revertsInPlace(*childNode)))
            m_model.removeRows(row, 1, parent);
    }
    QSet<QString> held;
    for (int row = 0; row < node->childCount(); ++row)
        held.insert(node->child(row)->writtenName());
    for (int row = 0; row < fresh.childCount(); ++row) {
        const QString name = fresh.child(row)->name();
        if (!held.contains(name)) {
            putBack(node, fresh.child(row), row);
            held.insert(name);
        }
    }
    for (int row = 0; row < node->childCount(); ++row) {
        const auto childNode = node->child(row);
        const auto freshChild = freshByName.value(childNode->writtenName());
        if (!freshChild)
            continue;
        // An applied Meta text is no edit a restore of the type takes back: it has a step of its
        // own. The stored value is what the file holds.
        if (const auto metaData = childNode->metaData(); metaData && metaData->hasPendingEdit()) {
            auto *step = new MetaStep(m_model, NodePath::of(*childNode), metaData->pendingEdit(),
                                      metaData->value());
            step->apply(metaData->value());
            m_model.history().push(step);
        }
        const QModelIndex child = m_model.index(row, 0, parent);
        // A type keeps its node, so that the links that point at it stay on it.
        if (childNode->isChanged())
            m_model.revert(child);
        if (childNode->kind() == TreeObject::TypeKind)
            restoreChildren(child, childNode, *freshChild, {});
    }
}

void FileRestore::putBack(const QSharedPointer<TreeObject> &node,
                          const QSharedPointer<TreeObject> &fresh, int row) {
    // A type moved to another file of the restore goes back itself.
    if (fresh->kind() == TreeObject::TypeKind) {
        const auto moved = m_typesOnDisk.value(fresh->name());
        if (moved && !moved->isRemoved() && moved->writtenName() == fresh->name() &&
            isOtherFile(moved->parent(), *node)) {
            const NodePath before = NodePath::of(*moved);
            const int from = moved->row();
            m_model.moveType(moved, *node, row);
            m_model.history().push(new MoveStep(m_model, before, from, NodePath::of(*node), row));
            return;
        }
    }
    // The node a deletion took out comes back itself: the links and chains that named it take it
    // again, as when the deletion is undone. Its edits go with the revert after.
    DetachedNode detached = takenOut(*node, fresh->kind(), fresh->name());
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
    if (detached.node->kind() == TreeObject::TypeKind &&
        !m_typesOnDisk.contains(detached.node->writtenName()))
        m_typesOnDisk.insert(detached.node->writtenName(), detached.node);
}

bool FileRestore::isOtherFile(const QSharedPointer<TreeObject> &parent,
                              const TreeObject &node) const {
    return parent && parent.data() != &node &&
           std::any_of(m_files.cbegin(), m_files.cend(),
                       [&parent](const File &entry) { return entry.node == parent; });
}

DetachedNode FileRestore::takenOut(const TreeObject &parent, int kind,
                                   const QString &writtenName) const {
    const TreeObject *root = &parent;
    while (root->parent())
        root = root->parent().data();
    const QVector<DetachedNode> candidates = m_takenOut.value({kind, writtenName});
    // The latest first; one put back already is in the tree again.
    for (auto it = candidates.crbegin(); it != candidates.crend(); ++it) {
        if (it->node->isRemoved() && it->parent.resolve(*root).data() == &parent)
            return *it;
    }
    return {};
}

void FileRestore::reorder(const QSharedPointer<TreeObject> &node, const TreeObject &fresh) {
    const auto byWrittenName = childrenOnDisk(*node);
    for (int row = 0; row < fresh.childCount(); ++row) {
        const auto childNode = byWrittenName.value(fresh.child(row)->name());
        // Only a drag reorders, and only types are dragged.
        if (childNode && node->child(row) != childNode &&
            childNode->kind() == TreeObject::TypeKind) {
            const NodePath before = NodePath::of(*childNode);
            const int from = childNode->row();
            m_model.moveType(childNode, *node, row);
            m_model.history().push(new MoveStep(m_model, before, from, NodePath::of(*node), row));
        }
    }
}
