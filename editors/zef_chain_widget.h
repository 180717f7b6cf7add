// Shows which types belong to the selected link chain and moves names into and out of it.
#pragma once

#include <QModelIndex>
#include <QStringList>
#include <QWeakPointer>
#include <QWidget>

class QListView;
class QPushButton;
class TreeObject;
class ZefChain;
class SortedNameListModel;
class ZefTreeModel;

class ZefChainWidget : public QWidget {
    Q_OBJECT
public:
    ZefChainWidget(ZefTreeModel *model, QWidget *parent = nullptr);

    // Shows the chain behind index (a tree model index).
    void showChain(const QModelIndex &index);
    // Empties both lists and disables the widget.
    void clear();

    QListView *notInChainList() const;
    QListView *inChainList() const;

public slots:
    void insertInChain();
    void removeFromChain();

private:
    void move(QListView &source, SortedNameListModel &from, SortedNameListModel &to);
    const QStringList &sortedTypeNames();
    void slotTypeNamesMayChange(const QModelIndex &, const QModelIndex &,
                                const QVector<int> &roles);

    ZefTreeModel *m_model;
    QWeakPointer<TreeObject> m_chain;
    SortedNameListModel *m_notInChainNames;
    SortedNameListModel *m_inChainNames;
    QListView *m_notInChain;
    QListView *m_inChain;
    // The type names as last read and sorted: reading and sorting 100,000 names on
    // every show would not fit in a frame, and the names rarely change between shows.
    QStringList m_sortedTypeNames;
    bool m_typeNamesStale = true;
    QPushButton *m_insertButton;
    QPushButton *m_removeButton;
};
