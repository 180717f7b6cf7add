// "Restore file": a module or chain file back to what its file on disk holds, as one step that
// can be taken back. It is made of the steps the tree already has (rename, restore of a type or
// table, deletion, creation, move), so that each part is undone the way it always is.
#pragma once

#include "tree/history/detached_node.h"

#include <QCoreApplication>
#include <QHash>
#include <QModelIndex>
#include <QPair>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QVector>

class TreeObject;
class ZefTreeModel;

class FileRestore {
    Q_DECLARE_TR_FUNCTIONS(FileRestore)
public:
    explicit FileRestore(ZefTreeModel &model);

    // Restores the file at index with the files a moved type ties to it, as "Save file" writes
    // them together; false, with the reason in problem, when a file on disk could not be read or
    // was changed by another program (nothing changes then: see ZefTreeModel::reloadFile). A file
    // that is not on disk goes from the tree.
    bool run(const QModelIndex &file, QString &problem);

private:
    struct File {
        QSharedPointer<TreeObject> node;
        // The name of the file on disk, and the node read from it; null when there is no file.
        QString diskName;
        QSharedPointer<TreeObject> fresh;
    };

    // Makes the children of node (at parent in the model) those of fresh (node read again from its
    // file). A type named in elsewhere is on the disk of another file of the restore: it goes back
    // there, not away.
    void restoreChildren(const QModelIndex &parent, const QSharedPointer<TreeObject> &node,
                         const TreeObject &fresh, const QSet<QString> &elsewhere);
    // Puts the child its file holds as fresh back under node at row.
    void putBack(const QSharedPointer<TreeObject> &node, const QSharedPointer<TreeObject> &fresh,
                 int row);
    // True when parent is a file of the restore other than node.
    bool isOtherFile(const QSharedPointer<TreeObject> &parent, const TreeObject &node) const;
    // The latest node of kind that a step done took out from under parent and that is still out,
    // found by the name its file gives it; no node when there is none.
    DetachedNode takenOut(const TreeObject &parent, int kind, const QString &writtenName) const;
    // Puts the types of node in the order of fresh.
    void reorder(const QSharedPointer<TreeObject> &node, const TreeObject &fresh);

    ZefTreeModel &m_model;
    QVector<File> m_files;
    // The types of the files of the restore by the name their file gives them.
    QHash<QString, QSharedPointer<TreeObject>> m_typesOnDisk;
    // The nodes the steps done took out, by kind and by the name their file gives them, oldest
    // first.
    QHash<QPair<int, QString>, QVector<DetachedNode>> m_takenOut;
};
