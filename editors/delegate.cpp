// Painter of the settings panel's label column: the style's item drawing in a light grey frame.
#include "editors/delegate.h"

#include <QApplication>
#include <QPainter>

Delegate::Delegate(QObject *parent) : QStyledItemDelegate(parent) {}

void Delegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                     const QModelIndex &index) const {
    paintFramed(painter, option, index);
}

void Delegate::paintFramed(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const {
    QStyleOptionViewItem prepared(option);
    initStyleOption(&prepared, index);
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &prepared, painter, option.widget);
    painter->save();
    painter->setPen(QPen(QColor(Qt::lightGray), 1, Qt::SolidLine));
    painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    painter->restore();
}
