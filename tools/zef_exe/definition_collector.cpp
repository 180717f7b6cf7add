// Keeps every type zef.exe has read, and the modules and chains of a whole definition tree.
#include "definition_collector.h"

#include "model/zef_chain.h"

#include <algorithm>

// Gathers the definitions in two passes. take is called for each type that is read; it records the
// type and the first appearance of its module name, and it always accepts. takeSystem then walks
// the top-level files of a loaded tree. It adds any module names not yet seen and, from chain
// files, each chain with its member type names.
bool DefinitionCollector::take(const QString &moduleName, const ZefType &type, QString &) {
    m_types.append(TypeDefinition::fromType(moduleName, type));
    if (!m_modules.contains(moduleName))
        m_modules.append(moduleName);
    return true;
}

void DefinitionCollector::takeSystem(const TreeObject &root) {
    for (int row = 0; row < root.childCount(); ++row) {
        const QSharedPointer<TreeObject> file = root.child(row);
        if (file->kind() == TreeObject::ModuleKind && !m_modules.contains(file->name()))
            m_modules.append(file->name());
        if (file->kind() != TreeObject::ChainFileKind)
            continue;
        for (int chainRow = 0; chainRow < file->childCount(); ++chainRow) {
            const auto chain = file->child(chainRow).staticCast<ZefChain>();
            QStringList members = chain->typeNames().values();
            // Sorting makes the member order independent of the set's iteration order.
            std::sort(members.begin(), members.end());
            m_chains.append({file->name(), chain->name(), members});
        }
    }
}

const QList<TypeDefinition> &DefinitionCollector::types() const {
    return m_types;
}

const QStringList &DefinitionCollector::modules() const {
    return m_modules;
}

const QList<ChainDefinition> &DefinitionCollector::chains() const {
    return m_chains;
}
