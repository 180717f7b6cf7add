// The critical section of a push: its transaction, the lock that lets one push run at a time, and
// the locks that keep other sessions from writing into the tables whose data the push checks.
#pragma once

#include <QString>
#include <QStringList>

class DatabaseConnection;
class PushReport;

class PushTransaction {
public:
    explicit PushTransaction(DatabaseConnection &connection);

    // With serialised, waits for any other push to end first, telling report when it has to.
    // False, with error set, when the transaction cannot start.
    bool begin(bool serialised, PushReport &report, QString &error);
    // A transaction that only reads, and reads one state of the database throughout.
    bool beginReadOnly(QString &error);
    // Until the transaction ends, other sessions may read tables but not write into them.
    bool lockAgainstWriters(const QStringList &tables, QString &error);
    bool commit(QString &error);
    bool rollBack(QString &error);

private:
    bool beginSQLite(bool serialised, PushReport &report, QString &error);
    bool beginPostgreSQL(bool serialised, PushReport &report, QString &error);
    bool execute(const QString &sql, QString &error);

    DatabaseConnection &m_connection;
};
