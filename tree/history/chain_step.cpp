// Moving type names into or out of a link chain.
#include "tree/history/chain_step.h"

#include "tree/zef_tree_model.h"

#include "model/zef_chain.h"

// Stores only the difference: with before {A,B} and after {B,C}, m_added holds {C} and m_removed
// holds {A}, so undo and redo touch no other name.
ChainStep::ChainStep(ZefTreeModel &model, const NodePath &chain, const QSet<QString> &before,
                     const QSet<QString> &after)
    : WorkspaceStep(model, tr("change of %1").arg(nodeText(chain.kind(), chain.name()))),
      m_chain(chain), m_added(QSet<QString>(after).subtract(before)),
      m_removed(QSet<QString>(before).subtract(after)) {}

void ChainStep::undoStep() {
    apply(m_added, m_removed);
}

void ChainStep::redoStep() {
    apply(m_removed, m_added);
}

// The chain is looked up by path on every call, so when that path no longer names a chain nothing
// changes; names outside leaving and coming stay as they are.
void ChainStep::apply(const QSet<QString> &leaving, const QSet<QString> &coming) {
    const auto chain = model().find(m_chain).dynamicCast<ZefChain>();
    if (!chain)
        return;
    chain->setTypeNames(QSet<QString>(chain->typeNames()).subtract(leaving).unite(coming));
    model().markChanged(model().indexOf(chain.data()));
}
