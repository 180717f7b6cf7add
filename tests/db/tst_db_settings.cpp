// The db_connection setting read into a connection, shown without its password, and column type
// changes.
#include "db/column_type.h"
#include "db/connection_settings.h"

#include <QTest>

Q_DECLARE_METATYPE(ConnectionSettings::Engine)

class TestDbSettings : public QObject {
    Q_OBJECT
private slots:
    void settingIsRead_data();
    void settingIsRead();
    void badSettingIsRefusedWithoutThePassword_data();
    void badSettingIsRefusedWithoutThePassword();
    void typeChangesKeepValues_data();
    void typeChangesKeepValues();
};

void TestDbSettings::settingIsRead_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<ConnectionSettings::Engine>("engine");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("shown");
    const auto sqlite = ConnectionSettings::Engine::SQLite;
    const auto postgres = ConnectionSettings::Engine::PostgreSQL;
    QTest::newRow("default") << QString() << sqlite << QStringLiteral("/inst/db/demo.sqlite")
                             << QString() << -1 << QString() << QString()
                             << QStringLiteral("sqlite:/inst/db/demo.sqlite");
    QTest::newRow("relative file")
        << QStringLiteral("sqlite:data/../store/x.sqlite") << sqlite
        << QStringLiteral("/inst/store/x.sqlite") << QString() << -1 << QString() << QString()
        << QStringLiteral("sqlite:/inst/store/x.sqlite");
    QTest::newRow("absolute file")
        << QStringLiteral("sqlite:/var/zef/x.sqlite") << sqlite
        << QStringLiteral("/var/zef/x.sqlite") << QString() << -1 << QString() << QString()
        << QStringLiteral("sqlite:/var/zef/x.sqlite");
    QTest::newRow("server") << QStringLiteral(
                                   "postgresql://zef:p%40ss%3Aw0rd@db.example:5433/plant")
                            << postgres << QStringLiteral("plant") << QStringLiteral("db.example")
                            << 5433 << QStringLiteral("zef") << QStringLiteral("p@ss:w0rd")
                            << QStringLiteral("postgresql://zef@db.example:5433/plant");
    QTest::newRow("socket directory")
        << QStringLiteral("postgres://zef:secret@/plant?host=/run/pg") << postgres
        << QStringLiteral("plant") << QStringLiteral("/run/pg") << -1 << QStringLiteral("zef")
        << QStringLiteral("secret") << QStringLiteral("postgresql://zef@/plant?host=/run/pg");
}

void TestDbSettings::settingIsRead() {
    QFETCH(QString, text);
    QFETCH(ConnectionSettings::Engine, engine);
    QFETCH(QString, database);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, shown);
    ConnectionSettings settings;
    QString error;
    QVERIFY2(ConnectionSettings::parse(text, QStringLiteral("/inst"), QStringLiteral("demo"),
                                       settings, error),
             qPrintable(error));
    QCOMPARE(settings.engine, engine);
    QCOMPARE(settings.database, database);
    QCOMPARE(settings.host, host);
    QCOMPARE(settings.port, port);
    QCOMPARE(settings.user, user);
    QCOMPARE(settings.password, password);
    QCOMPARE(settings.displayText(), shown);
}

void TestDbSettings::badSettingIsRefusedWithoutThePassword_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("systemType");
    QTest::newRow("other engine") << QStringLiteral("mysql://u:s3cr3t@h/d")
                                  << QStringLiteral("demo");
    QTest::newRow("no database") << QStringLiteral("postgresql://u:s3cr3t@h:5432")
                                 << QStringLiteral("demo");
    QTest::newRow("no host") << QStringLiteral("postgresql://u:s3cr3t@/d")
                             << QStringLiteral("demo");
    QTest::newRow("bad port") << QStringLiteral("postgresql://u:s3cr3t@h:port/d")
                              << QStringLiteral("demo");
    QTest::newRow("empty file") << QStringLiteral("sqlite:") << QStringLiteral("demo");
    QTest::newRow("default without system type") << QString() << QString();
}

void TestDbSettings::badSettingIsRefusedWithoutThePassword() {
    QFETCH(QString, text);
    QFETCH(QString, systemType);
    ConnectionSettings settings;
    QString error;
    QVERIFY(!ConnectionSettings::parse(text, QStringLiteral("/inst"), systemType, settings, error));
    QVERIFY(!error.isEmpty());
    QVERIFY2(!error.contains(QLatin1String("s3cr3t")), qPrintable(error));
}

void TestDbSettings::typeChangesKeepValues_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("fits");
    QTest::newRow("same") << QStringLiteral("BIGINT") << QStringLiteral("bigint") << true;
    QTest::newRow("longer") << QStringLiteral("VARCHAR(16)") << QStringLiteral("VARCHAR(32)")
                            << true;
    QTest::newRow("shorter") << QStringLiteral("VARCHAR(32)") << QStringLiteral("VARCHAR(16)")
                             << false;
    QTest::newRow("to text") << QStringLiteral("VARCHAR(32)") << QStringLiteral("TEXT") << true;
    QTest::newRow("from text") << QStringLiteral("TEXT") << QStringLiteral("VARCHAR(255)") << false;
    QTest::newRow("number to text") << QStringLiteral("REAL") << QStringLiteral("TEXT") << true;
    QTest::newRow("text to number") << QStringLiteral("TEXT") << QStringLiteral("INTEGER") << false;
    QTest::newRow("double to integer")
        << QStringLiteral("DOUBLE PRECISION") << QStringLiteral("BIGINT") << false;
}

void TestDbSettings::typeChangesKeepValues() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, fits);
    QCOMPARE(ColumnType::fromDeclared(from).fitsInto(ColumnType::fromDeclared(to)), fits);
}

QTEST_GUILESS_MAIN(TestDbSettings)
#include "tst_db_settings.moc"
