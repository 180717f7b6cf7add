// Moving type names into or out of a link chain.
#pragma once

#include "tree/history/workspace_step.h"
#include "tree/node_path.h"

#include <QSet>
#include <QString>

class ChainStep : public WorkspaceStep {
public:
    ChainStep(ZefTreeModel &model, const NodePath &chain, const QSet<QString> &before,
              const QSet<QString> &after);

protected:
    void undoStep() override;
    void redoStep() override;

private:
    void apply(const QSet<QString> &leaving, const QSet<QString> &coming);

    NodePath m_chain;
    // Only the names that moved: a chain may hold many.
    QSet<QString> m_added;
    QSet<QString> m_removed;
};
