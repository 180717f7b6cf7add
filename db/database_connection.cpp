// One open database of either engine, with messages that never show the password.
#include "database_connection.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace {

QString translated(const char *text) {
    return QCoreApplication::translate("DatabaseConnection", text);
}

QString uniqueConnectionName() {
    static QAtomicInt counter;
    return QStringLiteral("zef_db_%1").arg(counter.fetchAndAddRelaxed(1));
}

} // namespace

DatabaseConnection::DatabaseConnection(const ConnectionSettings &settings)
    : m_settings(settings), m_connectionName(uniqueConnectionName()) {}

DatabaseConnection::~DatabaseConnection() {
    if (m_database.isValid()) {
        m_database.close();
        m_database = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

bool DatabaseConnection::open(QString &error, bool readOnly) {
    const bool sqlite = m_settings.engine == ConnectionSettings::Engine::SQLite;
    const QString driver = sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
    if (!QSqlDatabase::isDriverAvailable(driver)) {
        error = translated("the Qt SQL driver %1 is not installed").arg(driver);
        return false;
    }
    m_database = QSqlDatabase::addDatabase(driver, m_connectionName);
    m_database.setDatabaseName(m_settings.database);
    if (sqlite) {
        const bool inMemory = m_settings.database == QLatin1String(":memory:");
        if (!readOnly && !inMemory &&
            !QDir().mkpath(QFileInfo(m_settings.database).absolutePath())) {
            error = translated("cannot create the folder of %1").arg(m_settings.database);
            return false;
        }
        // A file locked by another writer fails after a short wait instead of hanging the editor.
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000");
        if (readOnly && !inMemory)
            options += QStringLiteral(";QSQLITE_OPEN_READONLY");
        m_database.setConnectOptions(options);
    } else {
        m_database.setHostName(m_settings.host);
        m_database.setPort(m_settings.port);
        m_database.setUserName(m_settings.user);
        m_database.setPassword(m_settings.password);
        m_database.setConnectOptions(QStringLiteral("connect_timeout=10"));
    }
    if (m_database.open()) {
        // SQLite reads its schema table again for every table a push creates; with the default
        // cache of two megabytes each of those reads goes back to the file.
        if (sqlite)
            QSqlQuery(m_database).exec(QStringLiteral("PRAGMA cache_size = -262144"));
        return true;
    }
    error = translated("cannot connect to %1: %2")
                .arg(m_settings.displayText(), describe(m_database.lastError()));
    return false;
}

QSqlDatabase DatabaseConnection::database() const {
    return m_database;
}

const ConnectionSettings &DatabaseConnection::settings() const {
    return m_settings;
}

QString DatabaseConnection::quoted(const QString &name) const {
    return m_database.driver()->escapeIdentifier(name, QSqlDriver::TableName);
}

QString DatabaseConnection::describe(const QSqlError &error) const {
    QString text = error.text().trimmed();
    if (!m_settings.password.isEmpty())
        text.replace(m_settings.password, QStringLiteral("***"));
    return text;
}
