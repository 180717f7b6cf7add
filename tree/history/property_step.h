// An edit of one property of a type or table in the settings panel.
#pragma once

#include "tree/history/workspace_step.h"
#include "tree/node_path.h"

#include <QVariant>

class PropertyStep : public WorkspaceStep {
public:
    // label names the property in the step's text.
    PropertyStep(ZefTreeModel &model, const NodePath &node, int property, const QString &label,
                 const QVariant &before, const QVariant &after);

protected:
    void undoStep() override;
    void redoStep() override;

private:
    void apply(const QVariant &value);

    NodePath m_node;
    int m_property;
    QVariant m_before;
    QVariant m_after;
};
