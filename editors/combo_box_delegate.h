// A cell editor that offers a sorted list of fixed texts in a combo box.
#pragma once

#include <QItemDelegate>
#include <QStringList>

#include <functional>

class comboBoxDelegate : public QItemDelegate {
    Q_OBJECT
public:
    using ChoiceSource = std::function<QStringList()>;

    comboBoxDelegate(const QStringList &choices, QObject *parent);
    // Choices asked for each time an editor opens, so that a list that changes
    // (the type names of the tree) is always offered as it is now.
    comboBoxDelegate(ChoiceSource source, QObject *parent);

    QStringList choices() const;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

public slots:
    // A choice reaches the model only when the view closes the editor.
    void emitCommitData();

private:
    ChoiceSource m_source;
};
