// Moving a type from one module to another by drag and drop.
#pragma once

#include "tree/history/workspace_step.h"
#include "tree/node_path.h"

class MoveStep : public WorkspaceStep {
public:
    // The type's path and row before the move, and the module and row it went to.
    MoveStep(ZefTreeModel &model, const NodePath &before, int fromRow, const NodePath &target,
             int toRow);

protected:
    void undoStep() override;
    void redoStep() override;

private:
    void move(const NodePath &type, const NodePath &module, int row);

    NodePath m_before;
    int m_fromRow;
    NodePath m_target;
    int m_toRow;
};
