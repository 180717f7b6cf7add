// One step of the workspace's undo stack.
#include "tree/history/workspace_step.h"

#include "tree/history/edit_history.h"
#include "tree/zef_tree_model.h"

#include "model/tree_object.h"

WorkspaceStep::WorkspaceStep(ZefTreeModel &model, const QString &text)
    : QUndoCommand(text), m_model(model) {}

void WorkspaceStep::redo() {
    // QUndoStack::push calls redo at once, but the step's change has already been made by then, so
    // this first call only records the push.
    if (!m_pushed) {
        m_pushed = true;
        return;
    }
    // Later redos, like every undo, go through the history's replay with this step, which runs the
    // subclass's step inside it.
    m_model.history().replay(*this, [this] { redoStep(); });
}

void WorkspaceStep::undo() {
    m_model.history().replay(*this, [this] { undoStep(); });
}

bool WorkspaceStep::touches(const TreeObject &file) const {
    // A file matches by node identity; an expired weak pointer gives null and never matches.
    return std::any_of(m_files.cbegin(), m_files.cend(), [&file](const auto &known) {
        return known.toStrongRef().data() == &file;
    });
}

void WorkspaceStep::addFiles(const QVector<QWeakPointer<TreeObject>> &files) {
    for (const auto &file : files) {
        // Files already gone and files already listed are skipped, so adding [A, A, B] to [B]
        // leaves [B, A].
        if (const auto node = file.toStrongRef(); node && !touches(*node))
            m_files.append(file);
    }
}

void WorkspaceStep::collectFiles(QSet<const TreeObject *> &files) const {
    // Expired files are skipped, so the set only gets nodes that still exist.
    for (const auto &file : m_files) {
        if (const auto node = file.toStrongRef())
            files.insert(node.data());
    }
}

QString WorkspaceStep::nodeText(int kind, const QString &name) {
    QString word;
    switch (kind) {
    case TreeObject::ModuleKind:
        word = tr("module");
        break;
    case TreeObject::TypeKind:
        word = tr("type");
        break;
    case TreeObject::TableKind:
        word = tr("table");
        break;
    case TreeObject::ChainFileKind:
        word = tr("chain file");
        break;
    case TreeObject::ChainKind:
        word = tr("link chain");
        break;
    default:
        // An unknown kind gives the bare name, with no word before it.
        return name;
    }
    // TypeKind with "truck", for example, gives "type truck".
    return word % QLatin1Char(' ') % name;
}

ZefTreeModel &WorkspaceStep::model() const {
    return m_model;
}
