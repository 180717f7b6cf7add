// Cell editor that picks a node's type name from a fixed list.
#include "meta/zef_meta_type_delegate.h"

#include <QComboBox>

ZefMetaTypeDelegate::ZefMetaTypeDelegate(const QStringList &names, QObject *parent)
    : QStyledItemDelegate(parent), m_names(names) {}

QWidget *ZefMetaTypeDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                           const QModelIndex &) const {
    // Each edit gets a new combo box filled from the names at that moment; the parent widget owns
    // it.
    auto *editor = new QComboBox(parent);
    editor->addItems(m_names);
    return editor;
}

void ZefMetaTypeDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                       const QModelIndex &index) const {
    // The chosen text is written under TypeRole, not EditRole; any other editor falls back to the
    // default write.
    if (auto *comboBox = qobject_cast<QComboBox *>(editor))
        model->setData(index, comboBox->currentText(), TypeRole);
    else
        QStyledItemDelegate::setModelData(editor, model, index);
}
