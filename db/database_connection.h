// One open database of either engine, with messages that never show the password.
#pragma once

#include "connection_settings.h"

#include <QSqlDatabase>
#include <QString>

class QSqlError;

class DatabaseConnection {
public:
    explicit DatabaseConnection(const ConnectionSettings &settings);
    ~DatabaseConnection();
    DatabaseConnection(const DatabaseConnection &) = delete;
    DatabaseConnection &operator=(const DatabaseConnection &) = delete;

    // Creates a missing SQLite file and its folder unless readOnly. False, with error
    // set, when the driver is missing or the server or file refuses the connection.
    bool open(QString &error, bool readOnly = false);

    QSqlDatabase database() const;
    const ConnectionSettings &settings() const;
    // name as an identifier quoted by the driver.
    QString quoted(const QString &name) const;
    // The driver's text for error with the password taken out.
    QString describe(const QSqlError &error) const;

private:
    ConnectionSettings m_settings;
    QString m_connectionName;
    QSqlDatabase m_database;
};
