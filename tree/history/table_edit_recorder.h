// Puts every edit of the fields and links tables of the node on show on the undo stack.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QSharedPointer>
#include <QVector>
#include <QWeakPointer>

class TreeObject;
class ZefTreeModel;
class collinkTableModel;

class TableEditRecorder : public QObject {
    Q_OBJECT
public:
    explicit TableEditRecorder(ZefTreeModel &model, QObject *parent = nullptr);
    ~TableEditRecorder() override;

    // Records the edits of node's tables from now on, and no longer those of the node before.
    void watch(const QSharedPointer<TreeObject> &node);

private:
    void watchTable(collinkTableModel *table);
    void stop();

    ZefTreeModel &m_model;
    QWeakPointer<TreeObject> m_node;
    QVector<QMetaObject::Connection> m_connections;
};
