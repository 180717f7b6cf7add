// Cell editor and painter that shows a text flag as a check box.
#include "meta/meta_check_box_delegate.h"

#include <QApplication>
#include <QCheckBox>
#include <QStyle>
#include <QStyleOptionButton>

bool MetaCheckBoxDelegate::isTrueText(const QString &text) {
    return !(text.isEmpty() || text == QLatin1String("0") ||
             text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
}

void MetaCheckBoxDelegate::drawCheckBox(QPainter *painter, const QStyleOptionViewItem &option,
                                        bool on) {
    QStyleOptionButton button;
    button.rect = option.rect;
    button.state = option.state & QStyle::State_Enabled;
    button.state |= on ? QStyle::State_On : QStyle::State_Off;
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_CheckBox, &button, painter, option.widget);
}

void MetaCheckBoxDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const {
    drawCheckBox(painter, option, isTrueText(index.data(Qt::DisplayRole).toString()));
}

QWidget *MetaCheckBoxDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                            const QModelIndex &) const {
    return new QCheckBox(parent);
}

void MetaCheckBoxDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                        const QModelIndex &index) const {
    if (auto *checkBox = qobject_cast<QCheckBox *>(editor))
        model->setData(index, checkBox->isChecked(), Qt::EditRole);
    else
        QStyledItemDelegate::setModelData(editor, model, index);
}
