// The workspace's undo stack with the point per file at which the file was last read or written.
#include "tree/history/edit_history.h"

#include "tree/history/detach_step.h"
#include "tree/history/workspace_step.h"

#include "tree/node_path.h"

#include "model/tree_object.h"

#include <algorithm>

namespace {

void collectFiles(const QUndoCommand *command, QSet<const TreeObject *> &files) {
    if (const auto *step = dynamic_cast<const WorkspaceStep *>(command))
        step->collectFiles(files);
    for (int i = 0; i < command->childCount(); ++i)
        collectFiles(command->child(i), files);
}

void collectSetAside(const QUndoCommand *command, QVector<const SetAsideFile *> &files) {
    if (const auto *step = dynamic_cast<const DetachStep *>(command)) {
        if (const SetAsideFile *file = step->fileAside())
            files.append(file);
    }
    for (int i = 0; i < command->childCount(); ++i)
        collectSetAside(command->child(i), files);
}

void collectTakenOut(const QUndoCommand *command, QVector<const DetachedNode *> &nodes) {
    if (const auto *step = dynamic_cast<const DetachStep *>(command)) {
        if (step->kept().node)
            nodes.append(&step->kept());
    }
    for (int i = 0; i < command->childCount(); ++i)
        collectTakenOut(command->child(i), nodes);
}

} // namespace

EditHistory::EditHistory(QObject *parent) : QObject(parent) {
    connect(&m_stack, &QUndoStack::indexChanged, this, [this] {
        if (!m_quiet)
            emit signalReplayed();
    });
}

EditHistory::~EditHistory() {
    m_quiet = true;
    m_stack.clear();
}

QUndoStack *EditHistory::stack() {
    return &m_stack;
}

void EditHistory::push(WorkspaceStep *step) {
    if (m_replaying > 0) {
        delete step;
        return;
    }
    QVector<QWeakPointer<TreeObject>> files;
    takePending(files);
    step->addFiles(files);
    dropRedoBranch();
    m_quiet = true;
    m_stack.push(step);
    m_quiet = false;
}

void EditHistory::beginGroup(const QString &text) {
    if (m_replaying > 0)
        return;
    dropRedoBranch();
    m_stack.beginMacro(text);
}

void EditHistory::dropRedoBranch() {
    // The steps above the current one are about to be dropped: a file written at one of them
    // can no longer be reached by undoing or redoing.
    // The points of files no longer alive go too, once a step rather than once a written file.
    const int index = m_stack.index();
    for (auto it = m_clean.begin(); it != m_clean.end();) {
        if (it->file.isNull()) {
            it = m_clean.erase(it);
            continue;
        }
        if (it->index > index)
            it->index = unreachable;
        ++it;
    }
}

void EditHistory::endGroup() {
    if (m_replaying > 0)
        return;
    m_quiet = true;
    m_stack.endMacro();
    m_quiet = false;
}

void EditHistory::replay(WorkspaceStep &step, const std::function<void()> &change) {
    // Marks made outside any step cannot be followed: their files stay marked until written.
    QVector<QWeakPointer<TreeObject>> outside;
    takePending(outside);
    for (const auto &file : qAsConst(outside)) {
        if (const auto node = file.toStrongRef())
            setCleanIndex(*node, unreachable);
    }
    ++m_replaying;
    change();
    --m_replaying;
    QVector<QWeakPointer<TreeObject>> files;
    takePending(files);
    step.addFiles(files);
}

void EditHistory::touch(const TreeObject &file) {
    for (const auto &known : qAsConst(m_pending)) {
        if (known.toStrongRef().data() == &file)
            return;
    }
    m_pending.append(const_cast<TreeObject &>(file).sharedFromThis());
}

void EditHistory::markClean(const TreeObject &file) {
    setCleanIndex(file, m_stack.index());
    // Its marks are written: they no longer stand for edits outside the steps.
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                   [&file](const QWeakPointer<TreeObject> &known) {
                                       return known.toStrongRef().data() == &file;
                                   }),
                    m_pending.end());
}

QVector<const SetAsideFile *> EditHistory::filesSetAside() const {
    QVector<const SetAsideFile *> files;
    for (int i = 0; i < m_stack.count(); ++i)
        collectSetAside(m_stack.command(i), files);
    return files;
}

QVector<DetachedNode> EditHistory::takenOut() const {
    QVector<const DetachedNode *> kept;
    for (int i = 0; i < m_stack.index(); ++i)
        collectTakenOut(m_stack.command(i), kept);
    QVector<DetachedNode> nodes;
    nodes.reserve(kept.size());
    for (const DetachedNode *detached : qAsConst(kept))
        nodes.append(*detached);
    return nodes;
}

void EditHistory::clear(const TreeObject &root) {
    m_quiet = true;
    m_stack.clear();
    m_quiet = false;
    m_pending.clear();
    m_clean.clear();
    for (int row = 0; row < root.childCount(); ++row) {
        const auto file = root.child(row);
        setCleanIndex(*file, file->isChanged() ? unreachable : 0);
    }
}

QVector<TreeObject *> EditHistory::filesBackAtCleanPoint(const TreeObject &root) {
    QVector<TreeObject *> files;
    const int index = m_stack.index();
    // Most files share their clean point (the load): the steps in between are read once a point.
    QHash<int, QSet<const TreeObject *>> touchedSince;
    for (int row = 0; row < root.childCount(); ++row) {
        TreeObject *file = root.child(row).data();
        const int clean = cleanIndex(*file);
        if (clean == unreachable || !file->isChanged())
            continue;
        auto touched = touchedSince.find(clean);
        if (touched == touchedSince.end())
            touched = touchedSince.insert(
                clean, touchedBetween(std::min(clean, index), std::max(clean, index)));
        if (!touched->contains(file))
            files.append(file);
    }
    return files;
}

int EditHistory::cleanIndex(const TreeObject &file) const {
    const auto found = m_clean.constFind(&file);
    if (found == m_clean.constEnd() || found->file.toStrongRef().data() != &file)
        return unreachable;
    return found->index;
}

void EditHistory::setCleanIndex(const TreeObject &file, int index) {
    // A point left by a node at a reused address is replaced here; cleanIndex never reads it.
    m_clean.insert(&file, {const_cast<TreeObject &>(file).sharedFromThis(), index});
}

QSet<const TreeObject *> EditHistory::touchedBetween(int from, int to) const {
    QSet<const TreeObject *> files;
    for (int i = from; i < to; ++i)
        collectFiles(m_stack.command(i), files);
    return files;
}

void EditHistory::takePending(QVector<QWeakPointer<TreeObject>> &files) {
    files.swap(m_pending);
    m_pending.clear();
}
