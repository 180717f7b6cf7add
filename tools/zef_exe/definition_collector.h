// Keeps every type zef.exe has read, and the modules and chains of a whole definition tree.
#pragma once

#include "type_sink.h"

#include "db/chain_definition.h"
#include "db/type_definition.h"

#include <QList>
#include <QStringList>

class TreeObject;

class DefinitionCollector : public TypeSink {
public:
    bool take(const QString &moduleName, const ZefType &type, QString &error) override;
    // The module names and chains under root, in the tree's order.
    void takeSystem(const TreeObject &root);

    const QList<TypeDefinition> &types() const;
    const QStringList &modules() const;
    const QList<ChainDefinition> &chains() const;

private:
    QList<TypeDefinition> m_types;
    QStringList m_modules;
    QList<ChainDefinition> m_chains;
};
