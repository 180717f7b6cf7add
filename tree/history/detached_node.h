// A node taken out of the tree by a step, with what putting it back in its place needs.
#pragma once

#include "tree/node_path.h"
#include "tree/saving/set_aside_file.h"

#include <QPair>
#include <QSharedPointer>
#include <QString>
#include <QVector>
#include <QWeakPointer>

class TreeObject;

struct DetachedNode {
    QSharedPointer<TreeObject> node;
    // Empty for a top-level node.
    NodePath parent;
    int row = -1;
    // The chains that held a type of the node, one entry per chain and type name.
    QVector<QPair<NodePath, QString>> chainMembers;
    // Types outside the node that link to a type in it; their links come back with it.
    QVector<QWeakPointer<TreeObject>> holders;
    // The node's file while it is set aside.
    QSharedPointer<SetAsideFile> file;
    // The file had changed on disk behind the editor and was left where it was.
    bool foreignFile = false;
};
