// A step that puts a node into the tree or takes it out: creating and deleting are each other's
// undo.
#pragma once

#include "tree/history/detached_node.h"
#include "tree/history/workspace_step.h"

class DetachStep : public WorkspaceStep {
public:
    // withFile: a top-level node's file is set aside while the node is out.
    DetachStep(ZefTreeModel &model, const QString &text, const NodePath &path, bool withFile);

    // The node's file while the step keeps it aside; null otherwise.
    const SetAsideFile *fileAside() const;
    // What the step keeps while the node is out of the tree; no node while it is in.
    const DetachedNode &kept() const;

protected:
    void takeOut();
    void putBack();
    // Keeps what an edit path took out, so that the step starts in the taken-out state.
    void keep(const DetachedNode &detached);

private:
    NodePath m_path;
    bool m_withFile;
    DetachedNode m_detached;
};
