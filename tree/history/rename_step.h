// Renaming a node, with what the rename did to links, chains and the file on disk.
#pragma once

#include "tree/history/workspace_step.h"
#include "tree/node_path.h"

class RenameStep : public WorkspaceStep {
public:
    // before is the node's path under its old name.
    RenameStep(ZefTreeModel &model, const NodePath &before, const QString &newName);

protected:
    void undoStep() override;
    void redoStep() override;

private:
    void rename(const NodePath &from, const QString &to);

    NodePath m_before;
    QString m_newName;
};
