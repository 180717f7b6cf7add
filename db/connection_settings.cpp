// Where zef.exe writes: the "db_connection" setting read into an engine and its connection data.
#include "connection_settings.h"

#include "framework/environment_singleton.h"

#include <QCoreApplication>
#include <QDir>
#include <QUrl>
#include <QUrlQuery>

#include <initializer_list>

namespace {

QString translated(const char *text) {
    return QCoreApplication::translate("ConnectionSettings", text);
}

} // namespace

bool ConnectionSettings::parsePostgres(const QString &text, ConnectionSettings &out,
                                       QString &error) {
    const QUrl url(text, QUrl::StrictMode);
    const QString database = url.path(QUrl::FullyDecoded).mid(1);
    const QString socketDirectory =
        QUrlQuery(url).queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded);
    if (!url.isValid() || database.isEmpty() || database.contains(QLatin1Char('/')) ||
        (url.host().isEmpty() && socketDirectory.isEmpty())) {
        // The text itself may hold the password, so it is not repeated.
        error = translated("db_connection is not a PostgreSQL address of the form "
                           "postgresql://user:password@host:port/dbname");
        return false;
    }
    out.engine = Engine::PostgreSQL;
    out.database = database;
    out.host = socketDirectory.isEmpty() ? url.host(QUrl::FullyDecoded) : socketDirectory;
    out.port = url.port(-1);
    out.user = url.userName(QUrl::FullyDecoded);
    out.password = url.password(QUrl::FullyDecoded);
    return true;
}

bool ConnectionSettings::parse(const QString &text, const QString &root, const QString &systemType,
                               ConnectionSettings &out, QString &error) {
    out = ConnectionSettings();
    const QString sqlitePrefix = QStringLiteral("sqlite:");
    if (text.isEmpty()) {
        if (systemType.isEmpty()) {
            error = translated("the system type is not set, so there is no default database");
            return false;
        }
        out.database =
            QDir(root).filePath(QStringLiteral("db/") + systemType + QStringLiteral(".sqlite"));
        return true;
    }
    if (text.startsWith(sqlitePrefix)) {
        const QString path = text.mid(sqlitePrefix.size());
        if (path.isEmpty()) {
            error = translated("db_connection names no SQLite file");
            return false;
        }
        out.database = QDir::cleanPath(QDir(root).filePath(path));
        return true;
    }
    if (text.startsWith(QLatin1String("postgresql://")) ||
        text.startsWith(QLatin1String("postgres://")))
        return parsePostgres(text, out, error);
    error = translated("db_connection must start with sqlite: or postgresql://");
    return false;
}

QString ConnectionSettings::configuredText() {
    using velmoric::store;
    for (store source :
         {store::user_dynamic_private, store::installation_dynamic_private,
          store::installation_private, store::user_settings, store::installation_settings}) {
        if (auto value = velmoric::get(source, "db_connection"))
            return QString::fromStdString(*value);
    }
    return QString();
}

QString ConnectionSettings::displayText() const {
    if (engine == Engine::SQLite)
        return QStringLiteral("sqlite:") + database;
    QUrl url;
    url.setScheme(QStringLiteral("postgresql"));
    url.setUserName(user);
    const bool socket = host.startsWith(QLatin1Char('/'));
    if (!socket)
        url.setHost(host);
    url.setPort(port);
    url.setPath(QLatin1Char('/') + database);
    if (socket)
        url.setQuery(QStringLiteral("host=") + host);
    return url.toString();
}
