// Painter of the settings panel's label column: the style's item drawing in a light grey frame.
#pragma once

#include <QStyledItemDelegate>

class Delegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit Delegate(QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    // Labels and section titles are not edited, although the settings model allows it for the
    // section titles.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    // A text cut off by the narrow panel shows in full as a tool tip.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

protected:
    // The item as the style draws it from the prepared option, then the frame around the cell.
    void paintFramed(QPainter *painter, const QStyleOptionViewItem &option,
                     const QModelIndex &index) const;
};
