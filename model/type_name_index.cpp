// Types of a definition tree by name; the first type in module order, then type order, wins.
#include "type_name_index.h"

#include "tree_object.h"

// Indexes every type of every module under root.
TypeNameIndex::TypeNameIndex(const TreeObject &root) {
    fill(root, nullptr);
}

TypeNameIndex::TypeNameIndex(const TreeObject &root, const QSet<QString> &names) {
    fill(root, &names);
}

// Only direct module children of root are walked, and only their direct type children. A null
// names lets every name through. The contains check keeps the first hit, so if modules A and B
// both hold type X, find("X") returns A's.
void TypeNameIndex::fill(const TreeObject &root, const QSet<QString> *names) {
    for (int m = 0; m < root.childCount(); ++m) {
        const auto module = root.child(m);
        if (module->kind() != TreeObject::ModuleKind)
            continue;
        for (int t = 0; t < module->childCount(); ++t) {
            const auto type = module->child(t);
            if (type->kind() != TreeObject::TypeKind)
                continue;
            const QString typeName = type->name();
            if ((!names || names->contains(typeName)) && !m_types.contains(typeName))
                m_types.insert(typeName, type);
        }
    }
}

void TypeNameIndex::add(const QSharedPointer<TreeObject> &type) {
    const QString typeName = type->name();
    // An added type never replaces an entry already present, even one whose type has since been
    // destroyed.
    if (!m_types.contains(typeName))
        m_types.insert(typeName, type);
}

QSharedPointer<TreeObject> TypeNameIndex::find(const QString &name) const {
    // Entries are weak, so a type destroyed after indexing gives null, as does a name never
    // indexed.
    return m_types.value(name).toStrongRef();
}
