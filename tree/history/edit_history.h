// The workspace's undo stack with the point per file at which the file was last read or written,
// so that change marks follow the steps taken back and done again.
#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QUndoStack>
#include <QVector>
#include <QWeakPointer>

#include <functional>

struct DetachedNode;
class SetAsideFile;
class TreeObject;
class WorkspaceStep;

class EditHistory : public QObject {
    Q_OBJECT
public:
    explicit EditHistory(QObject *parent = nullptr);
    // Forgets the steps without telling anyone: the owner is going too.
    ~EditHistory() override;

    QUndoStack *stack();
    // Puts a step that is already done on the stack; the files marked since the last step are
    // its files. Ignored while a step is taken back or done again.
    void push(WorkspaceStep *step);
    // Groups the steps pushed until endGroup into one step named text.
    void beginGroup(const QString &text);
    void endGroup();
    // Runs a step's change, recording the files it marks.
    void replay(WorkspaceStep &step, const std::function<void()> &change);

    // Notes that a node of the file (a top-level node) was marked changed.
    void touch(const TreeObject &file);
    // The file is as it is on disk at the current step.
    void markClean(const TreeObject &file);
    // Forgets every step; the files not marked changed stay clean.
    void clear(const TreeObject &root);
    // The top-level nodes of root that are back at the step where their file was last read or
    // written, with no step in between that touched them.
    QVector<TreeObject *> filesBackAtCleanPoint(const TreeObject &root);
    // The definition files that steps, done or taken back, keep set aside: files the editor
    // took off the disk in this session.
    QVector<const SetAsideFile *> filesSetAside() const;
    // The nodes that the steps done and not taken back took out, oldest first.
    QVector<DetachedNode> takenOut() const;

signals:
    // Steps were taken back or done again; a push or a clear is no replay.
    void signalReplayed();

private:
    struct CleanPoint {
        QWeakPointer<TreeObject> file;
        int index = -1;
    };
    // Where a file is never clean again before it is written.
    static constexpr int unreachable = -1;

    int cleanIndex(const TreeObject &file) const;
    void setCleanIndex(const TreeObject &file, int index);
    // The files marked by the steps from index from up to, not with, index to.
    QSet<const TreeObject *> touchedBetween(int from, int to) const;
    void takePending(QVector<QWeakPointer<TreeObject>> &files);
    void dropRedoBranch();

    QUndoStack m_stack;
    QHash<const TreeObject *, CleanPoint> m_clean;
    QVector<QWeakPointer<TreeObject>> m_pending;
    int m_replaying = 0;
    // Set while the stack moves by a push, a group's end or a clear.
    bool m_quiet = false;
};
