// An edit of the fields or links table of a node.
#include "tree/history/table_row_step.h"

#include "tree/zef_tree_model.h"

#include "model/collink_table_model.h"
#include "model/tree_object.h"

TableRowStep::TableRowStep(ZefTreeModel &model, const NodePath &node, int mode, Change change,
                           int row, const QVector<QVariant> &before,
                           const QVector<QVariant> &after)
    : WorkspaceStep(model, textOf(mode, change, node)), m_node(node), m_mode(mode),
      m_change(change), m_row(row), m_before(before), m_after(after) {}

QString TableRowStep::textOf(int mode, Change change, const NodePath &node) {
    const QString name = nodeText(node.kind(), node.name());
    // Any mode other than FieldsMode gets the link texts.
    const bool fields = mode == collinkTableModel::FieldsMode;
    switch (change) {
    case AddedRow:
        return (fields ? tr("new field of %1") : tr("new link of %1")).arg(name);
    case RemovedRow:
        return (fields ? tr("removal of a field of %1") : tr("removal of a link of %1")).arg(name);
    case EditedRow:
        // EditedRow falls through to the edit text below, and so does any value outside the enum.
        break;
    }
    return (fields ? tr("edit of a field of %1") : tr("edit of a link of %1")).arg(name);
}

void TableRowStep::undoStep() {
    // Taking an added row back removes it, taking a removed one back puts it in again.
    const Change back =
        m_change == EditedRow ? EditedRow : m_change == AddedRow ? RemovedRow : AddedRow;
    apply(back, m_before);
}

void TableRowStep::redoStep() {
    apply(m_change, m_after);
}

void TableRowStep::apply(Change change, const QVector<QVariant> &cells) {
    collinkTableModel *rows = table();
    if (!rows)
        return;
    switch (change) {
    case EditedRow:
        // The row keeps its index; only its cells are overwritten.
        rows->setRowCells(m_row, cells);
        break;
    case AddedRow:
        rows->insertRowCells(m_row, cells);
        break;
    case RemovedRow:
        // Removal uses only the row number; cells goes unused here.
        rows->takeRow(m_row);
        break;
    }
    // The node is looked up again for the mark; table() already failed early when it was gone.
    if (const auto node = model().find(m_node))
        model().markChanged(model().indexOf(node.data()));
}

collinkTableModel *TableRowStep::table() const {
    const auto node = model().find(m_node);
    if (!node)
        return nullptr;
    // No pointer to the table is held: it is taken from whatever node the path names now, and any
    // mode other than FieldsMode gives the links table.
    return (m_mode == collinkTableModel::FieldsMode ? node->fieldsModel() : node->linksModel())
        .data();
}
