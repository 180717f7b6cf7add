// What a database holds that the definitions do not say: the differences a plan of the whole
// system finds on tables the catalogue says were made from the definitions as they are, the
// tables of gone types and the types recorded in other modules.
#pragma once

#include "chain_definition.h"
#include "schema_plan.h"
#include "type_definition.h"

#include "model/database_comparison.h"

#include <QList>
#include <QStringList>

class DatabaseConnection;
class ExistingSchema;
class SqlDialect;

class SchemaComparison {
public:
    explicit SchemaComparison(DatabaseConnection &connection);

    // Reads the database in one read-only transaction and writes nothing. False, with
    // out.errors filled, when the database cannot be read or the definitions cannot be planned.
    bool compare(const QList<TypeDefinition> &types, const QStringList &modules,
                 const QList<ChainDefinition> &chains, DatabaseComparison &out);

private:
    // The columns of one of the type's tables that the plan's group found different.
    static void addColumns(const ExistingSchema &existing, const SqlDialect &dialect,
                           const TypeDefinition &type, const QString &additionalTable,
                           const QList<FieldDefinition> &fields, const SchemaPlan::Group &group,
                           DatabaseComparison &out);
    static void addTables(const ExistingSchema &existing, const QList<TypeDefinition> &types,
                          const QStringList &modules, DatabaseComparison &out);

    DatabaseConnection &m_connection;
};
