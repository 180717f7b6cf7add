// A cell editor that offers a sorted list of fixed texts in a combo box.
#include "combo_box_delegate.h"

#include <QComboBox>

#include <utility>

// The list is sorted once here and the lambda captures its own copy, so the source returns the
// same sorted list on every call, whatever happens to the caller's list afterwards.
comboBoxDelegate::comboBoxDelegate(const QStringList &choices, QObject *parent)
    : QItemDelegate(parent) {
    QStringList sorted = choices;
    sorted.sort(Qt::CaseSensitive);
    m_source = [sorted] { return sorted; };
}

comboBoxDelegate::comboBoxDelegate(ChoiceSource source, QObject *parent)
    : QItemDelegate(parent), m_source(std::move(source)) {}

// Sorting by UTF-16 code units puts capitals before small letters. For example, {"b", "B", "a"}
// becomes {"B", "a", "b"}.
QStringList comboBoxDelegate::choices() const {
    QStringList choices = m_source();
    choices.sort(Qt::CaseSensitive);
    return choices;
}

QWidget *comboBoxDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                        const QModelIndex &) const {
    auto *editor = new QComboBox(parent);
    editor->setAutoFillBackground(true);
    // Because choices() is called for each new editor, a source that changes between openings is
    // read afresh every time.
    editor->addItems(choices());
    connect(editor, QOverload<int>::of(&QComboBox::activated), this,
            &comboBoxDelegate::emitCommitData);
    return editor;
}

void comboBoxDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
    auto *box = static_cast<QComboBox *>(editor);
    // Only an exact, case-sensitive match is selected. A cell text that is not in the list gives
    // -1, which leaves the box with no current item.
    box->setCurrentIndex(box->findText(index.data(Qt::DisplayRole).toString(),
                                       Qt::MatchFixedString | Qt::MatchCaseSensitive));
}

void comboBoxDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                    const QModelIndex &index) const {
    // A box left without a choice (the value was none of them) changes nothing.
    const auto *box = static_cast<QComboBox *>(editor);
    if (box->currentIndex() >= 0)
        model->setData(index, box->currentText(), Qt::EditRole);
}

void comboBoxDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                            const QModelIndex &) const {
    // The box covers exactly the cell's rectangle.
    editor->setGeometry(option.rect);
}

void comboBoxDelegate::emitCommitData() {}
