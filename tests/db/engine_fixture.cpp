// The per-engine rows and set-up shared by the database tests.
#include "engine_fixture.h"

#include <QtTest>

namespace EngineFixture {

// Two global rows, so each test function runs once on SQLite and once on PostgreSQL.
void addRows() {
    QTest::addColumn<QString>("engine");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgresql") << QStringLiteral("postgresql");
}

// Makes a new installation for each test, then proceeds as the overload below.
void start(std::unique_ptr<DbInstallation> &installation, std::unique_ptr<TestDatabase> &database) {
    installation = std::make_unique<DbInstallation>();
    start(*installation, database);
}

void start(DbInstallation &installation, std::unique_ptr<TestDatabase> &database) {
    QFETCH_GLOBAL(QString, engine);
    // QSKIP returns from here before the database is made, and the test is then reported as
    // skipped.
    if (engine == QLatin1String("postgresql") && !TestDatabase::serverAvailable())
        QSKIP("ZEF_TEST_PG_URI is not set: run the tests through scripts/with-postgres.sh");
    database = std::make_unique<TestDatabase>(engine, installation.base());
    // The database's setting becomes the installation's db_connection.
    installation.setConnection(database->setting());
}

} // namespace EngineFixture
