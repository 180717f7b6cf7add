// Creating a node with a generated name.
#pragma once

#include "tree/history/detach_step.h"

class CreateStep : public DetachStep {
public:
    CreateStep(ZefTreeModel &model, const NodePath &created);

protected:
    void undoStep() override;
    void redoStep() override;
};
