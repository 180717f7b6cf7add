// An "Apply" of a type's metadata in the Meta tab.
#include "tree/history/meta_step.h"

#include "tree/zef_tree_model.h"

#include "model/tree_object.h"
#include "model/zef_meta_data_new.h"

MetaStep::MetaStep(ZefTreeModel &model, const NodePath &type, const boost::json::value &before,
                   const boost::json::value &after)
    : WorkspaceStep(model, tr("metadata of %1").arg(nodeText(type.kind(), type.name()))),
      m_type(type), m_before(before), m_after(after) {}

void MetaStep::undoStep() {
    apply(m_before);
}

void MetaStep::redoStep() {
    apply(m_after);
}

void MetaStep::apply(const boost::json::value &value) {
    const auto type = model().find(m_type);
    const auto metaData = type ? type->metaData() : nullptr;
    if (!metaData)
        return;
    // Compared with the stored value, not with the other side of the step: a save in between
    // may have made that one the stored value.
    if (value == metaData->value())
        metaData->dropPendingEdit();
    else
        metaData->setPendingEdit(value);
    model().markChanged(model().indexOf(type.data()));
}
