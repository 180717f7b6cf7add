// zef.exe pushing while other sessions write or push: a push waits for them, checks what they
// committed, and never loses it or writes the catalogue twice.
#include "db_installation.h"
#include "engine_fixture.h"
#include "test_database.h"

#include <QProcess>
#include <QTest>

#include <memory>

namespace {

// The line a push prints when it has to wait. On SQLite it is the only sign, read from the process
// output, that the push has reached its wait.
const QString waiting = QStringLiteral("waiting for another push to finish");

// How long a test gives a push to reach its wait; far more than it needs.
const int reachTimeout = 30000;

} // namespace

// Every test function runs once per engine row from initTestCase_data, each with an installation
// and database of its own.
class TestDbConcurrency : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanup();
    void valueCommittedWhileThePushWaitsIsKept();
    void twoPushesAtOnceWriteTheCatalogueOnce();
    void reviewedPlanStopsWhenTheDatabaseMovesBetweenBatches();

private:
    // Sessions waiting for a lock in the test's database; PostgreSQL only.
    int waitingSessions();
    // Writes a value into a session of its own and keeps its transaction open.
    bool beginWriting(const QString &update);

    std::unique_ptr<DbInstallation> m_installation;
    std::unique_ptr<TestDatabase> m_database;
};

void TestDbConcurrency::initTestCase_data() {
    EngineFixture::addRows();
}

void TestDbConcurrency::init() {
    EngineFixture::start(m_installation, m_database);
}

void TestDbConcurrency::cleanup() {
    // The database connection is closed before the installation that holds it goes away.
    m_database.reset();
    m_installation.reset();
}

int TestDbConcurrency::waitingSessions() {
    // Counts the ungranted rows in pg_locks for the current database, which go above zero once a
    // push blocks on the test's open transaction. An empty result counts as 0.
    return m_database
        ->rows(QStringLiteral("SELECT count(*) FROM pg_locks WHERE NOT granted AND database = "
                              "(SELECT oid FROM pg_database WHERE datname = current_database())"))
        .value(0)
        .toInt();
}

bool TestDbConcurrency::beginWriting(const QString &update) {
    // BEGIN IMMEDIATE takes SQLite's write lock at once, so a push is kept waiting from this
    // point. Either way the transaction stays open until the test sends COMMIT.
    return m_database->execute(m_database->isPostgres() ? QStringLiteral("BEGIN")
                                                        : QStringLiteral("BEGIN IMMEDIATE")) &&
           m_database->execute(update);
}

void TestDbConcurrency::valueCommittedWhileThePushWaitsIsKept() {
    const auto writeG = [this](const QJsonArray &fields) {
        m_installation->writeModule(QStringLiteral("module_g.zef"),
                                    {DbInstallation::type(QStringLiteral("g"), fields)});
    };
    const QJsonObject keep = DbInstallation::field(QStringLiteral("keep"));
    // keep, dropme and code (string, length 20) are pushed first, then a row that sets only keep.
    writeG({keep, DbInstallation::field(QStringLiteral("dropme"), QStringLiteral("string")),
            DbInstallation::field(QStringLiteral("code"), QStringLiteral("string"), true, 20)});
    QCOMPARE(m_installation->run({QStringLiteral("-x")}).exitCode, 0);
    QVERIFY(m_database->execute(QStringLiteral("INSERT INTO g (keep) VALUES (1)")));
    // The stored data allows the new definitions: both columns are empty.
    writeG(
        {keep, DbInstallation::field(QStringLiteral("code"), QStringLiteral("string"), true, 5)});
    // The open session writes values that both of the new definitions would lose, so a push that
    // checked the data before this COMMIT would lose them.
    QVERIFY(beginWriting(
        QStringLiteral("UPDATE g SET dropme = 'precious', code = '0123456789ABCDEF'")));
    QProcess push;
    // Starts the push without waiting, so the test can commit while the push is blocked.
    m_installation->start(push, {QStringLiteral("-x")});
    if (m_database->isPostgres())
        QTRY_VERIFY_WITH_TIMEOUT(waitingSessions() > 0, reachTimeout);
    else
        QTRY_VERIFY_WITH_TIMEOUT(QString::fromUtf8(push.peek(1 << 20)).contains(waiting),
                                 reachTimeout);
    QVERIFY(m_database->execute(QStringLiteral("COMMIT")));
    const DbInstallation::Run run = DbInstallation::finish(push);
    // Exit code 1 with both steps refused: the push checked the data again after the COMMIT it was
    // waiting on.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.out.contains(
                 QLatin1String("[!] drop column dropme of table g not applied: would lose data "
                               "(column dropme of g: 1 value)")),
             qPrintable(run.out));
    QVERIFY2(run.out.contains(QLatin1String(
                 "[!] change column code of table g from VARCHAR(20) to VARCHAR(5) not applied: "
                 "would lose data (column code of g: 1 value)")),
             qPrintable(run.out));
    // The row keeps both committed values.
    QCOMPARE(m_database->rows(QStringLiteral("SELECT keep, dropme, code FROM g")),
             QStringList{QStringLiteral("1|precious|0123456789ABCDEF")});
}

void TestDbConcurrency::twoPushesAtOnceWriteTheCatalogueOnce() {
    // The demo definitions are pushed first, so the later pushes differ from the database only by
    // the chain file.
    m_installation->copyDemo();
    QCOMPARE(m_installation->run({QStringLiteral("-x")}).exitCode, 0);
    // Both pushes find a chain to write.
    m_installation->writeChainFile(
        QStringLiteral("chain_file_logistics.zeflcs"),
        {QJsonObject{{QStringLiteral("link_chain_type"), QStringLiteral("delivery")},
                     {QStringLiteral("types"), QJsonArray{QStringLiteral("truck")}}},
         QJsonObject{{QStringLiteral("link_chain_type"), QStringLiteral("storage")},
                     {QStringLiteral("types"), QJsonArray{QStringLiteral("rack")}}}});
    // A session that keeps both pushes waiting at the chains until it ends.
    QVERIFY(beginWriting(m_database->isPostgres()
                             ? QStringLiteral("LOCK TABLE zef_chains IN ACCESS EXCLUSIVE MODE")
                             : QStringLiteral("DELETE FROM zef_modules WHERE name = 'none'")));
    QProcess first;
    m_installation->start(first, {QStringLiteral("-x")});
    // On PostgreSQL the first push must be the single waiting session before the second starts, so
    // that the two queue in a known order.
    if (m_database->isPostgres())
        QTRY_VERIFY_WITH_TIMEOUT(waitingSessions() == 1, reachTimeout);
    QProcess second;
    m_installation->start(second, {QStringLiteral("-x")});
    QTRY_VERIFY_WITH_TIMEOUT(QString::fromUtf8(second.peek(1 << 20)).contains(waiting),
                             reachTimeout);
    QVERIFY(m_database->execute(QStringLiteral("COMMIT")));
    const DbInstallation::Run firstRun = DbInstallation::finish(first);
    const DbInstallation::Run secondRun = DbInstallation::finish(second);
    // Neither push may report an error, even though the second finds the chains already written by
    // the first.
    QCOMPARE(firstRun.err, QString());
    QCOMPARE(secondRun.err, QString());
    QCOMPARE(firstRun.exitCode, 0);
    QCOMPARE(secondRun.exitCode, 0);
    // Each chain and each member appears exactly once, whichever push wrote it.
    QCOMPARE(
        m_database->rows(QStringLiteral("SELECT chain_file, name FROM zef_chains ORDER BY name")),
        (QStringList{QStringLiteral("chain_file_logistics.zeflcs|delivery"),
                     QStringLiteral("chain_file_logistics.zeflcs|storage")}));
    QCOMPARE(m_database->rows(QStringLiteral(
                 "SELECT chain, type_name FROM zef_chain_members ORDER BY chain, type_name")),
             (QStringList{QStringLiteral("delivery|truck"), QStringLiteral("storage|rack")}));
}

void TestDbConcurrency::reviewedPlanStopsWhenTheDatabaseMovesBetweenBatches() {
    if (!m_database->isPostgres())
        QSKIP("SQLite makes a push in one transaction, with no batches to come between");
    m_installation->writeModule(
        QStringLiteral("module_a.zef"),
        {DbInstallation::type(QStringLiteral("first"),
                              {DbInstallation::field(QStringLiteral("x"))})});
    QCOMPARE(m_installation->run({QStringLiteral("-x")}).exitCode, 0);
    m_installation->writeBeyondTheLockTable(QStringLiteral("module_b.zef"));
    // The plan is saved now, before the hand-made column exists, and applied later with
    // --apply-plan instead of being planned again.
    const QString plan = m_installation->savePlan({QStringLiteral("-x")});
    // A session that keeps the push in its first batch, where it records its new tables.
    QVERIFY(beginWriting(QStringLiteral("LOCK TABLE zef_physical_tables IN SHARE MODE")));
    QProcess push;
    m_installation->start(push, {QStringLiteral("--apply-plan"), plan});
    QTRY_VERIFY_WITH_TIMEOUT(waitingSessions() > 0, reachTimeout);
    // By hand, into a table the reviewed plan leaves alone; planning again would drop the column.
    QVERIFY(m_database->execute(QStringLiteral("ALTER TABLE first ADD COLUMN extra INTEGER")));
    QVERIFY(m_database->execute(QStringLiteral("COMMIT")));
    const DbInstallation::Run run = DbInstallation::finish(push);
    // The push stops with exit code 1, after the batches it had already written.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(
                 QLatin1String("the database changed while the plan was being applied: only its "
                               "new tables and columns were written")),
             qPrintable(run.err));
    // The batches wrote: this is not a plan refused before anything was written.
    QVERIFY2(!run.out.split(QLatin1Char('\n')).contains(QStringLiteral("[stale plan]")),
             qPrintable(run.out));
    // The hand-added extra column survives, because the push did not go on to apply the rest of
    // the plan.
    QCOMPARE(m_database->columns(QStringLiteral("first")),
             (QStringList{QStringLiteral("zef_id"), QStringLiteral("x"), QStringLiteral("extra")}));
    // The catalogue counts are what the push left after the batches it did write.
    QCOMPARE(m_database->rows(QStringLiteral("SELECT count(*) FROM zef_types")),
             QStringList{QStringLiteral("1")});
    QCOMPARE(m_database->rows(QStringLiteral("SELECT count(*) FROM zef_physical_tables")),
             QStringList{QStringLiteral("901")});
}

// No widgets are needed, so the GUI-less main is enough.
QTEST_GUILESS_MAIN(TestDbConcurrency)
#include "tst_db_concurrency.moc"
