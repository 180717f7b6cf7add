// What a database holds that the definitions do not say.
#include "schema_comparison.h"

#include "database_connection.h"
#include "existing_schema.h"
#include "push_transaction.h"
#include "schema_planner.h"
#include "sql_dialect.h"

#include <QHash>
#include <QSet>

#include <algorithm>

// Holds the connection by reference, so the connection must outlive the comparison.
SchemaComparison::SchemaComparison(DatabaseConnection &connection) : m_connection(connection) {}

// Plans a push of the whole system that allows no data loss and keeps no modules, then reads the
// plan back. A type's differences become findings only when its group is marked as drift; any
// other type with differences goes to notCompared.
bool SchemaComparison::compare(const QList<TypeDefinition> &types, const QStringList &modules,
                               const QList<ChainDefinition> &chains, DatabaseComparison &out) {
    const SqlDialect dialect(m_connection);
    out.engine = dialect.mappingEngine();
    PushTransaction transaction(m_connection);
    QString error;
    // On failure only out.engine and this error are set.
    if (!transaction.beginReadOnly(error)) {
        out.errors.append(error);
        return false;
    }
    ExistingSchema existing;
    SchemaPlan plan;
    const bool read = existing.read(m_connection, dialect, QString(), error);
    if (!read)
        out.errors.append(error);
    // The plan of a push of the whole system finds what differs; nothing of it runs.
    const bool planned = read && SchemaPlanner(m_connection, dialect, existing, false, false)
                                     .plan(types, true, modules, chains, plan, out.errors);
    // The transaction served only one consistent read, so it ends here whether or not planning
    // worked; a failed rollback is not reported.
    QString ignored;
    transaction.rollBack(ignored);
    // The planner's errors are already in out.errors, and when the read failed no planning ran.
    if (!planned)
        return false;
    // Planning returned true, so the type names are unique here. The pointers point into types and
    // are used only within this call. Groups of the catalogue, modules, gone types and chains
    // carry no type name and find no entry.
    QHash<QString, const TypeDefinition *> byName;
    for (const TypeDefinition &type : types)
        byName.insert(type.name, &type);
    for (const SchemaPlan::Group &group : plan.groups()) {
        const TypeDefinition *type = byName.value(group.typeName);
        if (!type || group.differences.isEmpty())
            continue;
        // Without drift the recorded digest differs from the definition, so the differences are
        // what a push would change anyway, not changes made by hand; such a type is only named.
        if (!group.drift) {
            out.notCompared.append(type->name);
            continue;
        }
        // The type's own table first, with an empty additional table name, then each additional
        // table.
        addColumns(existing, dialect, *type, QString(), type->fields, group, out);
        for (const TypeDefinition::Table &table : type->tables)
            addColumns(existing, dialect, *type, table.name, table.fields, group, out);
    }
    // Table findings follow all column findings.
    addTables(existing, types, modules, out);
    return true;
}

void SchemaComparison::addColumns(const ExistingSchema &existing, const SqlDialect &dialect,
                                  const TypeDefinition &type, const QString &additionalTable,
                                  const QList<FieldDefinition> &fields,
                                  const SchemaPlan::Group &group, DatabaseComparison &out) {
    const QString table = additionalTable.isEmpty()
                              ? type.name
                              : TypeDefinition::tableName(type.name, additionalTable);
    // Null when the database has no such table; then no finding is made for it.
    const QList<ExistingSchema::Column> *columns = existing.columns(table);
    // The group holds differences for all tables of the type, so only those on this table are
    // taken.
    for (const SchemaPlan::Difference &difference : group.differences) {
        if (difference.table != table || !columns)
            continue;
        DatabaseComparison::Finding finding;
        finding.kind = difference.databaseOnly ? DatabaseComparison::Finding::Kind::AddedColumn
                                               : DatabaseComparison::Finding::Kind::ChangedColumn;
        finding.type = type.name;
        finding.module = existing.moduleOf(type.name);
        finding.definitionModule = type.module;
        finding.table = table;
        finding.additionalTable = additionalTable;
        finding.column = difference.column;
        // For a column that only the database holds, no field matches below, and
        // finding.definition keeps its defaults.
        for (const ExistingSchema::Column &column : *columns) {
            if (column.name != difference.column)
                continue;
            DatabaseComparison::Column &have = finding.database;
            have.sqlType = column.type.sql();
            // When fieldOf cannot map the stored type, the field type stays unset and only the
            // stored length is kept.
            if (!FieldTypeMapping::fieldOf(out.engine, column.type.base, column.type.length,
                                           have.fieldType, have.length))
                have.length = column.type.length;
            have.isNull = !column.notNull;
            have.hasDefault = column.hasDefault;
            have.defaultValue = column.defaultValue;
        }
        for (const FieldDefinition &field : fields) {
            if (field.name != difference.column)
                continue;
            DatabaseComparison::Column &wanted = finding.definition;
            ColumnType made;
            QString error;
            dialect.columnType(field, made, error);
            wanted.sqlType = made.sql();
            wanted.fieldType = field.type;
            wanted.length = field.length;
            wanted.isNull = field.isNull;
            // A default counts as present whenever its text is non-empty.
            wanted.hasDefault = !field.defaultValue.isEmpty();
            wanted.defaultValue = field.defaultValue;
        }
        out.findings.append(finding);
    }
}

void SchemaComparison::addTables(const ExistingSchema &existing, const QList<TypeDefinition> &types,
                                 const QStringList &modules, DatabaseComparison &out) {
    QHash<QString, QString> definedModules;
    for (const TypeDefinition &type : types)
        definedModules.insert(type.name, type.module);
    const QSet<QString> moduleSet(modules.cbegin(), modules.cend());
    using Kind = DatabaseComparison::Finding::Kind;
    QList<DatabaseComparison::Finding> found;
    const auto &recorded = existing.recordedTables();
    for (auto it = recorded.constBegin(); it != recorded.constEnd(); ++it) {
        const QString &typeName = it.value().typeName;
        // Keeps only tables of types no longer defined that the database still holds; a recorded
        // table the database lacks is skipped.
        if (definedModules.contains(typeName) || !existing.columns(it.key()))
            continue;
        DatabaseComparison::Finding finding;
        finding.type = typeName;
        finding.module = existing.moduleOf(typeName);
        // A module the definitions never had: the type came from a module file elsewhere.
        finding.kind = !finding.module.isEmpty() && !moduleSet.contains(finding.module)
                           ? Kind::OtherModule
                           : Kind::GoneType;
        finding.table = it.key();
        // Only additional tables have an owner. The name is cut after the type name and two more
        // characters, so for type Order the part from the eighth character on is kept.
        if (!it.value().owner.isEmpty())
            finding.additionalTable = it.key().mid(typeName.size() + 2);
        found.append(finding);
    }
    // Defined types whose recorded module differs from their definition's; an empty recorded
    // module means the type was never recorded, and it is skipped.
    for (const TypeDefinition &type : types) {
        const QString module = existing.moduleOf(type.name);
        if (module.isEmpty() || module == type.module)
            continue;
        DatabaseComparison::Finding finding;
        finding.kind = Kind::OtherModule;
        finding.type = type.name;
        finding.module = module;
        finding.definitionModule = type.module;
        finding.table = type.name;
        found.append(finding);
    }
    // Sorted by table name, so the findings come out in one order whatever order the catalogue is
    // iterated in.
    std::sort(found.begin(), found.end(),
              [](const DatabaseComparison::Finding &a, const DatabaseComparison::Finding &b) {
                  return a.table < b.table;
              });
    out.findings += found;
}
