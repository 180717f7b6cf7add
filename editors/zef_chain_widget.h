// Shows which types belong to the selected link chain and moves names into and out of it.
#pragma once

#include <QModelIndex>
#include <QWeakPointer>
#include <QWidget>

class QListWidget;
class QPushButton;
class TreeObject;
class ZefChain;
class ZefTreeModel;

class ZefChainWidget : public QWidget {
    Q_OBJECT
public:
    ZefChainWidget(ZefTreeModel *model, QWidget *parent = nullptr);

    // Shows the chain behind index (a tree model index).
    void showChain(const QModelIndex &index);
    // Empties both lists and disables the widget.
    void clear();

    QListWidget *notInChainList() const;
    QListWidget *inChainList() const;

public slots:
    void insertInChain();
    void removeFromChain();

private:
    void move(QListWidget &source, QListWidget &destination);

    ZefTreeModel *m_model;
    QWeakPointer<TreeObject> m_chain;
    QListWidget *m_notInChain;
    QListWidget *m_inChain;
    QPushButton *m_insertButton;
    QPushButton *m_removeButton;
};
