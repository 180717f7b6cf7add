// The single root of the definition tree: module files, then chain files.
#include "zef_files.h"

#include "type_name_index.h"
#include "zef_type.h"

ZefFiles::ZefFiles() : TreeObject(QStringLiteral("zef_editor")) {}

QSharedPointer<ZefFiles> ZefFiles::instance() {
    // Built on the first call; every later call returns the same pointer.
    static const QSharedPointer<ZefFiles> root(new ZefFiles);
    return root;
}

int ZefFiles::kind() const {
    return RootKind;
}

void ZefFiles::resolveLinks() {
    // One index serves every type and holds only module types, first module winning a name clash.
    const TypeNameIndex index(*this);
    for (int m = 0; m < childCount(); ++m) {
        const auto topLevel = child(m);
        for (int t = 0; t < topLevel->childCount(); ++t) {
            const auto node = topLevel->child(t);
            // The children of a chain file are skipped here.
            if (node->kind() == TypeKind)
                node.staticCast<ZefType>()->resolveLinks(index);
        }
    }
}
