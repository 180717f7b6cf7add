// Where zef.exe writes: the "db_connection" setting read into an engine and its connection data.
#pragma once

#include <QString>

class ConnectionSettings {
public:
    enum class Engine { SQLite, PostgreSQL };

    Engine engine = Engine::SQLite;
    // SQLite: the database file; PostgreSQL: the database name.
    QString database;
    QString host;
    int port = -1;
    QString user;
    QString password;

    // text is "sqlite:PATH" (PATH relative to root unless absolute) or
    // "postgresql://user:password@host:port/dbname" (a Unix socket directory
    // goes in "?host=/dir"); empty text gives <root>/db/<systemType>.sqlite.
    // False, with error set, for anything else; the error never holds the password.
    static bool parse(const QString &text, const QString &root, const QString &systemType,
                      ConnectionSettings &out, QString &error);
    // The value of "db_connection" from the environment's stores, private stores first.
    static QString configuredText();

    // For the user's eyes: everything but the password.
    QString displayText() const;

private:
    // A member, so that its texts have the class's translation context.
    static bool parsePostgres(const QString &text, ConnectionSettings &out, QString &error);
};
