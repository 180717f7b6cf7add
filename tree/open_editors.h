// Cell editors still open when a command needs their text in the model: a save, a refill.
#pragma once

class QAbstractItemView;
class QWidget;

namespace OpenEditors {

// Hands the view's open cell editor to the model, as leaving the cell would, and closes it.
void commit(QAbstractItemView &view);
// The same for every item view inside window.
void commitAll(QWidget &window);

} // namespace OpenEditors
