// Keeping a loaded definition tree until the process ends.
#pragma once

#include <QSharedPointer>

class TreeObject;

namespace zefctl {

// Holds root, and so every node under it, past the end of main: a command that exits right
// after its work would otherwise spend a large part of its load again freeing the nodes one by
// one, while the system takes the memory back at once. The tree stays reachable, so leak
// checkers do not count it as lost.
void keep_until_exit(const QSharedPointer<TreeObject> &root);

} // namespace zefctl
