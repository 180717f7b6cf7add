// The catalogue tables that hold the definitions as the files do, and the statements over them.
#include "catalogue_schema.h"

#include "database_connection.h"

#include <array>

namespace {

// One catalogue table: its name, its columns with their SQL types, and whether its first column is
// the primary key.
struct TableShape {
    const char *name;
    // "column TYPE" pairs; the first column of a keyed table is its primary key.
    std::initializer_list<std::pair<const char *, const char *>> columns;
    bool keyed;
};

// Indexed by the Table value: the entry at index i is the table whose Table value is i, and the
// array holds TableCount entries.
const std::array<TableShape, CatalogueSchema::TableCount> shapes = {{
    {"zef_schema_version", {{"version", "INTEGER NOT NULL"}}, false},
    {"zef_modules", {{"name", "TEXT"}}, true},
    {"zef_types",
     {{"name", "TEXT"},
      {"module", "TEXT NOT NULL"},
      {"description", "TEXT"},
      {"picture", "TEXT"},
      {"prototypes", "TEXT"},
      {"replicable", "INTEGER"},
      {"max_count_elements", "INTEGER"},
      {"max_count_children", "INTEGER"},
      {"platform_type", "TEXT"},
      {"state", "INTEGER"},
      {"states_mode", "TEXT"},
      {"slave", "INTEGER"},
      {"disabled", "INTEGER"},
      {"sort_priority", "INTEGER"},
      {"meta", "TEXT"},
      {"digest", "TEXT"}},
     true},
    {"zef_fields",
     {{"type_name", "TEXT NOT NULL"},
      {"table_name", "TEXT NOT NULL"},
      {"position", "INTEGER NOT NULL"},
      {"name", "TEXT"},
      {"field_type", "TEXT"},
      {"length", "INTEGER"},
      {"description", "TEXT"},
      {"is_null", "INTEGER"},
      {"default_value", "TEXT"}},
     false},
    {"zef_links",
     {{"type_name", "TEXT NOT NULL"},
      {"position", "INTEGER NOT NULL"},
      {"target", "TEXT"},
      {"parent", "TEXT"},
      {"count", "INTEGER"}},
     false},
    {"zef_additional_tables",
     {{"type_name", "TEXT NOT NULL"},
      {"position", "INTEGER NOT NULL"},
      {"name", "TEXT"},
      {"description", "TEXT"},
      {"continuous", "INTEGER"},
      {"physical_name", "TEXT"}},
     false},
    {"zef_chains", {{"chain_file", "TEXT NOT NULL"}, {"name", "TEXT NOT NULL"}}, false},
    {"zef_chain_members",
     {{"chain_file", "TEXT NOT NULL"}, {"chain", "TEXT NOT NULL"}, {"type_name", "TEXT"}},
     false},
    {"zef_physical_tables",
     {{"name", "TEXT"}, {"type_name", "TEXT NOT NULL"}, {"owner", "TEXT NOT NULL"}},
     true},
}};

} // namespace

CatalogueSchema::CatalogueSchema(const DatabaseConnection &connection) : m_connection(connection) {}

// at() throws std::out_of_range for a value of TableCount or more.
QString CatalogueSchema::name(Table table) {
    return QString::fromLatin1(shapes.at(table).name);
}

// Names in declaration order, the order insert binds its values in and select returns its columns
// in.
QStringList CatalogueSchema::columns(Table table) {
    QStringList names;
    for (const auto &column : shapes.at(table).columns)
        names.append(QString::fromLatin1(column.first));
    return names;
}

bool CatalogueSchema::isReserved(const QString &name) {
    // Any name starting with "zef_" in any case, such as "ZEF_Types", is reserved; every catalogue
    // table and index name below starts so.
    return name.startsWith(QLatin1String("zef_"), Qt::CaseInsensitive);
}

QStringList CatalogueSchema::createStatements() const {
    QStringList statements;
    // For zef_modules, with q() standing for the connection's quoting, this gives CREATE TABLE
    // q(zef_modules) (q(name) TEXT PRIMARY KEY).
    for (int table = 0; table < TableCount; ++table) {
        const TableShape &shape = shapes.at(table);
        QStringList definitions;
        for (const auto &column : shape.columns)
            definitions.append(m_connection.quoted(QString::fromLatin1(column.first)) +
                               QLatin1Char(' ') + QString::fromLatin1(column.second));
        // first() is safe to call here because every shape has at least one column.
        if (shape.keyed)
            definitions.first() += QStringLiteral(" PRIMARY KEY");
        statements.append(QStringLiteral("CREATE TABLE ") +
                          m_connection.quoted(name(Table(table))) + QStringLiteral(" (") +
                          definitions.join(QStringLiteral(", ")) + QLatin1Char(')'));
    }
    // Every per-type delete and read goes through the type name.
    for (Table table : {Fields, Links, AdditionalTables})
        statements.append(QStringLiteral("CREATE INDEX ") +
                          m_connection.quoted(name(table) + QStringLiteral("_by_type")) +
                          QStringLiteral(" ON ") + m_connection.quoted(name(table)) +
                          QStringLiteral(" (") + m_connection.quoted(QStringLiteral("type_name")) +
                          QLatin1Char(')'));
    return statements;
}

QString CatalogueSchema::insert(Table table) const {
    QStringList marks;
    // One placeholder per column, so values are bound in column order; zef_links, with five
    // columns, gets five.
    for (int i = 0; i < int(shapes.at(table).columns.size()); ++i)
        marks.append(QStringLiteral("?"));
    return QStringLiteral("INSERT INTO ") + m_connection.quoted(name(table)) +
           QStringLiteral(" (") + quotedColumns(table) + QStringLiteral(") VALUES (") +
           marks.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString CatalogueSchema::select(Table table) const {
    // No WHERE or ORDER BY: every row, in whatever order the database returns.
    return QStringLiteral("SELECT ") + quotedColumns(table) + QStringLiteral(" FROM ") +
           m_connection.quoted(name(table));
}

QString CatalogueSchema::deleteAll(Table table) const {
    return QStringLiteral("DELETE FROM ") + m_connection.quoted(name(table));
}

QString CatalogueSchema::deleteWhere(Table table, const QString &column) const {
    // Only the column name is quoted into the text; the value is bound later to the single
    // placeholder, e.g. deleteWhere(Links, "type_name") removes one type's links.
    return deleteAll(table) + QStringLiteral(" WHERE ") + m_connection.quoted(column) +
           QStringLiteral(" = ?");
}

// Shared by insert and select, so both list the columns in the same order with the same quoting.
QString CatalogueSchema::quotedColumns(Table table) const {
    QStringList quoted;
    for (const QString &column : columns(table))
        quoted.append(m_connection.quoted(column));
    return quoted.join(QStringLiteral(", "));
}
