// The settings panel: the selected node's properties as labels and values, their edits and help.
#pragma once

#include "editors/delegate.h"
#include "editors/zef_delegate.h"
#include "meta/zef_meta_model.h"

#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QWeakPointer>

#include <utility>
#include <vector>

class QModelIndex;
class QTextEdit;
class QTreeView;
class TreeObject;
class ZefTreeModel;

class ZefSettingsPanel : public QObject {
    Q_OBJECT

public:
    enum Section { InformationSection = 0, AdditionalSection = 1 };

    // Shows its rows in view and its help in help; both stay owned by their Qt parents.
    ZefSettingsPanel(ZefTreeModel *treeModel, QTreeView *view, QTextEdit *help, QObject *parent);

    // The settings model of the last fill; replaced by every fill.
    ZefMetaModel *model() const { return m_model; }
    // Wide enough for the longest label beside the longest usual value, in the view's font.
    int preferredWidth() const;

public slots:
    // Rebuilds the rows for the node behind an index of the tree model.
    void slotFill(const QModelIndex &treeIndex);

signals:
    // After the user was warned about a change of the 'slave' property.
    void signalSlaveChanged(bool slave);

private:
    void slotValueChanged(const QModelIndex &topLeft);
    void slotHelp(const QModelIndex &current);
    void slaveWarning(bool on);
    void replaceModel();
    void refillShownNode();
    // Appends a labelled row under section and sets its value with the kind as role.
    void setRow(int section, int row, const QString &label, const QVariant &value, int kind);
    void fillType(const TreeObject &node);
    void fillTable(const TreeObject &node);
    // Every property's translated label.
    std::vector<std::pair<QString, int>> propertyLabels() const;
    // The property a label stands for; -1 for none.
    int propertyOf(const QString &label) const;
    QString helpOf(const QString &label) const;

    ZefTreeModel *m_treeModel;
    QTreeView *m_view;
    QTextEdit *m_help;
    QPointer<ZefMetaModel> m_model;
    QPointer<ZefDelegate> m_valueDelegate;
    QPointer<Delegate> m_labelDelegate;
    QWeakPointer<TreeObject> m_node;
};
