// Compares the definitions with what a database holds and plans the statements that bring it in
// line.
#pragma once

#include "catalogue_schema.h"
#include "chain_definition.h"
#include "physical_names.h"
#include "schema_plan.h"
#include "type_definition.h"

#include <QSet>
#include <QStringList>

class DatabaseConnection;
class ExistingSchema;
class SqlDialect;

class SchemaPlanner {
public:
    SchemaPlanner(DatabaseConnection &connection, const SqlDialect &dialect,
                  const ExistingSchema &existing, bool allowDataLoss, bool keepModules);

    // Plans types; with wholeSystem the definitions are all there is, so modules,
    // types and chains missing from them leave the catalogue. False, with errors
    // filled, when a type cannot be written at all.
    bool plan(const QList<TypeDefinition> &types, bool wholeSystem, const QStringList &modules,
              const QList<ChainDefinition> &chains, SchemaPlan &plan, QStringList &errors);

private:
    bool checkNames(const TypeDefinition &type, QStringList &errors) const;
    bool planTable(const QString &typeName, const QString &table, const QString &owner,
                   const QList<FieldDefinition> &fields, SchemaPlan &plan, SchemaPlan::Group &group,
                   QString &error);
    bool planColumns(const QString &table, const QString &owner,
                     const QList<FieldDefinition> &fields, const QStringList &definitions,
                     SchemaPlan &plan, SchemaPlan::Group &group, QString &error);
    void planRebuild(const QString &table, const QStringList &definitions, const QStringList &kept,
                     const QStringList &sources, SchemaPlan::Group &group) const;
    QString createStatement(const QString &table, const QStringList &definitions) const;
    void planEdit(const QString &table, const QStringList &definitions,
                  SchemaPlan::Group &group) const;
    void planCatalogueRows(const TypeDefinition &type, SchemaPlan::Group &group) const;
    void planFieldRows(const QString &typeName, const QString &table,
                       const QList<FieldDefinition> &fields, SchemaPlan::Group &group) const;
    void planDeletedType(const QString &typeName, SchemaPlan::Group &group) const;
    void planLeftTables(const QSet<QString> &typeNames, bool wholeSystem, SchemaPlan &plan);
    void planModules(const QStringList &modules, bool wholeSystem, SchemaPlan &plan) const;
    void planChains(const QList<ChainDefinition> &chains, SchemaPlan &plan) const;

    DatabaseConnection &m_connection;
    const SqlDialect &m_dialect;
    const ExistingSchema &m_existing;
    const bool m_allowDataLoss;
    // A type the catalogue holds stays in its module.
    const bool m_keepModules;
    const CatalogueSchema m_catalogue;
    PhysicalNames m_names;
    QSet<QString> m_wantedTables;
};
