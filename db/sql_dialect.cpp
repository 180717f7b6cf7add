// What differs between SQLite and PostgreSQL: column types, keys, reading columns back, altering.
#include "sql_dialect.h"

#include "database_connection.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlField>
#include <QUuid>

namespace {

// The "SqlDialect" context groups these messages for translation files; without an installed
// translation the text comes back unchanged.
QString translated(const char *text) {
    return QCoreApplication::translate("SqlDialect", text);
}

// PostgreSQL cuts longer names silently, so two long names could meet in one table.
const int postgresIdentifierBytes = 63;

} // namespace

// The engine is read once, when the dialect is built. The connection is held by reference, so it
// must outlive the dialect.
SqlDialect::SqlDialect(const DatabaseConnection &connection)
    : m_connection(connection), m_engine(connection.settings().engine) {}

// Type names match without regard to case, so "Integer" and "INTEGER" map alike. A string field
// with length 40 becomes VARCHAR with length 40, while length 0 or below becomes TEXT. SQLite
// stores uuid and datetime as TEXT, where PostgreSQL uses its native types. Any other name fails
// and leaves out untouched.
bool SqlDialect::columnType(const FieldDefinition &field, ColumnType &out, QString &error) const {
    const bool sqlite = m_engine == ConnectionSettings::Engine::SQLite;
    const QString type = field.type.toLower();
    if (type == QLatin1String("string") || type == QLatin1String("nvarchar"))
        out = field.length > 0 ? ColumnType{QStringLiteral("VARCHAR"), field.length}
                               : ColumnType{QStringLiteral("TEXT"), 0};
    else if (type == QLatin1String("integer"))
        out = {sqlite ? QStringLiteral("INTEGER") : QStringLiteral("BIGINT"), 0};
    else if (type == QLatin1String("double"))
        out = {sqlite ? QStringLiteral("REAL") : QStringLiteral("DOUBLE PRECISION"), 0};
    else if (type == QLatin1String("uuid"))
        out = {sqlite ? QStringLiteral("TEXT") : QStringLiteral("UUID"), 0};
    else if (type == QLatin1String("datetime"))
        out = {sqlite ? QStringLiteral("TEXT") : QStringLiteral("TIMESTAMP"), 0};
    else if (type == QLatin1String("binary") || type == QLatin1String("varbinary"))
        out = {sqlite ? QStringLiteral("BLOB") : QStringLiteral("BYTEA"), 0};
    else {
        error = translated("field %1 has the unknown type \"%2\"").arg(field.name, field.type);
        return false;
    }
    return true;
}

// out is cleared first, so a field without a default yields an empty literal and true without its
// type being checked at all.
bool SqlDialect::defaultLiteral(const FieldDefinition &field, QString &out, QString &error) const {
    out.clear();
    if (field.defaultValue.isEmpty())
        return true;
    const QString type = field.type.toLower();
    // The value starts as a string field; only integer and double replace it with a typed field,
    // so the driver prints those unquoted.
    QSqlField value(QString(), QVariant::String);
    bool ok = true;
    if (type == QLatin1String("integer")) {
        value = QSqlField(QString(), QVariant::LongLong);
        // The ok flag turns text such as "12x" into a failure rather than a silent 0.
        value.setValue(field.defaultValue.toLongLong(&ok));
    } else if (type == QLatin1String("double")) {
        value = QSqlField(QString(), QVariant::Double);
        value.setValue(field.defaultValue.toDouble(&ok));
    } else if (type == QLatin1String("uuid")) {
        // A uuid default must parse, but it stays a string, so the driver quotes it exactly as
        // written.
        ok = !QUuid::fromString(field.defaultValue).isNull();
        value.setValue(field.defaultValue);
    } else if (type == QLatin1String("datetime")) {
        // A datetime default must parse as ISO 8601 and is likewise kept as the written text.
        ok = QDateTime::fromString(field.defaultValue, Qt::ISODate).isValid();
        value.setValue(field.defaultValue);
    } else if (type == QLatin1String("binary") || type == QLatin1String("varbinary")) {
        // Binary types never take a default: any non-empty value fails.
        ok = false;
    } else {
        // String and nvarchar defaults pass through as plain text.
        value.setValue(field.defaultValue);
    }
    if (!ok) {
        error = translated("field %1: the default value does not suit the type %2")
                    .arg(field.name, field.type);
        return false;
    }
    // The driver quotes and escapes text for its own engine, so a quote inside a string default
    // cannot end the literal early.
    out = m_connection.database().driver()->formatValue(value);
    return true;
}

bool SqlDialect::columnDefinition(const FieldDefinition &field, QString &out,
                                  QString &error) const {
    ColumnType type;
    QString literal;
    // The type is checked before the default, and the first failure's error is the one kept.
    if (!columnType(field, type, error) || !defaultLiteral(field, literal, error))
        return false;
    out = m_connection.quoted(field.name) + QLatin1Char(' ') + type.sql();
    if (!field.isNull)
        out += QStringLiteral(" NOT NULL");
    if (!literal.isEmpty())
        out += QStringLiteral(" DEFAULT ") + literal;
    return true;
}

// When either side lacks a default, they match only if both lack one. Otherwise values compare as
// their type: integer "007" and stored "7" both parse to 7 and match. A datetime matches whether T
// or a space separates date and time. Other types compare as exact text.
bool SqlDialect::sameDefault(const FieldDefinition &field, bool hasDefault,
                             const QString &stored) const {
    if (field.defaultValue.isEmpty() || !hasDefault)
        return field.defaultValue.isEmpty() && !hasDefault;
    // Engines keep a default in their own spelling: "007" comes back as 7, a 'T' as a space.
    const QString type = field.type.toLower();
    if (type == QLatin1String("integer"))
        return field.defaultValue.toLongLong() == stored.toLongLong();
    if (type == QLatin1String("double"))
        return field.defaultValue.toDouble() == stored.toDouble();
    if (type == QLatin1String("uuid"))
        return QUuid::fromString(field.defaultValue) == QUuid::fromString(stored);
    if (type == QLatin1String("datetime"))
        return QString(field.defaultValue).replace(QLatin1Char('T'), QLatin1Char(' ')) ==
               QString(stored).replace(QLatin1Char('T'), QLatin1Char(' '));
    return field.defaultValue == stored;
}

// Both forms let an insert leave the key out: SQLite's INTEGER PRIMARY KEY takes the rowid, and
// PostgreSQL's identity column draws from a sequence.
QString SqlDialect::keyColumnDefinition() const {
    return m_connection.quoted(QStringLiteral("zef_id")) +
           (m_engine == ConnectionSettings::Engine::SQLite
                ? QStringLiteral(" INTEGER PRIMARY KEY")
                : QStringLiteral(" BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"));
}

// The owner reference cannot be null, and deleting an owner row deletes the rows that point at it.
QString SqlDialect::ownerColumnDefinition(const QString &ownerTable) const {
    return m_connection.quoted(QStringLiteral("zef_owner_id")) +
           QStringLiteral(" BIGINT NOT NULL REFERENCES ") + m_connection.quoted(ownerTable) +
           QStringLiteral(" (") + m_connection.quoted(QStringLiteral("zef_id")) +
           QStringLiteral(") ON DELETE CASCADE");
}

QString SqlDialect::columnsQuery(bool scoped) const {
    if (m_engine == ConnectionSettings::Engine::SQLite)
        return QStringLiteral("SELECT m.name, p.name, p.type, 0, p.\"notnull\", p.dflt_value "
                              "FROM sqlite_master AS m, pragma_table_info(m.name) AS p "
                              "WHERE m.type = 'table'") +
               (scoped ? QStringLiteral(" AND (m.name LIKE ? ESCAPE '\\' OR m.name LIKE ? "
                                        "ESCAPE '\\' OR m.name LIKE ? ESCAPE '\\')")
                       : QString()) +
               QStringLiteral(" ORDER BY m.name, p.cid");
    // The system catalogues directly: information_schema reads every column of the database
    // before it filters, which a push of one type among thousands would pay for.
    return QStringLiteral(
               "SELECT c.relname, a.attname, "
               "CASE format_type(a.atttypid, NULL) WHEN 'character varying' THEN 'VARCHAR' "
               "WHEN 'timestamp without time zone' THEN 'TIMESTAMP' "
               "ELSE upper(format_type(a.atttypid, NULL)) END, "
               "CASE WHEN a.atttypid = 'varchar'::regtype AND a.atttypmod > 4 "
               "THEN a.atttypmod - 4 ELSE 0 END, "
               "CASE WHEN a.attnotnull THEN 1 ELSE 0 END, pg_get_expr(d.adbin, d.adrelid) "
               "FROM pg_class AS c JOIN pg_namespace AS n ON n.oid = c.relnamespace "
               "JOIN pg_attribute AS a ON a.attrelid = c.oid AND a.attnum > 0 "
               "AND NOT a.attisdropped "
               "LEFT JOIN pg_attrdef AS d ON d.adrelid = c.oid AND d.adnum = a.attnum "
               "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p', 'v', 'm', 'f')") +
           (scoped ? QStringLiteral(" AND (c.relname LIKE ? ESCAPE '\\' OR c.relname LIKE ? "
                                    "ESCAPE '\\' OR c.relname LIKE ? ESCAPE '\\')")
                   : QString()) +
           QStringLiteral(" ORDER BY c.relname, a.attnum");
}

// Only PostgreSQL alters columns in place.
bool SqlDialect::altersColumnsInPlace() const {
    return m_engine == ConnectionSettings::Engine::PostgreSQL;
}

// For PostgreSQL, these are the names of the primary key index and the identity sequence.
// Characters are dropped from the end of the table part until the UTF-8 name fits in 63 bytes. A
// 60-character ASCII table plus "_pkey" is 65 bytes, so two characters go, leaving 58 + 5 = 63.
QList<SqlDialect::DerivedName> SqlDialect::derivedNames(const QString &table) const {
    if (m_engine == ConnectionSettings::Engine::SQLite)
        return {};
    // The server shortens the table's part so that the whole name fits.
    const auto named = [&table](const QString &suffix) {
        QString name = table;
        while ((name + suffix).toUtf8().size() > postgresIdentifierBytes)
            name.chop(1);
        return name + suffix;
    };
    return {{named(QStringLiteral("_pkey")), translated("primary key index")},
            {named(QStringLiteral("_zef_id_seq")), translated("key sequence")}};
}

// The escaped underscore makes SQLite skip only names that start with the literal "sqlite_".
// PostgreSQL lower-cases both sides, so the pattern matches without case. SQLite reports kind as a
// word, PostgreSQL as a relkind letter.
QString SqlDialect::relationsQuery(bool scoped) const {
    if (m_engine == ConnectionSettings::Engine::SQLite)
        return QStringLiteral("SELECT name, type FROM sqlite_master "
                              "WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'") +
               (scoped ? QStringLiteral(" AND name LIKE ? ESCAPE '\\'") : QString());
    return QStringLiteral("SELECT c.relname, c.relkind::text FROM pg_class AS c "
                          "JOIN pg_namespace AS n ON n.oid = c.relnamespace "
                          "WHERE n.nspname = current_schema()") +
           (scoped ? QStringLiteral(" AND lower(c.relname) LIKE lower(?) ESCAPE '\\'") : QString());
}

// Codes are case-sensitive: the single letters come from PostgreSQL relkind and the words from
// sqlite_master. Anything else, such as "f" or "trigger", gives "object".
QString SqlDialect::relationKind(const QString &code) const {
    if (code == QLatin1String("r") || code == QLatin1String("p") || code == QLatin1String("table"))
        return translated("table");
    if (code == QLatin1String("i") || code == QLatin1String("I") || code == QLatin1String("index"))
        return translated("index");
    if (code == QLatin1String("S"))
        return translated("sequence");
    if (code == QLatin1String("v") || code == QLatin1String("m") || code == QLatin1String("view"))
        return translated("view");
    return translated("object");
}

// PostgreSQL's limit counts UTF-8 bytes, not characters, so 32 two-byte characters (64 bytes) do
// not fit.
bool SqlDialect::fitsIdentifier(const QString &name) const {
    return m_engine == ConnectionSettings::Engine::SQLite ||
           name.toUtf8().size() <= postgresIdentifierBytes;
}

ConnectionSettings::Engine SqlDialect::engine() const {
    return m_engine;
}
