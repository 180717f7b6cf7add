// Names a node by the kinds and names of the nodes from the root down to it, so that an undo step
// finds it again after the node was taken out and put back.
#pragma once

#include <QSharedPointer>
#include <QString>
#include <QVector>

class TreeObject;

class NodePath {
public:
    NodePath() = default;
    // The path of node as it stands now; empty for the root or a node outside a tree.
    static NodePath of(const TreeObject &node);
    // The path of a node of kind and name at row under parent.
    static NodePath child(const NodePath &parent, int kind, const QString &name, int row);

    bool isEmpty() const;
    // The node the path names under root, or null when there is none.
    QSharedPointer<TreeObject> resolve(const TreeObject &root) const;
    // The same path with the last node named name: where a renamed node is found.
    NodePath renamed(const QString &name) const;
    // The path of the parent; empty for a top-level node.
    NodePath parentPath() const;
    QString name() const;
    int kind() const;


private:
    struct Step {
        int kind;
        QString name;
        // Where the node stood: looked at first, so that a path is found without a walk over a
        // large module and two loaded nodes of one name are told apart.
        int row;
    };

    QVector<Step> m_steps;
};
