// Renaming a node, with what the rename did to links, chains and the file on disk.
#include "tree/history/rename_step.h"

#include "tree/zef_tree_model.h"

RenameStep::RenameStep(ZefTreeModel &model, const NodePath &before, const QString &newName)
    : WorkspaceStep(model, tr("rename of %1").arg(nodeText(before.kind(), before.name()))),
      m_before(before), m_newName(newName) {}

void RenameStep::undoStep() {
    rename(m_before.renamed(m_newName), m_before.name());
}

void RenameStep::redoStep() {
    rename(m_before, m_newName);
}

void RenameStep::rename(const NodePath &from, const QString &to) {
    if (const auto node = model().find(from))
        model().applyRename(model().indexOf(node.data()), to);
}
