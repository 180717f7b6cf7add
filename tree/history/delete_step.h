// Deleting a node with everything in it, the links to it and its chain memberships.
#pragma once

#include "tree/history/detach_step.h"

class DeleteStep : public DetachStep {
public:
    // detached is what the delete took out; path is where the node was.
    DeleteStep(ZefTreeModel &model, const NodePath &path, const DetachedNode &detached,
               bool withFile);

protected:
    void undoStep() override;
    void redoStep() override;
};
