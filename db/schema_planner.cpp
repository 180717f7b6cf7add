// Compares the definitions with what a database holds and plans the statements that bring it in
// line.
#include "schema_planner.h"

#include "database_connection.h"
#include "existing_schema.h"
#include "sql_dialect.h"

#include "model/name_rules.h"

#include <QCoreApplication>
#include <QHash>
#include <QSqlQuery>

#include <algorithm>

namespace {

const QString keyColumn = QStringLiteral("zef_id");
const QString ownerColumn = QStringLiteral("zef_owner_id");

QString translated(const char *text) {
    return QCoreApplication::translate("SchemaPlanner", text);
}

QVariant flag(bool value) {
    return int(value);
}

} // namespace

SchemaPlanner::SchemaPlanner(DatabaseConnection &connection, const SqlDialect &dialect,
                             const ExistingSchema &existing, bool allowDataLoss)
    : m_connection(connection), m_dialect(dialect), m_existing(existing),
      m_allowDataLoss(allowDataLoss), m_catalogue(connection) {}

bool SchemaPlanner::plan(const QList<TypeDefinition> &types, bool wholeSystem,
                         const QStringList &modules, const QList<ChainDefinition> &chains,
                         SchemaPlan &plan, QStringList &errors) {
    if (!m_existing.hasCatalogue()) {
        SchemaPlan::Group &group = plan.addGroup(QString());
        for (const QString &statement : m_catalogue.createStatements())
            group.steps.append({statement, {}, true});
        group.steps.append({m_catalogue.insert(CatalogueSchema::SchemaVersion),
                            {CatalogueSchema::currentVersion},
                            true});
    }
    planModules(modules, wholeSystem, plan);
    QHash<QString, QString> seen;
    QSet<QString> typeNames;
    for (const TypeDefinition &type : types) {
        if (seen.contains(type.name)) {
            errors.append(translated("type %1 is defined in %2 and again in %3")
                              .arg(type.name, seen.value(type.name), type.module));
            continue;
        }
        seen.insert(type.name, type.module);
        typeNames.insert(type.name);
        if (!checkNames(type, errors))
            continue;
        SchemaPlan::Group &group = plan.addGroup(type.name);
        QString error;
        bool planned = planTable(type.name, type.name, QString(), type.fields, plan, group, error);
        for (const TypeDefinition::Table &table : type.tables) {
            planned =
                planned && planTable(type.name, TypeDefinition::tableName(type.name, table.name),
                                     type.name, table.fields, plan, group, error);
        }
        if (!planned) {
            errors.append(translated("type %1: %2").arg(type.name, error));
            continue;
        }
        if (m_existing.digest(type.name) != type.digest())
            planCatalogueRows(type, group);
    }
    if (wholeSystem) {
        for (const QString &name : m_existing.typeNames()) {
            if (!typeNames.contains(name))
                planDeletedType(name, plan.addGroup(QString()));
        }
        planChains(chains, plan);
    }
    planLeftTables(typeNames, wholeSystem, plan);
    return errors.isEmpty();
}

bool SchemaPlanner::checkNames(const TypeDefinition &type, QStringList &errors) const {
    QStringList names{type.name};
    for (const FieldDefinition &field : type.fields)
        names.append(field.name);
    for (const TypeDefinition::Table &table : type.tables) {
        names.append(table.name);
        names.append(TypeDefinition::tableName(type.name, table.name));
        for (const FieldDefinition &field : table.fields)
            names.append(field.name);
    }
    bool ok = true;
    for (const QString &name : names) {
        // Names reach SQL only as quoted identifiers, and only names the editor itself accepts.
        if (name.isEmpty() || !NameRules::isValidTypeName(name) ||
            CatalogueSchema::isReserved(name) || !m_dialect.fitsIdentifier(name)) {
            errors.append(translated("type %1: \"%2\" cannot be a table or column name")
                              .arg(type.name, name));
            ok = false;
        }
    }
    return ok;
}

bool SchemaPlanner::planTable(const QString &typeName, const QString &table, const QString &owner,
                              const QList<FieldDefinition> &fields, SchemaPlan &plan,
                              SchemaPlan::Group &group, QString &error) {
    m_wantedTables.insert(table);
    QStringList definitions{m_dialect.keyColumnDefinition()};
    if (!owner.isEmpty())
        definitions.append(m_dialect.ownerColumnDefinition(owner));
    for (const FieldDefinition &field : fields) {
        QString definition;
        if (!m_dialect.columnDefinition(field, definition, error))
            return false;
        definitions.append(definition);
    }
    if (!m_existing.recordedTables().contains(table))
        group.steps.append(
            {m_catalogue.insert(CatalogueSchema::PhysicalTables), {table, typeName, owner}, true});
    if (m_existing.columns(table))
        return planColumns(table, owner, fields, definitions, plan, group, error);
    group.steps.append({QStringLiteral("CREATE TABLE ") + m_connection.quoted(table) +
                            QStringLiteral(" (") + definitions.join(QStringLiteral(", ")) +
                            QLatin1Char(')'),
                        {}});
    return true;
}

bool SchemaPlanner::planColumns(const QString &table, const QString &owner,
                                const QList<FieldDefinition> &fields,
                                const QStringList &definitions, SchemaPlan &plan,
                                SchemaPlan::Group &group, QString &error) {
    QHash<QString, ExistingSchema::Column> existing;
    for (const ExistingSchema::Column &column : *m_existing.columns(table))
        existing.insert(column.name, column);
    const QString alter = QStringLiteral("ALTER TABLE ") + m_connection.quoted(table);
    QStringList kept{keyColumn};
    if (!owner.isEmpty())
        kept.append(ownerColumn);
    const int firstField = kept.size();
    QList<PlanStep> alterations;
    bool rebuild = false;
    for (int i = 0; i < fields.size(); ++i) {
        const FieldDefinition &field = fields.at(i);
        const QString column = m_connection.quoted(field.name);
        const QString definition = definitions.at(firstField + i);
        const auto found = existing.constFind(field.name);
        if (found == existing.constEnd()) {
            // SQLite adds a NOT NULL column only with a default to fill the rows it has.
            if (!m_dialect.altersColumnsInPlace() && !field.isNull && field.defaultValue.isEmpty())
                rebuild = true;
            alterations.append({alter + QStringLiteral(" ADD COLUMN ") + definition, {}});
            continue;
        }
        kept.append(field.name);
        ColumnType wanted;
        m_dialect.columnType(field, wanted, error);
        const ExistingSchema::Column &have = found.value();
        if (have.type != wanted) {
            if (!have.type.fitsInto(wanted) && holds(table, field.name, "IS NOT NULL"))
                risk(translated("change column %1 of table %2 from %3 to %4")
                         .arg(field.name, table, have.type.sql(), wanted.sql()),
                     plan);
            rebuild = rebuild || !m_dialect.altersColumnsInPlace();
            alterations.append({alter + QStringLiteral(" ALTER COLUMN ") + column +
                                    QStringLiteral(" TYPE ") + wanted.sql() +
                                    QStringLiteral(" USING ") + column + QStringLiteral("::") +
                                    wanted.sql(),
                                {}});
        }
        if (have.notNull != !field.isNull) {
            if (!field.isNull && holds(table, field.name, "IS NULL"))
                risk(translated("make column %1 of table %2 NOT NULL").arg(field.name, table),
                     plan);
            rebuild = rebuild || !m_dialect.altersColumnsInPlace();
            alterations.append({alter + QStringLiteral(" ALTER COLUMN ") + column +
                                    (field.isNull ? QStringLiteral(" DROP NOT NULL")
                                                  : QStringLiteral(" SET NOT NULL")),
                                {}});
        }
        existing.remove(field.name);
    }
    existing.remove(keyColumn);
    existing.remove(ownerColumn);
    QStringList dropped = existing.keys();
    std::sort(dropped.begin(), dropped.end());
    for (const QString &name : dropped) {
        if (holds(table, name, "IS NOT NULL"))
            risk(translated("drop column %1 of table %2").arg(name, table), plan);
        rebuild = rebuild || !m_dialect.altersColumnsInPlace();
        alterations.append(
            {alter + QStringLiteral(" DROP COLUMN ") + m_connection.quoted(name), {}});
    }
    if (rebuild)
        planRebuild(table, definitions, kept, group);
    else
        group.steps.append(alterations);
    return true;
}

void SchemaPlanner::planRebuild(const QString &table, const QStringList &definitions,
                                const QStringList &kept, SchemaPlan::Group &group) const {
    // SQLite alters little in place: copy the rows into a table of the new shape instead.
    const QString rebuilt = m_connection.quoted(table + QStringLiteral("__zef_rebuild"));
    QStringList columns;
    for (const QString &name : kept)
        columns.append(m_connection.quoted(name));
    const QString columnList = columns.join(QStringLiteral(", "));
    group.steps.append({QStringLiteral("CREATE TABLE ") + rebuilt + QStringLiteral(" (") +
                            definitions.join(QStringLiteral(", ")) + QLatin1Char(')'),
                        {}});
    group.steps.append({QStringLiteral("INSERT INTO ") + rebuilt + QStringLiteral(" (") +
                            columnList + QStringLiteral(") SELECT ") + columnList +
                            QStringLiteral(" FROM ") + m_connection.quoted(table),
                        {}});
    group.steps.append({QStringLiteral("DROP TABLE ") + m_connection.quoted(table), {}});
    group.steps.append({QStringLiteral("ALTER TABLE ") + rebuilt + QStringLiteral(" RENAME TO ") +
                            m_connection.quoted(table),
                        {}});
}

void SchemaPlanner::planCatalogueRows(const TypeDefinition &type, SchemaPlan::Group &group) const {
    if (!m_existing.digest(type.name).isEmpty())
        planDeletedType(type.name, group);
    const ZefType::Properties &p = type.properties;
    group.steps.append({m_catalogue.insert(CatalogueSchema::Types),
                        {type.name, type.module, p.description, p.picture, p.prototypes,
                         flag(p.replicable), p.maxCountElements, p.maxCountChildren, p.platformType,
                         flag(p.state), p.statesMode, flag(p.slave), flag(p.disabled),
                         p.sortPriority, type.meta, QString::fromLatin1(type.digest())},
                        true});
    planFieldRows(type.name, QString(), type.fields, group);
    const QString links = m_catalogue.insert(CatalogueSchema::Links);
    for (int i = 0; i < type.links.size(); ++i) {
        const TypeDefinition::Link &link = type.links.at(i);
        group.steps.append({links, {type.name, i, link.target, link.parent, link.count}, true});
    }
    const QString tables = m_catalogue.insert(CatalogueSchema::AdditionalTables);
    for (int i = 0; i < type.tables.size(); ++i) {
        const TypeDefinition::Table &table = type.tables.at(i);
        group.steps.append({tables,
                            {type.name, i, table.name, table.description, flag(table.continuous),
                             TypeDefinition::tableName(type.name, table.name)},
                            true});
        planFieldRows(type.name, table.name, table.fields, group);
    }
}

void SchemaPlanner::planFieldRows(const QString &typeName, const QString &table,
                                  const QList<FieldDefinition> &fields,
                                  SchemaPlan::Group &group) const {
    const QString insert = m_catalogue.insert(CatalogueSchema::Fields);
    for (int i = 0; i < fields.size(); ++i) {
        const FieldDefinition &field = fields.at(i);
        group.steps.append({insert,
                            {typeName, table, i, field.name, field.type, field.length,
                             field.description, flag(field.isNull), field.defaultValue},
                            true});
    }
}

void SchemaPlanner::planDeletedType(const QString &typeName, SchemaPlan::Group &group) const {
    const QString byType = QStringLiteral("type_name");
    group.steps.append({m_catalogue.deleteWhere(CatalogueSchema::Types, QStringLiteral("name")),
                        {typeName},
                        true});
    for (CatalogueSchema::Table table :
         {CatalogueSchema::Fields, CatalogueSchema::Links, CatalogueSchema::AdditionalTables})
        group.steps.append({m_catalogue.deleteWhere(table, byType), {typeName}, true});
}

void SchemaPlanner::planLeftTables(const QSet<QString> &typeNames, bool wholeSystem,
                                   SchemaPlan &plan) {
    QStringList left;
    const auto &recorded = m_existing.recordedTables();
    for (auto it = recorded.constBegin(); it != recorded.constEnd(); ++it) {
        if (!m_wantedTables.contains(it.key()) &&
            (wholeSystem || typeNames.contains(it.value().typeName)))
            left.append(it.key());
    }
    // Additional tables first, before the type tables their keys point to.
    std::sort(left.begin(), left.end(), [&recorded](const QString &a, const QString &b) {
        const bool aOwned = !recorded.value(a).owner.isEmpty();
        const bool bOwned = !recorded.value(b).owner.isEmpty();
        return aOwned != bOwned ? aOwned : a < b;
    });
    for (const QString &table : left) {
        SchemaPlan::Group &group = plan.addGroup(QString());
        const bool exists = m_existing.columns(table) != nullptr;
        if (exists && !m_allowDataLoss) {
            plan.notice(translated("[!] table %1 of type %2 is no longer defined: left in place")
                            .arg(table, recorded.value(table).typeName));
            continue;
        }
        if (exists) {
            plan.notice(translated("[!] table %1 of type %2 is no longer defined: dropped")
                            .arg(table, recorded.value(table).typeName));
            group.steps.append({QStringLiteral("DROP TABLE ") + m_connection.quoted(table), {}});
        }
        group.steps.append(
            {m_catalogue.deleteWhere(CatalogueSchema::PhysicalTables, QStringLiteral("name")),
             {table},
             true});
    }
}

void SchemaPlanner::planModules(const QStringList &modules, bool wholeSystem,
                                SchemaPlan &plan) const {
    SchemaPlan::Group &group = plan.addGroup(QString());
    const QSet<QString> wanted(modules.cbegin(), modules.cend());
    for (const QString &module : modules) {
        if (!m_existing.modules().contains(module))
            group.steps.append({m_catalogue.insert(CatalogueSchema::Modules), {module}, true});
    }
    if (!wholeSystem)
        return;
    QStringList gone;
    for (const QString &module : m_existing.modules()) {
        if (!wanted.contains(module))
            gone.append(module);
    }
    std::sort(gone.begin(), gone.end());
    for (const QString &module : gone)
        group.steps.append(
            {m_catalogue.deleteWhere(CatalogueSchema::Modules, QStringLiteral("name")),
             {module},
             true});
}

void SchemaPlanner::planChains(const QList<ChainDefinition> &chains, SchemaPlan &plan) const {
    QStringList rows;
    for (const ChainDefinition &chain : chains) {
        rows.append(ExistingSchema::chainRow(chain.file, chain.name));
        for (const QString &member : chain.members)
            rows.append(ExistingSchema::chainRow(chain.file, chain.name, member));
    }
    rows.sort();
    if (rows == m_existing.chainRows())
        return;
    SchemaPlan::Group &group = plan.addGroup(QString());
    group.steps.append({m_catalogue.deleteAll(CatalogueSchema::Chains), {}, true});
    group.steps.append({m_catalogue.deleteAll(CatalogueSchema::ChainMembers), {}, true});
    for (const ChainDefinition &chain : chains) {
        group.steps.append(
            {m_catalogue.insert(CatalogueSchema::Chains), {chain.file, chain.name}, true});
        for (const QString &member : chain.members)
            group.steps.append({m_catalogue.insert(CatalogueSchema::ChainMembers),
                                {chain.file, chain.name, member},
                                true});
    }
}

void SchemaPlanner::risk(const QString &what, SchemaPlan &plan) const {
    if (m_allowDataLoss)
        plan.notice(translated("[!] %1: applied, stored data may be lost").arg(what));
    else
        plan.refuse(translated("[!] %1 not applied: would lose data").arg(what));
}

bool SchemaPlanner::holds(const QString &table, const QString &column,
                          const char *condition) const {
    QSqlQuery query(m_connection.database());
    const bool read =
        query.exec(QStringLiteral("SELECT 1 FROM ") + m_connection.quoted(table) +
                   QStringLiteral(" WHERE ") + m_connection.quoted(column) + QLatin1Char(' ') +
                   QLatin1String(condition) + QStringLiteral(" LIMIT 1"));
    // A column that cannot be read is taken to hold data.
    return !read || query.next();
}
