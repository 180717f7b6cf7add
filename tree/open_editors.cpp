// Cell editors still open when a command needs their text in the model: a save, a refill.
#include "tree/open_editors.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>

namespace OpenEditors {

void commit(QAbstractItemView &view) {
    // A view edits its current cell; the delegate's own signals take the same road as a focus
    // change, so the view writes the value and forgets the editor (a persistent one stays).
    const QModelIndex index = view.currentIndex();
    QWidget *editor = view.indexWidget(index);
    QAbstractItemDelegate *delegate = view.itemDelegate(index);
    if (!editor || !delegate)
        return;
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void commitAll(QWidget &window) {
    const auto views = window.findChildren<QAbstractItemView *>();
    for (QAbstractItemView *view : views)
        commit(*view);
}

} // namespace OpenEditors
