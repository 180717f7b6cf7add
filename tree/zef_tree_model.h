// The item model that shows the definition tree and performs renames, creation, removal and moves
// of its nodes.
#pragma once

#include "tree/history/detached_node.h"
#include "tree/history/edit_history.h"
#include "tree/link_index.h"
#include "tree/log_type.h"
#include "tree/name_set.h"
#include "tree/saving/disk_watch.h"

#include "model/read_problem.h"

#include <QAbstractItemModel>
#include <QList>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QVector>

class TreeObject;
class ZefFiles;

class ZefTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    static constexpr const char *mimeType = "application/vnd.text.list";

    explicit ZefTreeModel(QObject *parent = nullptr);
    ~ZefTreeModel() override;

    // Fills the root from the definition directory; problems met on the way are kept.
    void load();
    const QList<ReadProblem> &loadProblems() const;
    void refreshNameLists();
    // The names of all types, each once, in no particular order.
    QStringList typeNames() const;

    QModelIndex index(int row, int column,
                      const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    Qt::DropActions supportedDropActions() const override;

    bool insertRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    // Appends count new nodes with generated names; at the top level chainFile
    // chooses chain files over modules. row is ignored.
    bool insertRows(int row, int count, const QModelIndex &parent, bool chainFile);
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    // Logs every link that points at the type at index, holders in tree order, and marks the
    // holders changed: their files name the target and must be written again.
    void reportLinks(const QModelIndex &type, bool deleted);
    // What outside the node at index refers to it or to a type inside it: the types that link
    // to it and the chains that hold it, one line each, in tree order.
    QStringList references(const QModelIndex &index) const;

    // The node behind index; null for an invalid index.
    QSharedPointer<TreeObject> node(const QModelIndex &index) const;
    QModelIndex indexOf(const TreeObject *node) const;

    // True while a module or chain file holds a change that is not written.
    bool hasUnsavedChanges() const;
    // Marks the node changed and announces the new marks of it and its ancestors.
    void markChanged(const QModelIndex &index);
    // Writes the module or chain file at index and announces the marks it cleared.
    bool saveFile(const QModelIndex &file, QStringList &warnings);
    // A save in two steps, for a write elsewhere: the bytes and path of the file at index (false,
    // with the reason in warnings, for a file that must not be written), then the outcome of the
    // write, which clears and announces the marks of a written file.
    bool prepareSave(const QModelIndex &file, QByteArray &content, QString &path,
                     QStringList &warnings);
    void finishSave(const QModelIndex &file, bool written);
    // The bytes a save of the module or chain file at index would write now, without starting a
    // write (false, with the reason in warnings, for a file that must not be written).
    bool pendingContent(const QModelIndex &file, QByteArray &content, QStringList &warnings);
    // The file at index holds what its file on disk holds: its marks go, and taking back the
    // steps before this point marks it again.
    void markAsOnDisk(const QModelIndex &file);
    // The files to write with the file at index, itself among them: a type moved between modules
    // leaves one file and enters the other in the same save. Files that gained a type come first,
    // so that a failed write never leaves the type in no file.
    QModelIndexList saveGroup(const QModelIndex &file) const;
    // True when the file of the module or chain file at index is not as the editor last read or
    // wrote it: writing it would throw an outside change away.
    bool changedOnDisk(const QModelIndex &file) const;
    // The path of the file on disk whose bytes a save of the module or chain file at index
    // replaces; empty for an invalid index.
    QString diskPath(const QModelIndex &file) const;
    // Reads the file at index again, dropping its unsaved edits, with the files a moved type ties
    // to it. Types keep their nodes where the file still holds them, so that links stay on them.
    void reloadFile(const QModelIndex &file);
    // Drops the unsaved edits of the node at index and announces the marks it cleared.
    using QAbstractItemModel::revert;
    void revert(const QModelIndex &index);

    // The undo stack of the workspace: every edit of the tree and of the nodes is a step on it.
    EditHistory &history();
    // The node a path names; null when there is none.
    QSharedPointer<TreeObject> find(const NodePath &path) const;
    // Deletes the node at index as the user asked, as one step; the file of a module or chain
    // file is set aside, not removed, until the step is forgotten. True when a file was set aside.
    bool deleteNode(const QModelIndex &index);

    // What the steps do and take back; these record no step of their own.
    // The rename of setData once the name is accepted.
    void applyRename(const QModelIndex &index, const QString &name);
    // Takes the node at index out of the tree with what putting it back needs.
    DetachedNode detach(const QModelIndex &index, bool withFile);
    void attach(const DetachedNode &detached);
    // Drops the unsaved edits of the node at index.
    void applyRevert(const QModelIndex &index);
    // Moves a type into target so that it ends at row.
    void moveType(const QSharedPointer<TreeObject> &type, TreeObject &target, int row);

signals:
    void signalLog(logType type, QString data);
    void signalDropData();
    void signalSetIndex(QModelIndex index);

private:
    TreeObject *nodeAt(const QModelIndex &index) const;
    // Checks a new name and completes a file name; logs why a name is refused.
    bool acceptName(const TreeObject &node, QString &name);
    bool acceptFileName(const TreeObject &node, QString &name);
    bool acceptTypeName(const TreeObject &node, const QString &name);
    // Tables of one type, and chains of one chain file (the reader would merge two of a name).
    bool acceptSiblingName(const TreeObject &node, const QString &name, const QString &word);
    void renameOnDisk(const QString &oldName, const QString &newName);
    QSharedPointer<TreeObject> appendGenerated(TreeObject &parentNode, bool chainFile);
    // Puts a removal through the stack: one step per node taken out.
    void removeNodes(int row, int count, const QModelIndex &parent, bool withFiles);
    // Marks of the files back at their clean point after a step was taken back or done again.
    void settleMarks();
    // Adds or removes the names of node and of the nodes a file holds.
    void changeNames(const TreeObject &node, void (NameSet::*change)(const QString &));
    NameSet *namesOf(const TreeObject &node);
    QVector<TreeObject *> markedSubtree(const QModelIndex &index) const;
    void announceMarks(const QVector<TreeObject *> &nodes);
    void announceWithAncestors(TreeObject *node);
    // Marks the types outside a detached node that link into it.
    void markHolders(const DetachedNode &detached);
    void forgetLinks(const TreeObject &node);
    // Replaces a type's name in every chain that holds it (an empty newName removes it) and marks
    // those chains changed.
    void renameInChains(const QSet<QString> &oldNames, const QString &newName);
    QVector<QSharedPointer<TreeObject>> holdersOf(const TreeObject &target) const;
    QVector<QSharedPointer<TreeObject>> chainsHolding(const QSet<QString> &typeNames) const;
    void log(logType type, const QString &text);
    void reloadOne(const QModelIndex &file);
    void pruneMoves();

    NameSet m_moduleNames;
    NameSet m_typeNames;
    NameSet m_chainFileNames;
    NameSet m_chainNames;
    QSharedPointer<ZefFiles> m_root;
    LinkIndex m_links;
    DiskWatch m_disk;
    QList<ReadProblem> m_loadProblems;
    EditHistory m_history;
    // Moves between modules not yet written on both sides.
    struct Move {
        QWeakPointer<TreeObject> from;
        QWeakPointer<TreeObject> to;
    };
    QVector<Move> m_moves;
};
