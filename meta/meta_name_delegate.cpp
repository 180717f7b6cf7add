// Cell editor for node names that refuses a name the catalogue could not read back.
#include "meta/meta_name_delegate.h"

#include "meta/zef_base_meta_model.h"

#include <QLineEdit>

void MetaNameDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                    const QModelIndex &index) const {
    const auto *lineEdit = qobject_cast<QLineEdit *>(editor);
    const auto *metaModel = qobject_cast<ZefBaseMetaModel *>(model);
    if (lineEdit && metaModel) {
        const QString refusal = metaModel->nameRefusal(index, lineEdit->text());
        if (!refusal.isEmpty()) {
            emit signalNameRefused(refusal);
            return;
        }
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}
