// Painter of the settings panel's label column: the style's item drawing in a light grey frame.
#include "editors/delegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

Delegate::Delegate(QObject *parent) : QStyledItemDelegate(parent) {}

void Delegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                     const QModelIndex &index) const {
    paintFramed(painter, option, index);
}

// A null editor means that no cell drawn by this delegate ever opens an editor.
QWidget *Delegate::createEditor(QWidget *, const QStyleOptionViewItem &,
                                const QModelIndex &) const {
    return nullptr;
}

void Delegate::paintFramed(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const {
    // Working on a copy lets initStyleOption fill in the text, icon and state from the index
    // without changing the caller's option.
    QStyleOptionViewItem prepared(option);
    initStyleOption(&prepared, index);
    // An option that has no widget falls back to the application's style.
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &prepared, painter, option.widget);
    // Saving and restoring the painter keeps the grey pen out of whatever the view paints next.
    painter->save();
    painter->setPen(QPen(QColor(Qt::lightGray), 1, Qt::SolidLine));
    // Shrinking the rectangle by one pixel on the right and bottom keeps the 1-pixel frame inside
    // the cell. A 100×20 cell is outlined from x 0 to 99 and from y 0 to 19.
    painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

bool Delegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                         const QStyleOptionViewItem &option, const QModelIndex &index) {
    // Help events other than tool tips, or events without a view, go to the base class.
    if (event->type() != QEvent::ToolTip || !view)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    // Intersecting with the viewport means that a cell partly scrolled out of view counts only its
    // visible width.
    const QRect shown = view->visualRect(index) & view->viewport()->rect();
    // The style's text margins take a few pixels on both sides.
    const int needed = option.fontMetrics.horizontalAdvance(text) + 8;
    // For example, a text 120 pixels wide needs 128 and gets a tip in a 100-pixel cell. When the
    // text fits, any tip still showing from a neighbouring cell is hidden.
    if (text.isEmpty() || needed <= shown.width()) {
        QToolTip::hideText();
        return false;
    }
    // Passing the visible rectangle makes the tip disappear once the cursor leaves the cell.
    QToolTip::showText(event->globalPos(), text, view, shown);
    return true;
}
