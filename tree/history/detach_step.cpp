// A step that puts a node into the tree or takes it out.
#include "tree/history/detach_step.h"

#include "tree/zef_tree_model.h"

DetachStep::DetachStep(ZefTreeModel &model, const QString &text, const NodePath &path,
                       bool withFile)
    : WorkspaceStep(model, text), m_path(path), m_withFile(withFile) {}

const SetAsideFile *DetachStep::fileAside() const {
    return m_detached.file && m_detached.file->isAside() ? m_detached.file.data() : nullptr;
}

const DetachedNode &DetachStep::kept() const {
    return m_detached;
}

void DetachStep::takeOut() {
    if (const auto node = model().find(m_path))
        m_detached = model().detach(model().indexOf(node.data()), m_withFile);
}

void DetachStep::putBack() {
    model().attach(m_detached);
    // The node lives in the tree again; the step keeps only its path.
    m_detached = DetachedNode();
}

void DetachStep::keep(const DetachedNode &detached) {
    m_detached = detached;
}
