// Names a node by the kinds and names of the nodes from the root down to it, so that an undo step
// finds it again after the node was taken out and put back.
#pragma once

#include <QPair>
#include <QSharedPointer>
#include <QString>
#include <QVector>

class TreeObject;

class NodePath {
public:
    NodePath() = default;
    // The path of node as it stands now; empty for the root or a node outside a tree.
    static NodePath of(const TreeObject &node);
    // The path of a node of kind and name under parent.
    static NodePath child(const NodePath &parent, int kind, const QString &name);

    bool isEmpty() const;
    // The node the path names under root, or null when there is none.
    QSharedPointer<TreeObject> resolve(const TreeObject &root) const;
    // The same path with the last node named name: where a renamed node is found.
    NodePath renamed(const QString &name) const;
    // The path of the parent; empty for a top-level node.
    NodePath parentPath() const;
    QString name() const;
    int kind() const;

    bool operator==(const NodePath &other) const;

private:
    QVector<QPair<int, QString>> m_steps;
};
