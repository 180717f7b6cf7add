// One step of the workspace's undo stack: a change it can take back and do again.
#pragma once

#include <QCoreApplication>
#include <QSet>
#include <QUndoCommand>
#include <QVector>
#include <QWeakPointer>

class TreeObject;
class ZefTreeModel;

class WorkspaceStep : public QUndoCommand {
    Q_DECLARE_TR_FUNCTIONS(WorkspaceStep)
public:
    WorkspaceStep(ZefTreeModel &model, const QString &text);

    // The first redo is the push of a step already done: it changes nothing.
    void redo() final;
    void undo() final;

    void addFiles(const QVector<QWeakPointer<TreeObject>> &files);
    // Adds the files whose nodes taking the step back or doing it marks.
    void collectFiles(QSet<const TreeObject *> &files) const;
    // "type truck", "module module_a.zef": how step texts name a node.
    static QString nodeText(int kind, const QString &name);

protected:
    virtual void undoStep() = 0;
    virtual void redoStep() = 0;
    ZefTreeModel &model() const;

private:
    bool touches(const TreeObject &file) const;

    ZefTreeModel &m_model;
    bool m_pushed = false;
    QVector<QWeakPointer<TreeObject>> m_files;
};
