// What differs between SQLite and PostgreSQL: column types, keys, reading columns back, altering.
#pragma once

#include "column_type.h"
#include "connection_settings.h"
#include "field_definition.h"

#include "model/field_type_mapping.h"

#include <QList>
#include <QString>

class DatabaseConnection;

class SqlDialect {
public:
    // A name the engine makes for a table of its own accord.
    struct DerivedName {
        QString name;
        // "primary key index"
        QString what;
    };

    explicit SqlDialect(const DatabaseConnection &connection);

    // The engine's type for a field; false, with error set, for an unknown field type.
    bool columnType(const FieldDefinition &field, ColumnType &out, QString &error) const;
    // The field's "default_value" as a literal formatted by the driver; empty for none.
    // False, with error set, when the value does not suit the type.
    bool defaultLiteral(const FieldDefinition &field, QString &out, QString &error) const;
    // "name type NOT NULL DEFAULT literal" for CREATE TABLE and ADD COLUMN.
    bool columnDefinition(const FieldDefinition &field, QString &out, QString &error) const;

    // True when a column's default, read back as a plain value, is the field's "default_value".
    bool sameDefault(const FieldDefinition &field, bool hasDefault, const QString &stored) const;

    QString keyColumnDefinition() const;
    QString ownerColumnDefinition(const QString &ownerTable) const;
    // Columns: table name, column name, declared type, length, not-null flag, default expression
    // (NULL for none), in column order.
    // With scoped, only the tables whose name matches the three LIKE patterns bound to it.
    QString columnsQuery(bool scoped) const;
    // False for SQLite, whose tables are rebuilt for any change but an added column.
    bool altersColumnsInPlace() const;
    // The indexes and sequences the engine names after a table zef.exe creates.
    QList<DerivedName> derivedNames(const QString &table) const;
    // Relations of the current schema: name and kind code. With scoped, only the names that match
    // the LIKE pattern bound to it, without case.
    QString relationsQuery(bool scoped) const;
    // "table", "index" for a kind code of relationsQuery.
    QString relationKind(const QString &code) const;
    bool fitsIdentifier(const QString &name) const;

    ConnectionSettings::Engine engine() const;
    // The engine as the mapping between field and column types names it.
    FieldTypeMapping::Engine mappingEngine() const;

private:
    const DatabaseConnection &m_connection;
    ConnectionSettings::Engine m_engine;
};
