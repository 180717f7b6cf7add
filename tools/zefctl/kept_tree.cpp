// Keeping a loaded definition tree until the process ends.
#include "kept_tree.h"

#include "model/tree_object.h"

namespace zefctl {

void keep_until_exit(const QSharedPointer<TreeObject> &root) {
    // Never destroyed: no static destructor frees the tree at exit.
    static auto *const kept = new QSharedPointer<TreeObject>();
    *kept = root;
}

} // namespace zefctl
