// The right-hand tabs of a type or table: its fields, its links and its metadata.
#pragma once

#include <QMetaObject>
#include <QModelIndex>
#include <QPoint>
#include <QPointer>
#include <QTabWidget>
#include <QWeakPointer>

#include <boost/json/value.hpp>

class QAbstractItemModel;
class QTableView;
class TableEditRecorder;
class TreeObject;
class ZefMetaEditorWidget;
class ZefTreeModel;
class collinkTableModel;
class comboBoxDelegate;

class ZefTabWidget : public QTabWidget {
    Q_OBJECT
public:
    enum Tab { FieldsTab = 0, LinksTab = 1, MetaTab = 2 };

    explicit ZefTabWidget(ZefTreeModel *model, QWidget *parent = nullptr);
    ~ZefTabWidget() override;

    QTableView *fieldsView() const;
    QTableView *linksView() const;
    ZefMetaEditorWidget *metaEditor() const;

    // The shared choice lists of the Type column of the fields table and of the Parent column
    // of the links table.
    static comboBoxDelegate *fieldTypeDelegate();
    static comboBoxDelegate *ordinaryParentDelegate();
    static comboBoxDelegate *slaveParentDelegate();

signals:
    void signalTableDataChanged();

public slots:
    void setTabs(QModelIndex index);
    void slotCustomMenuRequested(QPoint pos);
    void slotRemoveRecord();
    void slotSort(int section);
    // The Parent column offers the choices of a slave type or of an ordinary one.
    void setSlaveParentChoices(bool slave);

protected:
    // Fits the columns of a table view to its new width.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTableView *createTableView();
    static void fitColumns(QTableView &view);
    void showFields(collinkTableModel *model);
    void showLinks(collinkTableModel *model, bool slave);
    void watch(QMetaObject::Connection &connection, collinkTableModel *model);
    QTableView *currentTableView() const;
    void markShownNode();
    // The metadata of the node on show as it would be written.
    boost::json::value metaToWrite() const;
    void recordMetaApply();

    ZefTreeModel *m_model;
    QTableView *m_fieldsView;
    QTableView *m_linksView;
    ZefMetaEditorWidget *m_metaEditor;
    comboBoxDelegate *m_linkTargetDelegate;
    // The node's own models; the fields view may show them through a sorting proxy.
    QPointer<collinkTableModel> m_fieldsModel;
    QPointer<collinkTableModel> m_linksModel;
    QMetaObject::Connection m_fieldsConnection;
    QMetaObject::Connection m_linksConnection;
    TableEditRecorder *m_recorder;
    QWeakPointer<TreeObject> m_node;
    // The metadata an "Apply" under way replaces.
    boost::json::value m_metaBefore;
};
