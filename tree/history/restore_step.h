// "Restore" of a type or table: the unsaved edits it dropped come back when it is taken back.
#pragma once

#include "tree/history/workspace_step.h"
#include "tree/node_path.h"

#include "model/tree_object.h"

#include <QPair>
#include <QVector>

class RestoreStep : public WorkspaceStep {
public:
    // Keeps the edits of node and of its tables; call it before the revert.
    RestoreStep(ZefTreeModel &model, const TreeObject &node);

protected:
    void undoStep() override;
    void redoStep() override;

private:
    NodePath m_node;
    QVector<QPair<NodePath, TreeObject::Edits>> m_edits;
};
