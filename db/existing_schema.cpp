// What a database holds before a push: its tables and columns and what the catalogue recorded.
#include "existing_schema.h"

#include "catalogue_schema.h"
#include "database_connection.h"
#include "sql_dialect.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <functional>

namespace {

QString translated(const char *text) {
    return QCoreApplication::translate("ExistingSchema", text);
}

} // namespace

// Prepares sql, binds values to its placeholders in the order given, and calls take once for each
// row of the result. If the statement cannot be prepared, the values are not bound and the same
// error text is reported as for a failed execution. The query is forward only because each row is
// read once and never revisited.
bool ExistingSchema::readRows(DatabaseConnection &connection, const QString &sql, QString &error,
                              const std::function<void(const QSqlQuery &)> &take,
                              const QStringList &values) {
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);
    const bool done = query.prepare(sql);
    for (int i = 0; done && i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!done || !query.exec()) {
        error =
            translated("cannot read the database: %1").arg(connection.describe(query.lastError()));
        return false;
    }
    while (query.next())
        take(query);
    return true;
}

// Reads in a fixed order: columns, then relations, then the catalogue only when the database has
// one. The first read that fails stops the rest and returns false with error set, and whatever
// earlier reads stored stays in the members.
bool ExistingSchema::read(DatabaseConnection &connection, const SqlDialect &dialect,
                          const QString &onlyType, QString &error) {
    // Bound as values: a name with other wildcards only widens this read, and the planner refuses
    // it.
    QString escaped = onlyType;
    // For type order_line, the patterns are order\_line, order\_line\_\_% and zef\_%. They match
    // the type's table, tables named order_line__ followed by anything, and names beginning zef_.
    // With no type, no patterns are bound and the unfiltered query is used.
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    const QStringList patterns =
        onlyType.isEmpty()
            ? QStringList()
            : QStringList{escaped, escaped + QStringLiteral("\\_\\_%"), QStringLiteral("zef\\_%")};
    const bool columnsRead = readRows(
        connection, dialect.columnsQuery(!patterns.isEmpty()), error,
        [this](const QSqlQuery &row) {
            // Each row gives the table, the column name, the declared type with column 3, a
            // nonzero not-null flag, and the default. A NULL default means the column has none;
            // otherwise its text is reduced by plainDefault.
            m_tables[row.value(0).toString()].append(
                {row.value(1).toString(),
                 ColumnType::fromDeclared(row.value(2).toString(), row.value(3).toInt()),
                 row.value(4).toInt() != 0, !row.isNull(5), plainDefault(row.value(5).toString())});
        },
        patterns);
    // Every name the type's tables and what the engine derives from them begin with.
    QString prefix = onlyType;
    // The backslash is escaped first, so the escapes added for % and _ are not doubled again.
    prefix.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    // Relations are read only after the columns succeed, filtered to names beginning with the
    // escaped type name when there is one.
    const bool relationsRead =
        columnsRead &&
        readRows(
            connection, dialect.relationsQuery(!onlyType.isEmpty()), error,
            [this, &dialect](const QSqlQuery &row) {
                const QString name = row.value(0).toString();
                // Keyed in lower case so relations() matches without regard to case, while
                // Relation.name keeps the spelling the database reported.
                m_relations[name.toLower()].append(
                    {name, dialect.relationKind(row.value(1).toString())});
            },
            onlyType.isEmpty() ? QStringList() : QStringList{prefix + QLatin1Char('%')});
    if (!relationsRead)
        return false;
    // Whether a catalogue exists is judged only by whether the schema version table appeared among
    // the columns just read; without it the read ends successfully with no catalogue data.
    if (!hasCatalogue())
        return true;
    const CatalogueSchema catalogue(connection);
    const bool versionRead = readRows(
        connection, catalogue.select(CatalogueSchema::SchemaVersion), error,
        [this](const QSqlQuery &row) { m_version = qMax(m_version, row.value(0).toInt()); });
    if (!versionRead)
        return false;
    // Any version other than the current one is refused, whether older or newer.
    if (m_version != CatalogueSchema::currentVersion) {
        error = translated("the database catalogue has version %1; this zef.exe writes version %2")
                    .arg(m_version)
                    .arg(CatalogueSchema::currentVersion);
        return false;
    }
    // A push of one type reads only that type's catalogue rows, whatever the size of the rest.
    const QStringList onlyValue = onlyType.isEmpty() ? QStringList() : QStringList{onlyType};
    // Gives " WHERE column = ?" with the column quoted for the engine, or nothing when the whole
    // system is read, so the query takes every row.
    const auto onlyWhere = [&](const char *column) {
        return onlyType.isEmpty()
                   ? QString()
                   : QStringLiteral(" WHERE ") + connection.quoted(QLatin1String(column)) +
                         QStringLiteral(" = ?");
    };
    // The type's own tables, and any other recorded under the names its tables would take.
    const QString recordedWhere =
        onlyType.isEmpty()
            ? QString()
            : onlyWhere("type_name") +
                  QStringLiteral(" OR %1 LIKE ? ESCAPE '\\' OR %1 LIKE ? ESCAPE '\\'")
                      .arg(connection.quoted(QStringLiteral("name")));
    // The three values fill, in order, the type_name placeholder and the two LIKE placeholders.
    // They reuse the first two escaped patterns, so the catalogue rows for order_line cover its
    // own tables and any table named order_line or order_line__….
    const QStringList recordedValues =
        onlyType.isEmpty() ? QStringList() : QStringList{onlyType, patterns.at(0), patterns.at(1)};
    // Reads each type's digest and module, limited to the one type when onlyType is set.
    const QString types =
        QStringLiteral("SELECT %1, %2, %3 FROM %4")
            .arg(connection.quoted(QStringLiteral("name")),
                 connection.quoted(QStringLiteral("digest")),
                 connection.quoted(QStringLiteral("module")),
                 connection.quoted(CatalogueSchema::name(CatalogueSchema::Types))) +
        onlyWhere("name");
    // The && chain runs each read only if the previous one succeeded. Modules are always read in
    // full, whatever onlyType is.
    const bool read =
        readRows(
            connection, types, error,
            [this](const QSqlQuery &row) {
                m_digests.insert(row.value(0).toString(), row.value(1).toByteArray());
                m_typeModules.insert(row.value(0).toString(), row.value(2).toString());
            },
            onlyValue) &&
        readRows(
            connection, catalogue.select(CatalogueSchema::PhysicalTables) + recordedWhere, error,
            [this](const QSqlQuery &row) {
                m_recorded.insert(row.value(0).toString(),
                                  {row.value(1).toString(), row.value(2).toString()});
            },
            recordedValues) &&
        readRows(connection, catalogue.select(CatalogueSchema::Modules), error,
                 [this](const QSqlQuery &row) { m_modules.insert(row.value(0).toString()); });
    // Chains are planned only for the whole system.
    if (!read || !onlyType.isEmpty())
        return read;
    // The chain rows and their member rows go into one list, which is sorted afterwards.
    const bool chainsRead =
        readRows(connection, catalogue.select(CatalogueSchema::Chains), error,
                 [this](const QSqlQuery &row) {
                     m_chainRows.append(chainRow(row.value(0).toString(), row.value(1).toString()));
                 }) &&
        readRows(connection, catalogue.select(CatalogueSchema::ChainMembers), error,
                 [this](const QSqlQuery &row) {
                     m_chainRows.append(chainRow(row.value(0).toString(), row.value(1).toString(),
                                                 row.value(2).toString()));
                 });
    // Sorting makes comparison with the definitions and the state digest independent of the order
    // the engine returned rows.
    m_chainRows.sort();
    return chainsRead;
}

// "('x'::character varying)" first loses its parentheses, then the cast, then its quotes, giving
// x. "'it''s'" gives it's. Only casts spelled in lower-case letters and spaces, with an optional
// (digits) length, are removed.
QString ExistingSchema::plainDefault(const QString &expression) {
    // PostgreSQL adds casts ("'x'::character varying") and sometimes parentheses.
    static const QRegularExpression cast(QStringLiteral("::[a-z ]+(\\(\\d+\\))?$"));
    QString value = expression.trimmed();
    // Repeats until a pass removes nothing, since casts and parentheses can nest in either order.
    for (bool changed = true; changed;) {
        const QString before = value;
        value.remove(cast);
        // The size check requires two distinct characters, so a lone "(" or "'" is kept as it is.
        if (value.size() > 1 && value.startsWith(QLatin1Char('(')) &&
            value.endsWith(QLatin1Char(')')))
            value = value.mid(1, value.size() - 2).trimmed();
        changed = value != before;
    }
    if (value.size() > 1 && value.startsWith(QLatin1Char('\'')) &&
        value.endsWith(QLatin1Char('\'')))
        value = value.mid(1, value.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    return value;
}

// The parts are joined by newlines. A chain's own row ends with an empty type, for example
// "f\nc\n".
QString ExistingSchema::chainRow(const QString &file, const QString &chain, const QString &type) {
    return file + QLatin1Char('\n') + chain + QLatin1Char('\n') + type;
}

// Serialises every member in a stable order and hashes it with SHA-1. QHash order varies, so keys
// are sorted. Columns and relations under one key keep the order in which they were read.
QByteArray ExistingSchema::stateDigest() const {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Takes the hash by value and returns its keys sorted.
    const auto sortedKeys = [](auto hash) {
        auto keys = hash.keys();
        std::sort(keys.begin(), keys.end());
        return keys;
    };
    out << m_version;
    for (const QString &table : sortedKeys(m_tables)) {
        out << table;
        for (const Column &column : m_tables.value(table))
            out << column.name << column.type.sql() << column.notNull << column.hasDefault
                << column.defaultValue;
    }
    for (const QString &type : sortedKeys(m_digests))
        out << type << m_digests.value(type) << m_typeModules.value(type);
    for (const QString &table : sortedKeys(m_recorded))
        out << table << m_recorded.value(table).typeName << m_recorded.value(table).owner;
    QStringList modules(m_modules.cbegin(), m_modules.cend());
    modules.sort();
    out << modules << m_chainRows;
    for (const QString &name : sortedKeys(m_relations)) {
        for (const Relation &relation : m_relations.value(name))
            out << relation.name << relation.kind;
    }
    // Two reads that stored the same values give the same digest, whatever order the rows arrived
    // in.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

// True only when the schema version table's columns were read.
bool ExistingSchema::hasCatalogue() const {
    return m_tables.contains(CatalogueSchema::name(CatalogueSchema::SchemaVersion));
}

// Returns null for a table that was not read. The pointer refers into m_tables and stays valid
// only while m_tables is unchanged.
const QList<ExistingSchema::Column> *ExistingSchema::columns(const QString &table) const {
    const auto found = m_tables.constFind(table);
    return found == m_tables.constEnd() ? nullptr : &found.value();
}

QByteArray ExistingSchema::digest(const QString &typeName) const {
    return m_digests.value(typeName);
}

QList<ExistingSchema::Relation> ExistingSchema::relations(const QString &name) const {
    return m_relations.value(name.toLower());
}

QString ExistingSchema::moduleOf(const QString &typeName) const {
    return m_typeModules.value(typeName);
}

// Keys of the digest map, in no particular order.
QStringList ExistingSchema::typeNames() const {
    return m_digests.keys();
}

const QHash<QString, ExistingSchema::RecordedTable> &ExistingSchema::recordedTables() const {
    return m_recorded;
}

const QSet<QString> &ExistingSchema::modules() const {
    return m_modules;
}

const QStringList &ExistingSchema::chainRows() const {
    return m_chainRows;
}
