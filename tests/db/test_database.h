// A fresh database of one engine for a test, with reads that bypass zef.exe.
#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class TestDatabase {
public:
    // engine is "sqlite" (the installation's default file under base) or
    // "postgresql" (a new database on the server of ZEF_TEST_PG_URI).
    TestDatabase(const QString &engine, const QString &base);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    static bool serverAvailable();
    // The db_connection setting that points at this database; empty for the default.
    QString setting() const;
    QString password() const;
    bool isPostgres() const;

    // True when the database can be opened without creating it.
    bool exists() const;
    QStringList tables();
    // Column names of table, in order.
    QStringList columns(const QString &table);
    // Every row of sql, its values joined by "|".
    QStringList rows(const QString &sql);
    bool execute(const QString &sql);

private:
    QSqlDatabase &database();

    QString m_engine;
    QString m_base;
    QString m_name;
    QString m_connectionName;
    QSqlDatabase m_database;
};
