// Moving a type from one module to another by drag and drop.
#include "tree/history/move_step.h"

#include "tree/zef_tree_model.h"

MoveStep::MoveStep(ZefTreeModel &model, const NodePath &before, int fromRow,
                   const NodePath &target, int toRow)
    : WorkspaceStep(model, tr("move of %1").arg(nodeText(before.kind(), before.name()))),
      m_before(before), m_fromRow(fromRow), m_target(target), m_toRow(toRow) {}

void MoveStep::undoStep() {
    // After the move the type sits under m_target at m_toRow with its old kind and name, so undo
    // finds it by that path and sends it back under its old parent at m_fromRow.
    move(NodePath::child(m_target, m_before.kind(), m_before.name(), m_toRow),
         m_before.parentPath(), m_fromRow);
}

void MoveStep::redoStep() {
    move(m_before, m_target, m_toRow);
}

void MoveStep::move(const NodePath &type, const NodePath &module, int row) {
    // Both ends are looked up by path at each call, so if either the type or the module no longer
    // resolves, the step does nothing.
    const auto node = model().find(type);
    const auto target = model().find(module);
    if (node && target)
        model().moveType(node, *target, row);
}
