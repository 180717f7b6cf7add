// What a database holds before a push: its tables and columns and what the catalogue recorded.
#pragma once

#include "column_type.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class DatabaseConnection;
class QSqlQuery;
class SqlDialect;

class ExistingSchema {
public:
    struct Column {
        QString name;
        ColumnType type;
        bool notNull = false;
        bool hasDefault = false;
        // The default as a plain value: without quotes or casts.
        QString defaultValue;
    };
    // A table, index, sequence or view of the schema.
    struct Relation {
        QString name;
        // As the user reads it: "index".
        QString kind;
    };
    struct RecordedTable {
        QString typeName;
        // The type's own table for an additional table; empty for a type's table.
        QString owner;
    };

    // With onlyType, the columns of that type's tables and the catalogue's only, so
    // that one type costs the same in a small and a large database. False, with
    // error set, when the database cannot be read or its catalogue is of a
    // version this program does not know.
    bool read(DatabaseConnection &connection, const SqlDialect &dialect, const QString &onlyType,
              QString &error);

    // The value of a column default as an engine reports it: "'x'::character varying" gives x.
    static QString plainDefault(const QString &expression);
    // One comparable text per chain ("file, chain") and per member ("file, chain, type").
    static QString chainRow(const QString &file, const QString &chain, const QString &type = {});

    // Changes whenever anything this read found changes, so that a plan can tell whether the
    // database still is as it was planned against.
    QByteArray stateDigest() const;
    bool hasCatalogue() const;
    const QList<Column> *columns(const QString &table) const;
    QByteArray digest(const QString &typeName) const;
    // The module the catalogue records the type in; empty for a type it does not hold.
    QString moduleOf(const QString &typeName) const;
    QStringList typeNames() const;
    const QHash<QString, RecordedTable> &recordedTables() const;
    // The relations named name, without regard to case.
    QList<Relation> relations(const QString &name) const;
    const QSet<QString> &modules() const;
    // Every chain member as "file / chain / type", sorted, to compare with the definitions.
    const QStringList &chainRows() const;

private:
    // A member, so that its texts have the class's translation context.
    static bool readRows(DatabaseConnection &connection, const QString &sql, QString &error,
                         const std::function<void(const QSqlQuery &)> &take,
                         const QStringList &values = {});

    int m_version = 0;
    QHash<QString, QList<Column>> m_tables;
    QHash<QString, QByteArray> m_digests;
    QHash<QString, QString> m_typeModules;
    QHash<QString, RecordedTable> m_recorded;
    // By the name in lower case.
    QHash<QString, QList<Relation>> m_relations;
    QSet<QString> m_modules;
    QStringList m_chainRows;
};
