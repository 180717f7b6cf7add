// Deleting a node with everything in it, the links to it and its chain memberships.
#include "tree/history/delete_step.h"

DeleteStep::DeleteStep(ZefTreeModel &model, const NodePath &path, const DetachedNode &detached,
                       bool withFile)
    : DetachStep(model, tr("deletion of %1").arg(nodeText(path.kind(), path.name())), path,
                 withFile) {
    keep(detached);
}

void DeleteStep::undoStep() {
    putBack();
}

void DeleteStep::redoStep() {
    takeOut();
}
