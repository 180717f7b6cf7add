// Cell editor that picks a node's type name from a fixed list.
#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

class ZefMetaTypeDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // The role setModelData writes with: the String kind code.
    static constexpr int TypeRole = 258;

    explicit ZefMetaTypeDelegate(const QStringList &names, QObject *parent = nullptr);

    // Editors created afterwards offer the new list.
    void setNames(const QStringList &names) { m_names = names; }
    QStringList names() const { return m_names; }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

private:
    QStringList m_names;
};
