// Cell editor for node names that refuses a name the catalogue could not read back.
#pragma once

#include <QStyledItemDelegate>

class MetaNameDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Stores the edited name unless the cell's model (a ZefBaseMetaModel) refuses it; then the
    // cell keeps its name and signalNameRefused gives the reason.
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

signals:
    void signalNameRefused(const QString &reason) const;
};
