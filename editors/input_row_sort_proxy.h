// Sorts a fields or links table while its trailing input row stays the last row.
#pragma once

#include <QSortFilterProxyModel>

class InputRowSortProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit InputRowSortProxy(QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *sourceModel) override;

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    bool isInputRow(const QModelIndex &sourceIndex) const;

    QMetaObject::Connection m_resortOnInsert;
};
