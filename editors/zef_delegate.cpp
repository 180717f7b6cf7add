// Value editors of the settings panel, chosen by the kind code each row keeps in the settings
// model.
#include "editors/zef_delegate.h"

#include "meta/meta_button_line_edit.h"
#include "meta/meta_check_box_delegate.h"
#include "meta/meta_multi_line_list_window.h"
#include "meta/meta_node_kind.h"
#include "model/icon_cache.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>

#include <climits>

namespace {

QComboBox *fixedChoices(QWidget *parent, const QStringList &items) {
    auto *box = new QComboBox(parent);
    box->addItems(items);
    return box;
}

QLineEdit *uuidEditor(QWidget *parent) {
    // In the input mask each 0 allows an optional digit and the dashes are fixed. The validator
    // still requires four digits in each of the five groups.
    const QString zeros = QStringLiteral("0000-0000-0000-0000-0000");
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("line_edit"));
    edit->setInputMask(zeros);
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{4,4}-\\d{4,4}-\\d{4,4}-\\d{4,4}-\\d{4,4}$")), edit));
    // The editor starts with every group filled with zeros.
    edit->setText(zeros);
    return edit;
}

QWidget *prototypeEditor(QWidget *parent, const QString &text) {
    auto *editor = new MetaButtonLineEdit(text, parent);
    QLineEdit *lineEdit = editor->lineEdit();
    // The window is opened for the inner line edit, not for the composite widget.
    QObject::connect(editor->button(), &QPushButton::clicked, lineEdit,
                     [lineEdit] { MetaMultiLineListWindow::openFor(lineEdit); });
    return editor;
}

} // namespace

ZefDelegate::ZefDelegate(ZefMetaModel *model, QObject *parent) : Delegate(parent), m_model(model) {}

int ZefDelegate::kindAt(const QModelIndex &index) const {
    // The model pointer is a QPointer, which becomes null once the settings model is destroyed.
    // Checking it before calling item() avoids dereferencing it.
    if (m_mode != SettingsMode || !m_model || index.model() != m_model)
        return 0;
    return m_model->item(index)->kind();
}

void ZefDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const {
    const QString text = index.data(Qt::DisplayRole).toString();
    // In any mode, a cell whose text is exactly "true" or "false" is drawn only as a check box.
    // Its state comes from converting that text to bool.
    if (text == QLatin1String("true") || text == QLatin1String("false")) {
        MetaCheckBoxDelegate::drawCheckBox(painter, option, index.data(Qt::DisplayRole).toBool());
        return;
    }
    paintFramed(painter, option, index);
    QStyledItemDelegate::paint(painter, option, index);
}

QWidget *ZefDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const {
    switch (kindAt(index)) {
    case metaKindCode(MetaNodeKind::Integer): {
        auto *spin = new QSpinBox(parent);
        // The range starts at -1, not 0, and reaches INT_MAX.
        spin->setRange(-1, INT_MAX);
        return spin;
    }
    case metaKindCode(MetaNodeKind::String):
        return new QLineEdit(parent);
    case metaKindCode(MetaNodeKind::Double): {
        auto *spin = new QDoubleSpinBox(parent);
        // The upper bound is INT_MAX written as a double.
        spin->setRange(-1.0, 2147483647.0);
        return spin;
    }
    case metaKindCode(MetaNodeKind::DateTime): {
        // The editor starts at today's date. The display format shows only day, month and year.
        auto *edit = new QDateTimeEdit(QDate::currentDate(), parent);
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        edit->setCalendarPopup(true);
        return edit;
    }
    case metaKindCode(MetaNodeKind::Uuid):
        return uuidEditor(parent);
    case PrototypeKind:
        // The prototype editor gets the cell's edit text when it is created.
        return prototypeEditor(parent, index.data(Qt::EditRole).toString());
    case PictureKind:
        // The picture editor is a top-level file dialog rather than a widget inside the cell.
        return createPictureDialog(parent);
    case metaKindCode(MetaNodeKind::Bool):
        return new QCheckBox(parent);
    case PlatformKind:
        return fixedChoices(
            parent, {QStringLiteral("none"), QStringLiteral("rights"), QStringLiteral("user")});
    case StatesKind:
        return fixedChoices(parent, {QStringLiteral("none"), QStringLiteral("regular_states"),
                                     QStringLiteral("memory_states")});
    default:
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
}

QWidget *ZefDelegate::createPictureDialog(QWidget *parent) const {
    auto *dialog = new QFileDialog(parent, QString(), IconCache::instance().pictureDirectory(),
                                   tr("Images (*.png *.jpg)"));
    dialog->setMinimumSize(800, 500);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // Modal, so that a click into the window cannot take its focus and close it half-chosen.
    dialog->setModal(true);
    // A window does not lose focus to the view as a cell editor does, so it commits and closes
    // itself.
    auto *self = const_cast<ZefDelegate *>(this);
    // commitData and closeEditor are signals of the delegate, so the lambda needs a non-const
    // pointer even though createEditor is const. Only Accepted commits, which makes the view call
    // setModelData. Both results close the editor.
    connect(dialog, &QDialog::finished, self, [self, dialog](int result) {
        if (result == QDialog::Accepted)
            emit self->commitData(dialog);
        emit self->closeEditor(dialog);
    });
    return dialog;
}

void ZefDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                               const QModelIndex &index) const {
    // Every kind handled here passes its kind code as the role, not Qt::EditRole. An editor of an
    // unexpected type falls through to the base class.
    const int kind = kindAt(index);
    switch (kind) {
    case metaKindCode(MetaNodeKind::Integer):
        if (auto *spin = qobject_cast<QSpinBox *>(editor)) {
            // interpretText turns digits that were typed but not yet parsed into the value, so
            // value() does not return the number from before the typing.
            spin->interpretText();
            model->setData(index, spin->value(), kind);
            return;
        }
        break;
    case PrototypeKind:
        // An empty optional sends the editor to the base class's handling instead.
        if (const std::optional<QString> text = MetaButtonLineEdit::trimmedText(editor)) {
            model->setData(index, *text, kind);
            return;
        }
        break;
    case PictureKind:
        if (auto *dialog = qobject_cast<QFileDialog *>(editor)) {
            // The view also commits when the dialog loses focus, a cancel included.
            const QStringList files = dialog->selectedFiles();
            // The path is stored relative to the picture directory. For example, a directory /p
            // and a chosen file /p/icons/a.png give "icons/a.png".
            if (dialog->result() == QDialog::Accepted && !files.isEmpty()) {
                const QDir pictures(IconCache::instance().pictureDirectory());
                model->setData(index, pictures.relativeFilePath(files.first()), kind);
            }
            dialog->deleteLater();
            return;
        }
        break;
    case metaKindCode(MetaNodeKind::Bool):
        if (auto *checkBox = qobject_cast<QCheckBox *>(editor)) {
            // The check box's state is written as a bool under the Bool kind code.
            model->setData(index, checkBox->isChecked(), kind);
            return;
        }
        break;
    case PlatformKind:
    case StatesKind:
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            // The chosen text of the fixed list is written as it stands.
            model->setData(index, box->currentText(), kind);
            return;
        }
        break;
    default:
        break;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

bool ZefDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                              const QStyleOptionViewItem &option, const QModelIndex &index) {
    const int kind = kindAt(index);
    if (kind == metaKindCode(MetaNodeKind::Bool)) {
        // Flip writes the inverse of the cell's current value. Taken swallows the event, so no
        // editor opens and nothing changes. Any other event goes to the base class.
        switch (MetaCheckBoxDelegate::boxEvent(event, option)) {
        case MetaCheckBoxDelegate::BoxEvent::Flip:
            model->setData(index, !index.data(Qt::DisplayRole).toBool(), kind);
            return true;
        case MetaCheckBoxDelegate::BoxEvent::Taken:
            return true;
        default:
            break;
        }
    }
    return Delegate::editorEvent(event, model, option, index);
}

void ZefDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const {
    // A window editor, such as the picture dialog, keeps its own size and place instead of being
    // laid over the cell.
    if (!editor->isWindow())
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
}
