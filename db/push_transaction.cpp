// The critical section of a push: its transaction, the lock that lets one push run at a time, and
// the locks that keep other sessions from writing into the tables whose data the push checks.
#include "push_transaction.h"

#include "database_connection.h"
#include "push_report.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

QString translated(const char *text) {
    return QCoreApplication::translate("PushTransaction", text);
}

// How long a push waits for another one, or for a session holding a table it must lock.
const int waitSeconds = 600;

// SQLite's code for a database another connection is writing.
const QString sqliteBusy = QStringLiteral("5");

// The push lock: one key per schema, as each schema holds a catalogue of its own.
const QString advisoryKey =
    QStringLiteral("hashtext('zef_schema_version'), hashtext(current_schema())");

} // namespace

PushTransaction::PushTransaction(DatabaseConnection &connection) : m_connection(connection) {}

bool PushTransaction::begin(bool serialised, PushReport &report, QString &error) {
    return m_connection.settings().engine == ConnectionSettings::Engine::SQLite
               ? beginSQLite(serialised, report, error)
               : beginPostgreSQL(serialised, report, error);
}

bool PushTransaction::beginReadOnly(QString &error) {
    // SQLite keeps the state of the first read until the transaction ends.
    if (m_connection.settings().engine == ConnectionSettings::Engine::SQLite)
        return execute(QStringLiteral("BEGIN"), error);
    QSqlDatabase database = m_connection.database();
    if (!database.transaction()) {
        error = translated("cannot start a transaction: %1")
                    .arg(m_connection.describe(database.lastError()));
        return false;
    }
    return execute(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"),
                   error);
}

bool PushTransaction::beginSQLite(bool serialised, PushReport &report, QString &error) {
    if (!serialised)
        return execute(QStringLiteral("BEGIN"), error);
    // SQLite has one writer at a time: a write transaction from the start is the push lock.
    QSqlQuery query(m_connection.database());
    query.exec(QStringLiteral("PRAGMA busy_timeout = 0"));
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        if (query.lastError().nativeErrorCode() != sqliteBusy) {
            error = translated("cannot start a transaction: %1")
                        .arg(m_connection.describe(query.lastError()));
            return false;
        }
        report.line(translated("waiting for another push to finish"));
        query.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(waitSeconds * 1000));
        if (!query.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            error = translated("cannot start a transaction: %1")
                        .arg(m_connection.describe(query.lastError()));
            return false;
        }
    }
    // Committing waits for readers to leave the file.
    return execute(QStringLiteral("PRAGMA busy_timeout = %1").arg(waitSeconds * 1000), error);
}

bool PushTransaction::beginPostgreSQL(bool serialised, PushReport &report, QString &error) {
    QSqlDatabase database = m_connection.database();
    if (!database.transaction()) {
        error = translated("cannot start a transaction: %1")
                    .arg(m_connection.describe(database.lastError()));
        return false;
    }
    if (!serialised)
        return true;
    if (!execute(QStringLiteral("SET LOCAL lock_timeout = %1").arg(waitSeconds * 1000), error))
        return false;
    QSqlQuery query(database);
    if (!query.exec(QStringLiteral("SELECT pg_try_advisory_xact_lock(") + advisoryKey +
                    QLatin1Char(')')) ||
        !query.next()) {
        error = translated("cannot lock the catalogue: %1")
                    .arg(m_connection.describe(query.lastError()));
        return false;
    }
    if (query.value(0).toBool())
        return true;
    report.line(translated("waiting for another push to finish"));
    if (query.exec(QStringLiteral("SELECT pg_advisory_xact_lock(") + advisoryKey +
                   QLatin1Char(')')))
        return true;
    error =
        translated("cannot lock the catalogue: %1").arg(m_connection.describe(query.lastError()));
    return false;
}

bool PushTransaction::lockAgainstWriters(const QStringList &tables, QString &error) {
    if (tables.isEmpty() || m_connection.settings().engine == ConnectionSettings::Engine::SQLite)
        return true;
    QStringList quoted;
    for (const QString &table : tables)
        quoted.append(m_connection.quoted(table));
    // Readers go on; writers wait until the push has checked and changed the tables.
    return execute(QStringLiteral("LOCK TABLE ") + quoted.join(QStringLiteral(", ")) +
                       QStringLiteral(" IN SHARE ROW EXCLUSIVE MODE"),
                   error);
}

bool PushTransaction::commit(QString &error) {
    QSqlDatabase database = m_connection.database();
    if (database.commit())
        return true;
    error = translated("cannot commit: %1").arg(m_connection.describe(database.lastError()));
    return false;
}

bool PushTransaction::rollBack(QString &error) {
    QSqlDatabase database = m_connection.database();
    if (database.rollback())
        return true;
    error = translated("cannot roll back: %1").arg(m_connection.describe(database.lastError()));
    return false;
}

bool PushTransaction::execute(const QString &sql, QString &error) {
    QSqlQuery query(m_connection.database());
    if (query.exec(sql))
        return true;
    error = translated("the database refused %1: %2")
                .arg(sql, m_connection.describe(query.lastError()));
    return false;
}
