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

// The key column every table gets and the owner column additional tables get. Neither belongs to
// the fields, so neither is ever planned for dropping.
const QString keyColumn = QStringLiteral("zef_id");
const QString ownerColumn = QStringLiteral("zef_owner_id");

QString translated(const char *text) {
    return QCoreApplication::translate("SchemaPlanner", text);
}

// Catalogue rows store booleans as integers: true becomes 1, false becomes 0.
QVariant flag(bool value) {
    return int(value);
}

} // namespace

// allowDataLoss decides whether tables of undefined types are dropped or left in place.
// keepModules turns a type recorded under another module into an error.
SchemaPlanner::SchemaPlanner(DatabaseConnection &connection, const SqlDialect &dialect,
                             const ExistingSchema &existing, bool allowDataLoss, bool keepModules)
    : m_connection(connection), m_dialect(dialect), m_existing(existing),
      m_allowDataLoss(allowDataLoss), m_keepModules(keepModules), m_catalogue(connection),
      m_names(dialect, existing) {}

// Groups come out in a fixed order: catalogue creation when it is missing, then module rows, then
// one group per accepted type. With wholeSystem the catalogue rows of gone types and the chains
// follow, and the tables no type wants come last. Returns true only when errors is empty, which
// includes errors it held before the call.
bool SchemaPlanner::plan(const QList<TypeDefinition> &types, bool wholeSystem,
                         const QStringList &modules, const QList<ChainDefinition> &chains,
                         SchemaPlan &plan, QStringList &errors) {
    // A database without the catalogue first gets its tables and the current schema version row,
    // all marked CreateCatalogue.
    if (!m_existing.hasCatalogue()) {
        SchemaPlan::Group &group = plan.addGroup(QString());
        for (const QString &statement : m_catalogue.createStatements())
            group.steps.append(PlanStep::row(statement));
        group.steps.append(PlanStep::row(m_catalogue.insert(CatalogueSchema::SchemaVersion),
                                         {CatalogueSchema::currentVersion}));
        for (PlanStep &step : group.steps)
            step.kind = PlanDocument::Kind::CreateCatalogue;
    }
    planModules(modules, wholeSystem, plan);
    // seen maps each name to the module that defined it first. A later duplicate is reported with
    // both modules and skipped, so the first definition is still planned while the call returns
    // false.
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
        const QString recordedModule = m_existing.moduleOf(type.name);
        // Applies only with keepModules; a type never recorded has an empty module and passes.
        if (m_keepModules && !recordedModule.isEmpty() && recordedModule != type.module) {
            errors.append(translated("type %1 belongs to %2 in the database; a module file from "
                                     "outside the definition directory does not move it")
                              .arg(type.name, recordedModule));
            continue;
        }
        // claim runs only when every name passed checkNames; a type that fails either check gets
        // no group.
        if (!checkNames(type, errors) || !m_names.claim(type, errors))
            continue;
        SchemaPlan::Group &group = plan.addGroup(type.name);
        QString error;
        // The type's own table has no owner, and each additional table is owned by the type. Once
        // one table fails, the && skips the rest, so error holds the first failure.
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
        // A digest that differs from the recorded one means the definitions changed. The catalogue
        // rows are rewritten, and the differences count as planned work, not drift.
        if (m_existing.digest(type.name) != type.digest()) {
            planCatalogueRows(type, group);
            continue;
        }
        // The catalogue says the tables were made from these definitions: what differs was
        // changed by hand.
        group.drift = true;
        // Every statement on the type's tables is marked, but catalogue rows such as RecordTable
        // are not. Each changed table is named once, in step order. A type whose tables all match
        // still gets drift, but no notice.
        QStringList drifted;
        for (PlanStep &step : group.steps) {
            step.drift = !step.catalogue;
            if (step.drift && !drifted.contains(step.table))
                drifted.append(step.table);
        }
        for (const QString &table : drifted)
            plan.notice(translated("[!] drift: table %1 of type %2 was changed outside zef.exe; "
                                   "the plan brings it back in line")
                            .arg(table, type.name));
    }
    // Only a push of the whole system can tell that a type was removed; each gone type's catalogue
    // rows go in a group of their own.
    if (wholeSystem) {
        for (const QString &name : m_existing.typeNames()) {
            if (!typeNames.contains(name))
                planDeletedType(name, plan.addGroup(QString()));
        }
        planChains(chains, plan);
    }
    // Without wholeSystem only tables of the types in this push are considered.
    planLeftTables(typeNames, wholeSystem, plan);
    return errors.isEmpty();
}

// Collects the type name and each field name, plus each additional table's own name, its full
// table name and its field names. Every bad name is reported rather than stopping at the first.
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

// Every table the definitions want is noted in m_wantedTables before anything can fail, and
// planLeftTables reads that set later. definitions holds the key column, then the owner column for
// additional tables, then one entry per field in field order; planColumns relies on that layout.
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
    // A table missing from the catalogue is recorded even when the database already holds it.
    if (!m_existing.recordedTables().contains(table)) {
        group.steps.append(PlanStep::row(m_catalogue.insert(CatalogueSchema::PhysicalTables),
                                         {table, typeName, owner}));
        group.steps.last().table = table;
        group.steps.last().kind = PlanDocument::Kind::RecordTable;
    }
    // An existing table is compared column by column; any other table is created whole.
    if (m_existing.columns(table))
        return planColumns(table, owner, fields, definitions, plan, group, error);
    group.steps.append(PlanStep::change(
        QStringLiteral("CREATE TABLE ") + m_connection.quoted(table) + QStringLiteral(" (") +
            definitions.join(QStringLiteral(", ")) + QLatin1Char(')'),
        table, QString(), PlanDocument::Kind::CreateTable));
    return true;
}

// Matches each field with the stored column of the same name and plans the adds, changes and
// drops, together with the data checks each needs. On an engine that alters columns in place the
// ALTER statements become the steps; otherwise the changes become an edited definition or a
// rebuild of the table.
bool SchemaPlanner::planColumns(const QString &table, const QString &owner,
                                const QList<FieldDefinition> &fields,
                                const QStringList &definitions, SchemaPlan &plan,
                                SchemaPlan::Group &group, QString &error) {
    QHash<QString, ExistingSchema::Column> existing;
    for (const ExistingSchema::Column &column : *m_existing.columns(table))
        existing.insert(column.name, column);
    const QString alter = QStringLiteral("ALTER TABLE ") + m_connection.quoted(table);
    const auto step = [&](const QString &sql, const QString &column, PlanDocument::Kind kind) {
        return PlanStep::change(sql, table, column, kind);
    };
    // The rebuild copies these columns, each from its expression over the old table.
    QStringList kept{keyColumn};
    QStringList sources{m_connection.quoted(keyColumn)};
    if (!owner.isEmpty()) {
        kept.append(ownerColumn);
        sources.append(m_connection.quoted(ownerColumn));
    }
    // The index of the first field's definition: 1 for a type table, 2 with the owner column, so
    // field i's definition is definitions.at(firstField + i).
    const int firstField = kept.size();
    QList<PlanStep> alterations;
    // SQLite: a new table for changes to stored values or constraints, an edited definition for
    // added columns and dropped NOT NULL constraints, which leave every stored row as it is.
    bool rebuild = false;
    bool edit = false;
    for (int i = 0; i < fields.size(); ++i) {
        const FieldDefinition &field = fields.at(i);
        const QString column = m_connection.quoted(field.name);
        const QString alterColumn = alter + QStringLiteral(" ALTER COLUMN ") + column;
        const auto found = existing.constFind(field.name);
        QString literal;
        // An empty literal is taken below to mean the field has no default; the error is not
        // reported here.
        m_dialect.defaultLiteral(field, literal, error);
        if (found == existing.constEnd()) {
            // A NOT NULL column without a default can only be added to an empty table, so any
            // stored row makes the step fail.
            if (!field.isNull && literal.isEmpty())
                plan.check({table, field.name, QString(), PlanStep::Risk::Fails,
                            DataCheck::Unit::Rows,
                            translated("add column %1 NOT NULL without a default to table %2")
                                .arg(field.name, table)});
            // SQLite adds a NOT NULL column only with a default to fill the rows it has.
            rebuild = rebuild || (!field.isNull && literal.isEmpty());
            // An added column is not appended to kept, so a rebuild leaves its values to the new
            // definition's default or null.
            edit = true;
            alterations.append(
                step(alter + QStringLiteral(" ADD COLUMN ") + definitions.at(firstField + i),
                     field.name, PlanDocument::Kind::AddColumn));
            continue;
        }
        const ExistingSchema::Column have = found.value();
        // Removing each matched column leaves in existing only the columns the fields do not name.
        existing.remove(field.name);
        QString source = column;
        ColumnType wanted;
        m_dialect.columnType(field, wanted, error);
        const bool retyped = have.type != wanted;
        // A type change on a column with a stored default also counts as a default change, so the
        // default is dropped before the type change and set again after it.
        const bool redefaulted =
            !m_dialect.sameDefault(field, have.hasDefault, have.defaultValue) ||
            (retyped && have.hasDefault);
        // The old default goes first: the server would have to convert it to the new type.
        if (redefaulted && have.hasDefault)
            alterations.append(step(alterColumn + QStringLiteral(" DROP DEFAULT"), field.name,
                                    PlanDocument::Kind::DropDefault));
        if (retyped) {
            const QString what = translated("change column %1 of table %2 from %3 to %4")
                                     .arg(field.name, table, have.type.sql(), wanted.sql());
            const bool fromText = have.type.base == QLatin1String("VARCHAR") ||
                                  have.type.base == QLatin1String("TEXT");
            // From VARCHAR(40) to VARCHAR(20), the check counts values where length(col) > 20 as
            // data loss, and a rebuild copies substr(col, 1, 20).
            if (have.type.fitsInto(wanted)) {
                // Every value keeps as it is.
            } else if (fromText && wanted.base == QLatin1String("VARCHAR")) {
                // Both engines cut longer values to the new length.
                plan.check({table, field.name,
                            QStringLiteral("length(") + column + QStringLiteral(") > ") +
                                QString::number(wanted.length),
                            PlanStep::Risk::DataLoss, DataCheck::Unit::Values, what});
                source = QStringLiteral("substr(") + column + QStringLiteral(", 1, ") +
                         QString::number(wanted.length) + QLatin1Char(')');
            } else {
                // Any other conversion may not hold for stored values, so every non-null value
                // counts as one the step could fail on.
                plan.check({table, field.name, column + QStringLiteral(" IS NOT NULL"),
                            PlanStep::Risk::Fails, DataCheck::Unit::Values, what});
            }
            // These ALTER statements run only where the dialect alters columns in place; a rebuild
            // takes the new type from definitions instead.
            alterations.append(step(alterColumn + QStringLiteral(" TYPE ") + wanted.sql() +
                                        QStringLiteral(" USING ") + column + QStringLiteral("::") +
                                        wanted.sql(),
                                    field.name, PlanDocument::Kind::ChangeType));
        }
        if (redefaulted && !literal.isEmpty())
            alterations.append(step(alterColumn + QStringLiteral(" SET DEFAULT ") + literal,
                                    field.name, PlanDocument::Kind::SetDefault));
        // True when NOT NULL is to be added or removed: a stored NOT NULL column whose field
        // allows nulls, or the reverse.
        const bool renulled = have.notNull != !field.isNull;
        // Making a column NOT NULL without a default fails on any null. With a default, the UPDATE
        // is appended before SET NOT NULL so the constraint finds no nulls left, and a rebuild
        // fills the nulls the same way through coalesce.
        if (renulled && !field.isNull) {
            if (literal.isEmpty()) {
                plan.check(
                    {table, field.name, column + QStringLiteral(" IS NULL"), PlanStep::Risk::Fails,
                     DataCheck::Unit::Nulls,
                     translated("make column %1 of table %2 NOT NULL").arg(field.name, table)});
            } else {
                // The default stands in for the nulls the column holds.
                alterations.append(
                    step(QStringLiteral("UPDATE ") + m_connection.quoted(table) +
                             QStringLiteral(" SET ") + column + QStringLiteral(" = ") + literal +
                             QStringLiteral(" WHERE ") + column + QStringLiteral(" IS NULL"),
                         field.name, PlanDocument::Kind::FillNulls));
                source = QStringLiteral("coalesce(") + source + QStringLiteral(", ") + literal +
                         QLatin1Char(')');
            }
        }
        if (renulled)
            alterations.append(step(alterColumn + (field.isNull ? QStringLiteral(" DROP NOT NULL")
                                                                : QStringLiteral(" SET NOT NULL")),
                                    field.name,
                                    field.isNull ? PlanDocument::Kind::DropNotNull
                                                 : PlanDocument::Kind::SetNotNull));
        // These are the differences SchemaComparison reports.
        if (retyped || redefaulted || renulled)
            group.differences.append({table, field.name, false});
        // Rows stored before a column was added take its default from the definition: a new
        // default needs the values written out.
        rebuild = rebuild || retyped || redefaulted || (renulled && !field.isNull);
        // Dropping NOT NULL alone needs only an edited definition; setting it has already forced a
        // rebuild above.
        edit = edit || renulled;
        kept.append(field.name);
        sources.append(source);
    }
    // The key and owner columns are not fields but stay. Whatever else is left is dropped, sorted
    // so the plan is the same on every run.
    existing.remove(keyColumn);
    existing.remove(ownerColumn);
    QStringList dropped = existing.keys();
    std::sort(dropped.begin(), dropped.end());
    for (const QString &name : dropped) {
        group.differences.append({table, name, true});
        const QString column = m_connection.quoted(name);
        // Each non-null value in the dropped column counts as data lost.
        plan.check({table, name, column + QStringLiteral(" IS NOT NULL"), PlanStep::Risk::DataLoss,
                    DataCheck::Unit::Values,
                    translated("drop column %1 of table %2").arg(name, table)});
        rebuild = true;
        alterations.append(step(alter + QStringLiteral(" DROP COLUMN ") + column, name,
                                PlanDocument::Kind::DropColumn));
    }
    // In place, the alterations run as planned: field by field, then the drops.
    if (m_dialect.altersColumnsInPlace()) {
        group.steps.append(alterations);
        return true;
    }
    // An edited definition keeps the stored rows only when the columns they hold come first, in
    // their order.
    QStringList order;
    for (const ExistingSchema::Column &column : *m_existing.columns(table))
        order.append(column.name);
    QStringList wanted = kept.mid(0, firstField);
    for (const FieldDefinition &field : fields)
        wanted.append(field.name);
    // An edit is used only when the stored columns are a prefix of the wanted order. Stored
    // (zef_id, a, b) with fields a, b, c gives wanted (zef_id, a, b, c), whose first three match.
    // With fields b, a, c they do not, and the table is rebuilt. Without rebuild or edit no step
    // is added.
    if (rebuild || (edit && wanted.mid(0, order.size()) != order))
        planRebuild(table, definitions, kept, sources, group);
    else if (edit)
        planEdit(table, definitions, group);
    return true;
}

// The same CREATE TABLE text planTable uses, which planEdit stores as the table's new definition.
QString SchemaPlanner::createStatement(const QString &table, const QStringList &definitions) const {
    return QStringLiteral("CREATE TABLE ") + m_connection.quoted(table) + QStringLiteral(" (") +
           definitions.join(QStringLiteral(", ")) + QLatin1Char(')');
}

void SchemaPlanner::planEdit(const QString &table, const QStringList &definitions,
                             SchemaPlan::Group &group) const {
    // What ALTER TABLE ADD COLUMN does, without reading the whole schema again for every table.
    PlanStep step = PlanStep::change(
        QStringLiteral("UPDATE sqlite_master SET sql = ? WHERE type = 'table' AND name = ?"), table,
        QString(), PlanDocument::Kind::EditTableDefinition);
    // Bound in placeholder order: the new definition text, then the table name.
    step.values = {createStatement(table, definitions), table};
    group.steps.append(step);
}

// Builds the new table beside the old one, copies the kept columns from their source expressions,
// drops the old table and renames the new one into its place. The copy must come before the drop,
// and the drop frees the name for the rename. Columns outside kept take the new definition's
// default or null. The steps carry no column, so SchemaPlan::mark puts a risk on any column of
// this table on the first of them.
void SchemaPlanner::planRebuild(const QString &table, const QStringList &definitions,
                                const QStringList &kept, const QStringList &sources,
                                SchemaPlan::Group &group) const {
    // For table t the copy is built as t__zef_rebuild.
    const QString rebuilt = m_connection.quoted(table + QStringLiteral("__zef_rebuild"));
    QStringList columns;
    for (const QString &name : kept)
        columns.append(m_connection.quoted(name));
    const auto step = [&](const QString &sql) {
        return PlanStep::change(sql, table, QString(), PlanDocument::Kind::RebuildTable);
    };
    group.steps.append(step(QStringLiteral("CREATE TABLE ") + rebuilt + QStringLiteral(" (") +
                            definitions.join(QStringLiteral(", ")) + QLatin1Char(')')));
    group.steps.append(step(QStringLiteral("INSERT INTO ") + rebuilt + QStringLiteral(" (") +
                            columns.join(QStringLiteral(", ")) + QStringLiteral(") SELECT ") +
                            sources.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                            m_connection.quoted(table)));
    group.steps.append(step(QStringLiteral("DROP TABLE ") + m_connection.quoted(table)));
    group.steps.append(step(QStringLiteral("ALTER TABLE ") + rebuilt +
                            QStringLiteral(" RENAME TO ") + m_connection.quoted(table)));
}

// A type recorded before has its old rows deleted first. Then its type row, field rows, links and
// additional tables are inserted again, each with its index i so the stored order matches the
// definitions. The digest stored here is the one plan compares on the next push.
void SchemaPlanner::planCatalogueRows(const TypeDefinition &type, SchemaPlan::Group &group) const {
    if (!m_existing.digest(type.name).isEmpty())
        planDeletedType(type.name, group);
    const ZefType::Properties &p = type.properties;
    group.steps.append(
        PlanStep::row(m_catalogue.insert(CatalogueSchema::Types),
                      {type.name, type.module, p.description, p.picture, p.prototypes,
                       flag(p.replicable), p.maxCountElements, p.maxCountChildren, p.platformType,
                       flag(p.state), p.statesMode, flag(p.slave), flag(p.disabled), p.sortPriority,
                       type.meta, QString::fromLatin1(type.digest())}));
    planFieldRows(type.name, QString(), type.fields, group);
    const QString links = m_catalogue.insert(CatalogueSchema::Links);
    for (int i = 0; i < type.links.size(); ++i) {
        const TypeDefinition::Link &link = type.links.at(i);
        group.steps.append(
            PlanStep::row(links, {type.name, i, link.target, link.parent, link.count}));
    }
    const QString tables = m_catalogue.insert(CatalogueSchema::AdditionalTables);
    for (int i = 0; i < type.tables.size(); ++i) {
        const TypeDefinition::Table &table = type.tables.at(i);
        group.steps.append(PlanStep::row(
            tables, {type.name, i, table.name, table.description, flag(table.continuous),
                     TypeDefinition::tableName(type.name, table.name)}));
        planFieldRows(type.name, table.name, table.fields, group);
    }
}

// Field rows of the type's own table carry an empty table name.
void SchemaPlanner::planFieldRows(const QString &typeName, const QString &table,
                                  const QList<FieldDefinition> &fields,
                                  SchemaPlan::Group &group) const {
    const QString insert = m_catalogue.insert(CatalogueSchema::Fields);
    for (int i = 0; i < fields.size(); ++i) {
        const FieldDefinition &field = fields.at(i);
        group.steps.append(
            PlanStep::row(insert, {typeName, table, i, field.name, field.type, field.length,
                                   field.description, flag(field.isNull), field.defaultValue}));
    }
}

// Deletes only the type's catalogue rows; its tables and their PhysicalTables rows are left to
// planLeftTables.
void SchemaPlanner::planDeletedType(const QString &typeName, SchemaPlan::Group &group) const {
    const QString byType = QStringLiteral("type_name");
    group.steps.append(PlanStep::row(
        m_catalogue.deleteWhere(CatalogueSchema::Types, QStringLiteral("name")), {typeName}));
    for (CatalogueSchema::Table table :
         {CatalogueSchema::Fields, CatalogueSchema::Links, CatalogueSchema::AdditionalTables})
        group.steps.append(PlanStep::row(m_catalogue.deleteWhere(table, byType), {typeName}));
}

// Handles recorded tables that no definition of this run wants. With allowDataLoss an existing one
// is dropped after a data check on its rows; without it, the table and its catalogue row stay. A
// recorded table the database no longer holds only loses its catalogue row.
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
        // An owned table sorts before any unowned one, and names decide the order within each
        // kind.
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
            plan.check({table, QString(), QString(), PlanStep::Risk::DataLoss,
                        DataCheck::Unit::Rows, translated("drop table %1").arg(table)});
            group.steps.append(
                PlanStep::change(QStringLiteral("DROP TABLE ") + m_connection.quoted(table), table,
                                 QString(), PlanDocument::Kind::DropTable));
        }
        // Reached both for a dropped table and for one the database no longer holds.
        group.steps.append(PlanStep::row(
            m_catalogue.deleteWhere(CatalogueSchema::PhysicalTables, QStringLiteral("name")),
            {table}));
    }
}

// A group is always added, even an empty one. Modules missing from the catalogue are inserted, and
// only a push of the whole system deletes recorded modules absent from the list, in sorted order.
void SchemaPlanner::planModules(const QStringList &modules, bool wholeSystem,
                                SchemaPlan &plan) const {
    SchemaPlan::Group &group = plan.addGroup(QString());
    const QSet<QString> wanted(modules.cbegin(), modules.cend());
    for (const QString &module : modules) {
        if (!m_existing.modules().contains(module))
            group.steps.append(
                PlanStep::row(m_catalogue.insert(CatalogueSchema::Modules), {module}));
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
        group.steps.append(PlanStep::row(
            m_catalogue.deleteWhere(CatalogueSchema::Modules, QStringLiteral("name")), {module}));
}

// Compares the definitions' chains, as sorted rows with one per chain plus one per member, against
// the recorded rows; a chain of two members gives three rows. On any difference every chain and
// member row is deleted and all are inserted again.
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
    group.steps.append(PlanStep::row(m_catalogue.deleteAll(CatalogueSchema::Chains)));
    group.steps.append(PlanStep::row(m_catalogue.deleteAll(CatalogueSchema::ChainMembers)));
    for (const ChainDefinition &chain : chains) {
        group.steps.append(
            PlanStep::row(m_catalogue.insert(CatalogueSchema::Chains), {chain.file, chain.name}));
        for (const QString &member : chain.members)
            group.steps.append(PlanStep::row(m_catalogue.insert(CatalogueSchema::ChainMembers),
                                             {chain.file, chain.name, member}));
    }
}
