// Cell editor and painter that shows a text flag as a check box.
#include "meta/meta_check_box_delegate.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionButton>

// Only the exact texts "0" and "" count, plus "false" in any case: "False" gives false, but " 0"
// with a space or "no" gives true.
bool MetaCheckBoxDelegate::isTrueText(const QString &text) {
    return !(text.isEmpty() || text == QLatin1String("0") ||
             text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
}

void MetaCheckBoxDelegate::drawCheckBox(QPainter *painter, const QStyleOptionViewItem &option,
                                        bool on) {
    QStyleOptionButton button;
    button.rect = option.rect;
    // Only the enabled bit is kept from the cell's state, so row selection, focus or hover never
    // reach the box, while a disabled cell still draws a greyed box.
    button.state = option.state & QStyle::State_Enabled;
    button.state |= on ? QStyle::State_On : QStyle::State_Off;
    // Without a widget in the option, the application style draws the box.
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_CheckBox, &button, painter, option.widget);
}

void MetaCheckBoxDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const {
    // The box shows the display text read through isTrueText, so the model can keep the flag as
    // text.
    drawCheckBox(painter, option, isTrueText(index.data(Qt::DisplayRole).toString()));
}

QWidget *MetaCheckBoxDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                            const QModelIndex &) const {
    return new QCheckBox(parent);
}

void MetaCheckBoxDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                        const QModelIndex &index) const {
    // A check box editor writes a bool into the edit role; any other editor gets the base class
    // handling.
    if (auto *checkBox = qobject_cast<QCheckBox *>(editor))
        model->setData(index, checkBox->isChecked(), Qt::EditRole);
    else
        QStyledItemDelegate::setModelData(editor, model, index);
}

MetaCheckBoxDelegate::BoxEvent MetaCheckBoxDelegate::boxEvent(const QEvent *event,
                                                              const QStyleOptionViewItem &option) {
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<const QMouseEvent *>(event);
        // A click with another button or outside the cell's rect is left to the base class.
        if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->pos()))
            return BoxEvent::Ignored;
        // Only the release flips the box; a double click is swallowed so the view opens no editor
        // over the box.
        return event->type() == QEvent::MouseButtonRelease ? BoxEvent::Flip : BoxEvent::Taken;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<const QKeyEvent *>(event)->key();
        // Space and Select flip the box; every other key is left to the base class.
        return key == Qt::Key_Space || key == Qt::Key_Select ? BoxEvent::Flip : BoxEvent::Ignored;
    }
    default:
        return BoxEvent::Ignored;
    }
}

bool MetaCheckBoxDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                       const QStyleOptionViewItem &option,
                                       const QModelIndex &index) {
    switch (boxEvent(event, option)) {
    case BoxEvent::Flip:
        // The new value is the opposite of what the box shows now, so a cell showing "0" is set to
        // true, written as a bool into the edit role.
        model->setData(index, !isTrueText(index.data(Qt::DisplayRole).toString()), Qt::EditRole);
        // Returning true tells the view the event is used up.
        return true;
    case BoxEvent::Taken:
        return true;
    default:
        // Ignored events go on to the base class.
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
}
