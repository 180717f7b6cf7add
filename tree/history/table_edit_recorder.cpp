// Puts every edit of the fields and links tables of the node on show on the undo stack.
#include "tree/history/table_edit_recorder.h"

#include "tree/history/edit_history.h"
#include "tree/history/table_row_step.h"
#include "tree/node_path.h"
#include "tree/zef_tree_model.h"

#include "model/collink_table_model.h"
#include "model/tree_object.h"

TableEditRecorder::TableEditRecorder(ZefTreeModel &model, QObject *parent)
    : QObject(parent), m_model(model) {}

TableEditRecorder::~TableEditRecorder() {
    // The recorder's table connections are dropped together with the recorder.
    stop();
}

void TableEditRecorder::watch(const QSharedPointer<TreeObject> &node) {
    // Stopping first means the tables of at most one node are watched at a time; a null node
    // leaves nothing watched.
    stop();
    // Only a weak reference is kept, so the recorder does not keep the node alive; push checks
    // that it still exists.
    m_node = node;
    if (!node)
        return;
    watchTable(node->fieldsModel().data());
    watchTable(node->linksModel().data());
}

void TableEditRecorder::watchTable(collinkTableModel *table) {
    if (!table)
        return;
    // The step takes the node's path at the moment of the edit, and the table pointer supplies its
    // mode, which picks the fields or the links table.
    const auto push = [this, table](TableRowStep::Change change, int row,
                                    const QVector<QVariant> &before,
                                    const QVector<QVariant> &after) {
        const auto node = m_node.toStrongRef();
        // An edit that arrives after the node is gone is not recorded.
        if (!node)
            return;
        // The step's files are those marked by the edit.
        m_model.markChanged(m_model.indexOf(node.data()));
        // The edit is already done when this runs, and WorkspaceStep ignores the first redo, so
        // pushing does not apply the edit a second time.
        m_model.history().push(new TableRowStep(m_model, NodePath::of(*node), table->mode(),
                                                    change, row, before, after));
    };
    m_connections << connect(table, &collinkTableModel::signalRowEdited, this,
                             [push, table](int row, const QVector<QVariant> &before,
                                           bool appended) {
                                 // The after cells are read back from the table as soon as the
                                 // signal arrives; appended tells a new row from a changed one.
                                 push(appended ? TableRowStep::AddedRow : TableRowStep::EditedRow,
                                      row, before, table->rowCells(row));
                             });
    m_connections << connect(table, &collinkTableModel::signalRowRemoved, this,
                             [push](int row, const QVector<QVariant> &cells) {
                                 // A removed row has only before cells; after stays empty, as
                                 // TableRowStep expects for a removal.
                                 push(TableRowStep::RemovedRow, row, cells, {});
                             });
}

void TableEditRecorder::stop() {
    for (const auto &connection : qAsConst(m_connections))
        disconnect(connection);
    // Clearing the list means a later stop does not disconnect the same connections again.
    m_connections.clear();
}
