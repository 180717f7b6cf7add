// "Restore" of a type or table.
#include "tree/history/restore_step.h"

#include "tree/zef_tree_model.h"

RestoreStep::RestoreStep(ZefTreeModel &model, const TreeObject &node)
    : WorkspaceStep(model, tr("restore of %1").arg(nodeText(node.kind(), node.name()))),
      m_node(NodePath::of(node)) {
    // The node's own edits come first, then those of each of its child tables, each paired with a
    // path rather than a pointer so that undo can find it again by path.
    m_edits.append({m_node, node.edits()});
    for (int row = 0; row < node.childCount(); ++row) {
        const auto table = node.child(row);
        m_edits.append({NodePath::of(*table), table->edits()});
    }
}

void RestoreStep::undoStep() {
    for (const auto &kept : qAsConst(m_edits)) {
        if (const auto node = model().find(kept.first)) {
            // Each node still found gets its kept edits back; a path that no longer resolves is
            // skipped, and the other nodes still get theirs.
            node->restoreEdits(kept.second);
            model().markChanged(model().indexOf(node.data()));
        }
    }
}

void RestoreStep::redoStep() {
    // The constructor only keeps edits and reverts nothing, so this revert runs only on later
    // redos.
    if (const auto node = model().find(m_node))
        model().applyRevert(model().indexOf(node.data()));
}
