// An edit of the fields or links table of a node: a changed row, a new row or a removed row.
#pragma once

#include "tree/history/workspace_step.h"
#include "tree/node_path.h"

#include <QVariant>
#include <QVector>

class collinkTableModel;

class TableRowStep : public WorkspaceStep {
public:
    enum Change { EditedRow, AddedRow, RemovedRow };

    // mode chooses the fields or the links table; before and after are the row's cells (an added
    // row has no cells before, a removed row none after).
    TableRowStep(ZefTreeModel &model, const NodePath &node, int mode, Change change, int row,
                 const QVector<QVariant> &before, const QVector<QVariant> &after);

protected:
    void undoStep() override;
    void redoStep() override;

private:
    static QString textOf(int mode, Change change, const NodePath &node);
    // The table of the node as it is now; null when the node is gone.
    collinkTableModel *table() const;
    void apply(Change change, const QVector<QVariant> &cells);

    NodePath m_node;
    int m_mode;
    Change m_change;
    int m_row;
    QVector<QVariant> m_before;
    QVector<QVariant> m_after;
};
