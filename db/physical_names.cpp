// Every name a push makes in the database, the tables and what the engine derives from them,
// checked against each other and against what the database holds that zef.exe did not make.
#include "physical_names.h"

#include "existing_schema.h"
#include "sql_dialect.h"

#include <QCoreApplication>

namespace {

QString translated(const char *text) {
    return QCoreApplication::translate("PhysicalNames", text);
}

} // namespace

PhysicalNames::PhysicalNames(const SqlDialect &dialect, const ExistingSchema &existing)
    : m_dialect(dialect), m_existing(existing) {}

// The type's own table is named after the type. Each additional table takes
// TypeDefinition::tableName of the two names, and each table also claims every name the dialect
// derives from it. Every claim is made even after a failure, so that one call reports every
// collision.
bool PhysicalNames::claim(const TypeDefinition &type, QStringList &errors) {
    QList<Claim> tables{{type.name, type.name, type.name, translated("type %1").arg(type.name)}};
    for (const TypeDefinition::Table &table : type.tables) {
        const QString name = TypeDefinition::tableName(type.name, table.name);
        tables.append({name, type.name, name,
                       translated("additional table %1 of type %2").arg(table.name, type.name)});
    }
    bool ok = true;
    for (const Claim &table : tables) {
        // The call comes before && ok so that it still runs after an earlier failure.
        ok = claimName(table, errors) && ok;
        for (const SqlDialect::DerivedName &derived : m_dialect.derivedNames(table.name))
            ok = claimName({derived.name, type.name, table.name,
                            translated("the %1 of %2").arg(derived.what, table.who)},
                           errors) &&
                 ok;
    }
    ok = claimColumns(type.name, type.name, type.fields, errors) && ok;
    for (const TypeDefinition::Table &table : type.tables)
        ok = claimColumns(type.name, TypeDefinition::tableName(type.name, table.name), table.fields,
                          errors) &&
             ok;
    return ok;
}

bool PhysicalNames::claimName(const Claim &claim, QStringList &errors) {
    // Claims are keyed in lower case: Orders and orders collide. The first claimant keeps the
    // name, and the later one is reported together with it.
    const QString key = claim.name.toLower();
    const auto found = m_claims.constFind(key);
    if (found != m_claims.constEnd()) {
        errors.append(translated("%1 and %2 would both be named %3 in the database")
                          .arg(found->who, claim.who, claim.name));
        return false;
    }
    // Recorded before the database check, so a later claim of the same name is still reported as a
    // duplicate even when this one fails against the database.
    m_claims.insert(key, claim);
    const QString held = heldBy(claim);
    if (held.isEmpty())
        return true;
    errors.append(translated("%1 would be named %2, which the database holds as %3")
                      .arg(claim.who, claim.name, held));
    return false;
}

// Compares only the fields of one table, in lower case. Fields Name and name give an error naming
// both, with column name. Nothing is kept between calls, so equal column names in different tables
// never collide.
bool PhysicalNames::claimColumns(const QString &typeName, const QString &table,
                                 const QList<FieldDefinition> &fields, QStringList &errors) const {
    // SQLite takes column names without case, so the definitions must too on either engine.
    QHash<QString, QString> seen;
    bool ok = true;
    for (const FieldDefinition &field : fields) {
        const QString key = field.name.toLower();
        const auto found = seen.constFind(key);
        if (found == seen.constEnd()) {
            seen.insert(key, field.name);
            continue;
        }
        errors.append(translated("type %1: fields %2 and %3 would both be column %4 of table %5")
                          .arg(typeName, found.value(), field.name, key, table));
        ok = false;
    }
    return ok;
}

QString PhysicalNames::heldBy(const Claim &claim) const {
    // Looks at every relation whose name matches the claim without regard to case; the first one
    // that is not ours decides the answer.
    for (const ExistingSchema::Relation &relation : m_existing.relations(claim.name)) {
        // Ours when made for this type: its recorded table, or what the engine derived from it.
        const auto recorded = m_existing.recordedTables().constFind(claim.table);
        // Ours needs the exact spelling and the claim's table, not the derived name, recorded for
        // the claim's type. A relation that differs only in case is never ours.
        const bool ours = relation.name == claim.name &&
                          recorded != m_existing.recordedTables().constEnd() &&
                          recorded->typeName == claim.typeName;
        if (ours)
            continue;
        // A relation that is itself a recorded table is reported as belonging to its type;
        // anything else is reported by its kind and name.
        const auto other = m_existing.recordedTables().constFind(relation.name);
        if (other != m_existing.recordedTables().constEnd())
            return translated("a table of type %1").arg(other->typeName);
        return translated("%1 %2, which zef.exe did not make").arg(relation.kind, relation.name);
    }
    return QString();
}
