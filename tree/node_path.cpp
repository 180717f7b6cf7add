// Names a node by the kinds and names of the nodes from the root down to it.
#include "tree/node_path.h"

#include "model/tree_object.h"

// Walks up from the node and stops at the first node without a parent, so the root adds no step;
// prepend keeps the steps root-first, and a node two levels below the root gives two steps.
NodePath NodePath::of(const TreeObject &node) {
    NodePath path;
    for (auto current = node.sharedFromThis(); current && current->parent();
         current = current->parent())
        path.m_steps.prepend({current->kind(), current->name(), current->row()});
    return path;
}

NodePath NodePath::child(const NodePath &parent, int kind, const QString &name, int row) {
    NodePath path = parent;
    path.m_steps.append({kind, name, row});
    return path;
}

bool NodePath::isEmpty() const {
    return m_steps.isEmpty();
}

// An empty path gives null rather than root itself, so a path made of the root or of a detached
// node never resolves.
QSharedPointer<TreeObject> NodePath::resolve(const TreeObject &root) const {
    if (m_steps.isEmpty())
        return {};
    auto current = const_cast<TreeObject &>(root).sharedFromThis();
    const auto matches = [](const QSharedPointer<TreeObject> &node, const Step &step) {
        return node && node->kind() == step.kind && node->name() == step.name;
    };
    for (const auto &step : m_steps) {
        // The recorded row is tried first; a node there of another kind or name is dropped, and
        // the children are then scanned from row 0, the first match winning.
        QSharedPointer<TreeObject> found = current->child(step.row);
        if (!matches(found, step))
            found.reset();
        for (int row = 0; row < current->childCount() && !found; ++row) {
            if (matches(current->child(row), step))
                found = current->child(row);
        }
        if (!found)
            return {};
        current = found;
    }
    return current;
}

NodePath NodePath::renamed(const QString &name) const {
    NodePath path = *this;
    // An empty path stays empty: there is no last step to rename.
    if (!path.m_steps.isEmpty())
        path.m_steps.last().name = name;
    return path;
}

NodePath NodePath::parentPath() const {
    NodePath path = *this;
    if (!path.m_steps.isEmpty())
        path.m_steps.removeLast();
    return path;
}

QString NodePath::name() const {
    return m_steps.isEmpty() ? QString() : m_steps.last().name;
}

// -1 marks an empty path, which has no node and so no kind.
int NodePath::kind() const {
    return m_steps.isEmpty() ? -1 : m_steps.last().kind;
}
