// Sorts a fields or links table while its trailing input row stays the last row.
#include "input_row_sort_proxy.h"

InputRowSortProxy::InputRowSortProxy(QObject *parent) : QSortFilterProxyModel(parent) {}

// A new input row turns the former one into an ordinary row, which the proxy
// kept last while it was the input row; sorting again moves it to its place.
// Connected after the proxy's own handlers, so the views have seen the insertion.
void InputRowSortProxy::setSourceModel(QAbstractItemModel *model) {
    disconnect(m_resortOnInsert);
    QSortFilterProxyModel::setSourceModel(model);
    if (model)
        m_resortOnInsert =
            connect(model, &QAbstractItemModel::rowsInserted, this, [this] { invalidate(); });
}

bool InputRowSortProxy::isInputRow(const QModelIndex &sourceIndex) const {
    return sourceIndex.row() == sourceModel()->rowCount() - 1;
}

// A descending sort asks with the operands swapped, so the input row must
// count as the smaller one there to end up last.
bool InputRowSortProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const {
    if (isInputRow(left))
        return sortOrder() == Qt::DescendingOrder;
    if (isInputRow(right))
        return sortOrder() == Qt::AscendingOrder;
    return QSortFilterProxyModel::lessThan(left, right);
}
