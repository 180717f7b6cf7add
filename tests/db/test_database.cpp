// A fresh database of one engine for a test, with reads that bypass zef.exe.
#include "test_database.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <QUrlQuery>
#include <QVariant>

namespace {

// Reads ZEF_TEST_PG_URI afresh on each call, so an unset variable gives an empty URL, which
// serverAvailable reports as no server.
QUrl serverUrl() {
    return QUrl(qEnvironmentVariable("ZEF_TEST_PG_URI"));
}

// The pid keeps names apart across test processes and the shared counter keeps them apart within
// one, e.g. prefix "zef_test" in process 4242 gives zef_test_4242_0 and then zef_test_4242_1. The
// result is pasted into CREATE DATABASE unquoted, so prefixes must stay plain identifiers.
QString nextName(const char *prefix) {
    static QAtomicInt counter;
    return QStringLiteral("%1_%2_%3")
        .arg(QLatin1String(prefix))
        .arg(QCoreApplication::applicationPid())
        .arg(counter.fetchAndAddRelaxed(1));
}

// The host comes from the URL's "host" query item, not its authority part, and no port is set
// here.
void configure(QSqlDatabase &database, const QUrl &url, const QString &name) {
    database.setDatabaseName(name);
    database.setHostName(QUrlQuery(url).queryItemValue(QStringLiteral("host")));
    database.setUserName(url.userName());
    database.setPassword(url.password());
}

} // namespace

// For SQLite nothing is created here, because database() opens the file under base on first use.
// For PostgreSQL a uniquely named database is created through a short-lived admin connection.
TestDatabase::TestDatabase(const QString &engine, const QString &base)
    : m_engine(engine), m_base(base), m_connectionName(nextName("test_reader")) {
    if (!isPostgres())
        return;
    m_name = nextName("zef_test");
    const QString admin = nextName("test_admin");
    {
        QSqlDatabase server = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), admin);
        // path().mid(1) drops the leading slash, so a URL path "/postgres" connects to the
        // database named postgres.
        configure(server, serverUrl(), serverUrl().path().mid(1));
        // A failed open or CREATE only warns and m_name stays set, so the failure surfaces later
        // when database() cannot open it.
        if (!server.open() || !QSqlQuery(server).exec(QStringLiteral("CREATE DATABASE ") + m_name))
            qWarning("cannot create %s: %s", qPrintable(m_name),
                     qPrintable(server.lastError().text()));
    }
    // The scoped block destroys the last handle to the admin connection first, because Qt warns of
    // a connection still in use if removeDatabase runs while a handle lives.
    QSqlDatabase::removeDatabase(admin);
}

// The member handle is closed and replaced by an empty one before removeDatabase, for the same
// reason as in the constructor.
TestDatabase::~TestDatabase() {
    if (m_database.isValid()) {
        m_database.close();
        m_database = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

bool TestDatabase::serverAvailable() {
    return serverUrl().isValid() && !serverUrl().isEmpty();
}

// Replaces the server URL's path with this database's name and keeps user, password and query
// items, e.g. a path "/postgres" becomes "/zef_test_4242_0".
QString TestDatabase::setting() const {
    if (!isPostgres())
        return QString();
    QUrl url = serverUrl();
    url.setPath(QLatin1Char('/') + m_name);
    return url.toString();
}

QString TestDatabase::password() const {
    return serverUrl().password();
}

bool TestDatabase::isPostgres() const {
    return m_engine == QLatin1String("postgresql");
}

bool TestDatabase::exists() const {
    return isPostgres() || QFileInfo::exists(m_base + QStringLiteral("/db/demo.sqlite"));
}

QStringList TestDatabase::tables() {
    QStringList names = database().tables();
    names.sort();
    return names;
}

QStringList TestDatabase::columns(const QString &table) {
    const QSqlRecord record = database().record(table);
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names.append(record.fieldName(i));
    return names;
}

// A failed query returns one line beginning "error: " instead of an empty list, so a comparison of
// rows shows the driver's message.
QStringList TestDatabase::rows(const QString &sql) {
    QSqlQuery query(database());
    if (!query.exec(sql))
        return {QStringLiteral("error: ") + query.lastError().text()};
    QStringList out;
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < query.record().count(); ++i)
            values.append(query.value(i).toString());
        out.append(values.join(QLatin1Char('|')));
    }
    return out;
}

bool TestDatabase::execute(const QString &sql) {
    QSqlQuery query(database());
    if (query.exec(sql))
        return true;
    qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    return false;
}

// The connection is added and opened on first use. Later calls check only isValid, which stays
// true after a failed open, so a failed open warns once and is not retried.
QSqlDatabase &TestDatabase::database() {
    if (m_database.isValid())
        return m_database;
    if (isPostgres()) {
        m_database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
        configure(m_database, serverUrl(), m_name);
    } else {
        m_database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        m_database.setDatabaseName(m_base + QStringLiteral("/db/demo.sqlite"));
    }
    if (!m_database.open())
        qWarning("cannot open the test database: %s", qPrintable(m_database.lastError().text()));
    return m_database;
}
