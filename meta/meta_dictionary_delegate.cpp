// Cell editor for the value of a dictionary or enumeration node: text plus an entry picker.
#include "meta/meta_dictionary_delegate.h"

#include "meta/meta_button_line_edit.h"
#include "meta/meta_entry_selection_window.h"
#include "meta/zef_meta_type_model.h"

#include <QPointer>
#include <QPushButton>

QWidget *MetaDictionaryDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                              const QModelIndex &index) const {
    // The cast fails when the index belongs to another model, such as a proxy; then the cell gets
    // the plain editor.
    const auto *model = qobject_cast<const ZefMetaTypeModel *>(index.model());
    const MetaTreeItem *node = model ? model->item(index) : nullptr;
    // Only Dictionary and Enum nodes get the picker; every other kind falls back to the base
    // editor.
    if (!node || (node->kind() != metaKindCode(MetaNodeKind::Dictionary) &&
                  node->kind() != metaKindCode(MetaNodeKind::Enum)))
        return QStyledItemDelegate::createEditor(parent, option, index);

    auto *editor = new MetaButtonLineEdit(index.data(Qt::EditRole).toString(), parent);
    // A QPointer lets the click handler see null if the custom type model is gone by then, and the
    // picker then opens with no rows.
    const QPointer<ZefCustomTypeModel> customTypes = model->customTypeModel();
    // The node's column-1 value is the type name handed to the picker.
    const QString typeName = node->data(1).toString();
    QLineEdit *lineEdit = editor->lineEdit();
    // The lambda copies what it needs, and the editor as context object ends the connection when
    // the editor is destroyed.
    connect(editor->button(), &QPushButton::clicked, editor, [lineEdit, customTypes, typeName] {
        MetaEntrySelectionWindow::openEntrySelection(lineEdit, customTypes, typeName);
    });
    return editor;
}

void MetaDictionaryDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                          const QModelIndex &index) const {
    // When trimmedText yields a text it is stored; otherwise the base class stores the value.
    if (const std::optional<QString> text = MetaButtonLineEdit::trimmedText(editor))
        model->setData(index, *text, Qt::EditRole);
    else
        QStyledItemDelegate::setModelData(editor, model, index);
}
