// "Restore file": a module or chain file back to what its file on disk holds, as one step that
// can be taken back. It is made of the steps the tree already has (rename, restore of a type or
// table, deletion, creation, move), so that each part is undone the way it always is.
#pragma once

#include <QCoreApplication>
#include <QModelIndex>
#include <QSharedPointer>
#include <QString>

class TreeObject;
class ZefTreeModel;

class FileRestore {
    Q_DECLARE_TR_FUNCTIONS(FileRestore)
public:
    explicit FileRestore(ZefTreeModel &model);

    // Restores the file at index; false, with the reason in problem, when the file on disk could
    // not be read (nothing changes then). A file that is not on disk goes from the tree.
    bool run(const QModelIndex &file, QString &problem);

private:
    // Makes the children of node those of fresh (node read again from its file), in their order.
    void restoreChildren(const QSharedPointer<TreeObject> &node, const TreeObject &fresh);
    // Puts the child its file holds as fresh back under node at row.
    void putBack(const QSharedPointer<TreeObject> &node, const QSharedPointer<TreeObject> &fresh,
                 int row);

    ZefTreeModel &m_model;
};
