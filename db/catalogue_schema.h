// The catalogue tables that hold the definitions as the files do, and the statements over them.
#pragma once

#include <QString>
#include <QStringList>

class DatabaseConnection;

class CatalogueSchema {
public:
    // Raised whenever the catalogue's tables change, so that a later zef.exe can migrate them.
    static const int currentVersion = 1;

    enum Table {
        SchemaVersion,
        Modules,
        Types,
        Fields,
        Links,
        AdditionalTables,
        Chains,
        ChainMembers,
        PhysicalTables,
        TableCount
    };

    explicit CatalogueSchema(const DatabaseConnection &connection);

    static QString name(Table table);
    static QStringList columns(Table table);
    // True for names the catalogue, key or owner columns take, which no definition may use.
    static bool isReserved(const QString &name);

    QStringList createStatements() const;
    QString insert(Table table) const;
    QString select(Table table) const;
    QString deleteAll(Table table) const;
    QString deleteWhere(Table table, const QString &column) const;

private:
    QString quotedColumns(Table table) const;

    const DatabaseConnection &m_connection;
};
