// An "Apply" of a type's metadata in the Meta tab.
#pragma once

#include "tree/history/workspace_step.h"
#include "tree/node_path.h"

#include <boost/json/value.hpp>

class MetaStep : public WorkspaceStep {
public:
    // The metadata as the type would write it before and after the "Apply".
    MetaStep(ZefTreeModel &model, const NodePath &type, const boost::json::value &before,
             const boost::json::value &after);

    // Gives the type value as its metadata, pending or stored; for a step made by code rather
    // than by the Meta tab, before it is pushed.
    void apply(const boost::json::value &value);

protected:
    void undoStep() override;
    void redoStep() override;

private:
    NodePath m_type;
    boost::json::value m_before;
    boost::json::value m_after;
};
