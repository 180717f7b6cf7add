// Painter of the settings panel's label column: the style's item drawing in a light grey frame.
#pragma once

#include <QStyledItemDelegate>

class Delegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit Delegate(QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

protected:
    // The item as the style draws it from the prepared option, then the frame around the cell.
    void paintFramed(QPainter *painter, const QStyleOptionViewItem &option,
                     const QModelIndex &index) const;
};
