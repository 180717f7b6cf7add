// Cell editor and painter that shows a text flag as a check box.
#pragma once

#include <QStyledItemDelegate>

class MetaCheckBoxDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Empty, "0" and "false" in any letter case are false; every other text is true.
    static bool isTrueText(const QString &text);
    // Draws only a check box over the cell, on or off.
    static void drawCheckBox(QPainter *painter, const QStyleOptionViewItem &option, bool on);

    // What a cell that shows only a check box does with an input event: a left click released
    // in it or Space flips it, as in every desktop table; a double click is taken so that no
    // editor opens over the box.
    enum class BoxEvent { Ignored, Taken, Flip };
    static BoxEvent boxEvent(const QEvent *event, const QStyleOptionViewItem &option);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
};
