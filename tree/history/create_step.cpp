// Creating a node with a generated name.
#include "tree/history/create_step.h"

CreateStep::CreateStep(ZefTreeModel &model, const NodePath &created)
    // A file written since the creation is set aside while the creation is taken back.
    : DetachStep(model, tr("creation of %1").arg(nodeText(created.kind(), created.name())),
                 created, true) {}

void CreateStep::undoStep() {
    takeOut();
}

void CreateStep::redoStep() {
    putBack();
}
