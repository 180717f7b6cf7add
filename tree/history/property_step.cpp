// An edit of one property of a type or table in the settings panel.
#include "tree/history/property_step.h"

#include "tree/zef_tree_model.h"

#include "model/tree_object.h"

PropertyStep::PropertyStep(ZefTreeModel &model, const NodePath &node, int property,
                           const QString &label, const QVariant &before, const QVariant &after)
    : WorkspaceStep(model, tr("edit of %1 of %2").arg(label, nodeText(node.kind(), node.name()))),
      m_node(node), m_property(property), m_before(before), m_after(after) {}

void PropertyStep::undoStep() {
    apply(m_before);
}

void PropertyStep::redoStep() {
    apply(m_after);
}

// Undo and redo both set the one property to a kept value, finding the node again by path each
// time; when the path no longer resolves, nothing is set or marked.
void PropertyStep::apply(const QVariant &value) {
    if (const auto node = model().find(m_node)) {
        node->setProperty(m_property, value);
        // The node's index is taken from the node just found, so the mark lands on the node as it
        // is now.
        model().markChanged(model().indexOf(node.data()));
    }
}
