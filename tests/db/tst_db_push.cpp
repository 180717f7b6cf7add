// zef.exe as a child process writing into SQLite and PostgreSQL: catalogue, tables, changes,
// safety.
#include "db_installation.h"
#include "engine_fixture.h"
#include "test_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QTest>

#include <memory>

namespace {

// A module of two types: "truck" with two fields, "rack" with one and an additional table.
void writeFleet(DbInstallation &installation, const QJsonArray &truckFields,
                const QJsonArray &rackFields = {DbInstallation::field(QStringLiteral("slot"))}) {
    // rack always gets the additional table history, which the database holds as rack__history.
    // Only the fields of truck and, optionally, of rack vary between calls.
    installation.writeModule(
        QStringLiteral("module_fleet.zef"),
        {DbInstallation::type(QStringLiteral("truck"), truckFields),
         DbInstallation::type(
             QStringLiteral("rack"), rackFields,
             {DbInstallation::table(
                 QStringLiteral("history"),
                 {DbInstallation::field(QStringLiteral("at"), QStringLiteral("datetime"))})})});
}

// plate is a string with the nullable flag false and length 16, so it becomes a NOT NULL
// VARCHAR(16) column. load is a double that accepts nulls, which the inserts that leave it out
// rely on.
const QJsonArray truckFields{
    DbInstallation::field(QStringLiteral("plate"), QStringLiteral("string"), false, 16),
    DbInstallation::field(QStringLiteral("load"), QStringLiteral("double"))};

} // namespace

// Runs zef.exe against each engine row of EngineFixture and checks the result through
// TestDatabase. Each test starts from a fresh installation and database made in init. It writes
// definitions, pushes or plans, and compares what the child process printed with what the tables
// and catalogue hold afterwards.
class TestDbPush : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanup();
    void firstPushOfTheDemo();
    void secondPushChangesNothing();
    void addedFieldsAddColumnsAndKeepRows();
    void dataLosingChanges_data();
    void dataLosingChanges();
    void renamedTypeLeavesTheOldTable_data();
    void renamedTypeLeavesTheOldTable();
    void planChangesNothing();
    void catalogueRowsGoBeforeTheTables();
    void failingStatementLeavesTheDatabaseAsBefore();
    void hostileValuesAreStoredAsText();
    void hostileNamesAreRefused_data();
    void hostileNamesAreRefused();
    void unknownFieldTypeIsRefused();
    void jsonPlanDescribesEachStep();
    void applyPlanAppliesThePlan();
    void applyPlanRefusesAStalePlan_data();
    void applyPlanRefusesAStalePlan();
    void physicalNamesCollide_data();
    void physicalNamesCollide();
    void driftIsListedAndUndone_data();
    void driftIsListedAndUndone();
    void defaultsReachTheTable_data();
    void defaultsReachTheTable();
    void singleTypeWritesOnlyThatType();
    void singleTypeSeesItsOwnRecordedTables();
    void singleTypeFromAnotherFolderKeepsItsModule();
    void pushBeyondTheLockTableIsBatched();
    void reviewedPlanBeyondTheLockTableIsBatched();
    void unreachableDatabaseFailsWithoutThePassword();

private:
    // With no list, push passes -x alone. Callers that give their own list add -x themselves, as
    // the --plan calls do; the --apply-plan calls pass none.
    DbInstallation::Run push(const QStringList &arguments = {QStringLiteral("-x")});
    // Pushes truck with a value in load, then changes the definitions: load dropped, axles added.
    void prepareDroppedLoad();
    // Pushes the type rack of module_fleet.zef alone.
    DbInstallation::Run pushRack();

    // Both are made anew by EngineFixture::start for each test and released in cleanup, so no
    // table or file carries over between tests.
    std::unique_ptr<DbInstallation> m_installation;
    std::unique_ptr<TestDatabase> m_database;
};

// Rows added here are global data: Qt Test runs every test function once per row, and the tests
// ask m_database->isPostgres() to tell the engines apart.
void TestDbPush::initTestCase_data() {
    EngineFixture::addRows();
}

void TestDbPush::init() {
    EngineFixture::start(m_installation, m_database);
}

void TestDbPush::cleanup() {
    m_database.reset();
    m_installation.reset();
}

DbInstallation::Run TestDbPush::push(const QStringList &arguments) {
    return m_installation->run(arguments);
}

// -i names the module file and -t the one type to push from it.
DbInstallation::Run TestDbPush::pushRack() {
    return push({QStringLiteral("-i"),
                 m_installation->definitionDirectory() + QStringLiteral("/module_fleet.zef"),
                 QStringLiteral("-t"), QStringLiteral("rack")});
}

void TestDbPush::firstPushOfTheDemo() {
    m_installation->copyDemo();
    const DbInstallation::Run run = push();
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    // One [V] progress line for each of the demo's three types.
    QCOMPARE(run.out.count(QLatin1String("[V]")), 3);
    // The first line of standard output names the target database.
    QVERIFY2(run.out.startsWith(QLatin1String("database: ")), qPrintable(run.out));
    QCOMPARE(m_database->rows(QStringLiteral("SELECT version FROM zef_schema_version")),
             QStringList{QStringLiteral("1")});
    QCOMPARE(
        m_database->rows(QStringLiteral("SELECT name FROM zef_modules ORDER BY name")),
        (QStringList{QStringLiteral("module_fleet.zef"), QStringLiteral("module_warehouse.zef")}));
    // Rows come back with their columns joined by '|'. meta is stored as compact JSON, and a type
    // without meta stores {}.
    QCOMPARE(
        m_database->rows(QStringLiteral(
            "SELECT name, module, description, sort_priority, meta FROM zef_types ORDER BY name")),
        (QStringList{
            QStringLiteral("rack|module_warehouse.zef|A rack inside a warehouse|20|{}"),
            QStringLiteral("truck|module_fleet.zef|A delivery truck|30|{\"tags\":[\"vehicle\"]}"),
            QStringLiteral(
                "warehouse|module_warehouse.zef|A storage site|10|{\"colour\":\"teal\"}")}));
    // An empty table_name means the type's own table, and position counts from 0 within each
    // table. length is 0 where none applies, and an empty default_value stands for none, as for
    // address.
    QCOMPARE(m_database->rows(QStringLiteral(
                 "SELECT table_name, position, name, field_type, length, is_null, default_value "
                 "FROM zef_fields WHERE type_name = 'warehouse' ORDER BY table_name, position")),
             (QStringList{QStringLiteral("|0|address|string|255|1|"),
                          QStringLiteral("|1|capacity|integer|0|0|0"),
                          QStringLiteral("opening_hours|0|weekday|integer|0|0|1")}));
    QCOMPARE(
        m_database->rows(QStringLiteral(
            "SELECT type_name, position, target, parent, count FROM zef_links ORDER BY type_name")),
        (QStringList{QStringLiteral("rack|0|warehouse|slave|1"),
                     QStringLiteral("truck|0|warehouse|false|0")}));
    QCOMPARE(m_database->rows(QStringLiteral(
                 "SELECT chain_file, chain, type_name FROM zef_chain_members ORDER BY type_name")),
             (QStringList{QStringLiteral("chain_file_logistics.zeflcs|delivery|truck"),
                          QStringLiteral("chain_file_logistics.zeflcs|delivery|warehouse")}));
    // Each type table starts with the key zef_id, followed by its fields in definition order.
    QCOMPARE(m_database->columns(QStringLiteral("warehouse")),
             (QStringList{QStringLiteral("zef_id"), QStringLiteral("address"),
                          QStringLiteral("capacity")}));
    // An additional table has its own zef_id and also zef_owner_id, which the next insert fills
    // from warehouse's key.
    QCOMPARE(m_database->columns(QStringLiteral("warehouse__opening_hours")),
             (QStringList{QStringLiteral("zef_id"), QStringLiteral("zef_owner_id"),
                          QStringLiteral("weekday")}));
    // The key ties a row of the additional table to its type's row; defaults fill the rest.
    QVERIFY(m_database->execute(QStringLiteral("INSERT INTO warehouse (address) VALUES ('x')")));
    QVERIFY(m_database->execute(QStringLiteral(
        "INSERT INTO warehouse__opening_hours (zef_owner_id) SELECT zef_id FROM warehouse")));
    // capacity and weekday were left out of the inserts, so the 0 and 1 read here come from the
    // defaults the catalogue lists.
    QCOMPARE(m_database->rows(QStringLiteral("SELECT capacity FROM warehouse")),
             QStringList{QStringLiteral("0")});
    QCOMPARE(m_database->rows(QStringLiteral("SELECT weekday FROM warehouse__opening_hours")),
             QStringList{QStringLiteral("1")});
    // plate was defined NOT NULL, so the database itself refuses a null.
    QVERIFY(!m_database->execute(QStringLiteral("INSERT INTO truck (plate) VALUES (NULL)")));
}

void TestDbPush::secondPushChangesNothing() {
    m_installation->copyDemo();
    QCOMPARE(push().exitCode, 0);
    // A stored row makes any rebuild of truck that dropped data show up below.
    QVERIFY(m_database->execute(QStringLiteral("INSERT INTO truck (plate) VALUES ('AB-12')")));
    // The digests are kept so the test can show that the repeated push rewrites no catalogue row.
    const QStringList catalogue =
        m_database->rows(QStringLiteral("SELECT name, digest FROM zef_types ORDER BY name"));
    const DbInstallation::Run plan = push({QStringLiteral("--plan"), QStringLiteral("-x")});
    QCOMPARE(plan.exitCode, 0);
    // Matching the newlines on both sides requires "nothing to change" to stand on a line of its
    // own.
    QVERIFY2(plan.out.contains(QLatin1String("\nnothing to change\n")), qPrintable(plan.out));
    QVERIFY2(!plan.out.contains(QLatin1String("INSERT")) &&
                 !plan.out.contains(QLatin1String("ALTER")),
             qPrintable(plan.out));
    // A push with nothing to change still reports each of the three types as written.
    const DbInstallation::Run again = push();
    QCOMPARE(again.exitCode, 0);
    QCOMPARE(again.out.count(QLatin1String("[V]")), 3);
    QCOMPARE(m_database->rows(QStringLiteral("SELECT plate FROM truck")),
             QStringList{QStringLiteral("AB-12")});
    QCOMPARE(m_database->rows(QStringLiteral("SELECT name, digest FROM zef_types ORDER BY name")),
             catalogue);
}

void TestDbPush::addedFieldsAddColumnsAndKeepRows() {
    writeFleet(*m_installation, truckFields);
    QCOMPARE(push().exitCode, 0);
    // One row stored before the change shows that adding columns keeps existing data.
    QVERIFY(m_database->execute(
        QStringLiteral("INSERT INTO truck (plate, load) VALUES ('AB-12', 2.5)")));
    QJsonArray more = truckFields;
    // axles is NOT NULL with the default 2, so the existing row can take a value; note is nullable
    // and has no default.
    more.append(DbInstallation::field(QStringLiteral("axles"), QStringLiteral("integer"), false, 0,
                                      QStringLiteral("2")));
    more.append(DbInstallation::field(QStringLiteral("note"), QStringLiteral("string")));
    writeFleet(*m_installation, more);
    const DbInstallation::Run run = push();
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(m_database->columns(QStringLiteral("truck")),
             (QStringList{QStringLiteral("zef_id"), QStringLiteral("plate"), QStringLiteral("load"),
                          QStringLiteral("axles"), QStringLiteral("note")}));
    // The old row reads AB-12|2.5|2|: axles took its default, and note, being null, prints as
    // nothing.
    QCOMPARE(m_database->rows(QStringLiteral("SELECT plate, load, axles, note FROM truck")),
             QStringList{QStringLiteral("AB-12|2.5|2|")});
    // SQLite gets the columns by an edited table definition: the file stays sound.
    if (!m_database->isPostgres())
        QCOMPARE(m_database->rows(QStringLiteral("PRAGMA integrity_check")),
                 QStringList{QStringLiteral("ok")});
    // The catalogue's positions follow the new definition order.
    QCOMPARE(m_database->rows(QStringLiteral(
                 "SELECT name FROM zef_fields WHERE type_name = 'truck' ORDER BY position")),
             (QStringList{QStringLiteral("plate"), QStringLiteral("load"), QStringLiteral("axles"),
                          QStringLiteral("note")}));
}

// Each row gives five things: the changed truck fields, whether --allow-data-loss is passed, a
// text that both the plan and the push must print, whether the change is applied, and the truck
// columns and first row expected afterwards. The test stores AB-1234 with load 2.5 and CD-1
// without load, so load holds 1 value and 1 null.
void TestDbPush::dataLosingChanges_data() {
    QTest::addColumn<QJsonArray>("changed");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<QString>("listed");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<QStringList>("columnsAfter");
    QTest::addColumn<QString>("rowAfter");
    const QStringList kept{QStringLiteral("zef_id"), QStringLiteral("plate"),
                           QStringLiteral("load")};
    // Drops load, which holds a value for AB-1234.
    const QJsonArray withoutLoad{truckFields.at(0)};
    // Narrows plate from 16 to 4 characters; AB-1234 is longer than that, while CD-1 fits.
    const QJsonArray narrower{
        DbInstallation::field(QStringLiteral("plate"), QStringLiteral("string"), false, 4),
        truckFields.at(1)};
    // Makes load NOT NULL over CD-1's null.
    const QJsonArray loadRequired{
        truckFields.at(0),
        DbInstallation::field(QStringLiteral("load"), QStringLiteral("double"), false)};
    QTest::newRow("drop a column with values")
        << withoutLoad << false
        << QStringLiteral("[!] drop column load of table truck not applied: would lose data "
                          "(column load of truck: 1 value)")
        << false << kept << QStringLiteral("AB-1234|2.5");
    QTest::newRow("drop a column with values, allowed")
        << withoutLoad << true
        << QStringLiteral("[!] drop column load of table truck: applied, stored data may be lost "
                          "(column load of truck: 1 value)")
        << true << QStringList{QStringLiteral("zef_id"), QStringLiteral("plate")}
        << QStringLiteral("AB-1234");
    QTest::newRow("narrow a length")
        << narrower << false
        << QStringLiteral("[!] change column plate of table truck from VARCHAR(16) to VARCHAR(4) "
                          "not applied: would lose data (column plate of truck: 1 value)")
        << false << kept << QStringLiteral("AB-1234|2.5");
    // Once applied, the narrowing cuts AB-1234 to its first four characters, AB-1.
    QTest::newRow("narrow a length, allowed")
        << narrower << true
        << QStringLiteral("[!] change column plate of table truck from VARCHAR(16) to VARCHAR(4): "
                          "applied, stored data may be lost (column plate of truck: 1 value)")
        << true << kept << QStringLiteral("AB-1|2.5");
    QTest::newRow("NOT NULL over nulls")
        << loadRequired << false
        << QStringLiteral("[!] make column load of table truck NOT NULL would fail: column load "
                          "of truck: 1 null")
        << false << kept << QStringLiteral("AB-1234|2.5");
    // The nulls would make the statement fail: the flag cannot help.
    QTest::newRow("NOT NULL over nulls, allowed")
        << loadRequired << true
        << QStringLiteral("[!] make column load of table truck NOT NULL would fail: column load "
                          "of truck: 1 null")
        << false << kept << QStringLiteral("AB-1234|2.5");
    // The default stands in for the null of CD-1.
    QTest::newRow("NOT NULL over nulls with a default")
        << QJsonArray{truckFields.at(0),
                      DbInstallation::field(QStringLiteral("load"), QStringLiteral("double"), false,
                                            0, QStringLiteral("0.5"))}
        << false << QString() << true << kept << QStringLiteral("AB-1234|2.5");
    // Even with the flag, the new NOT NULL column has nothing to put in the two stored rows, so
    // the statement would fail and the change is not applied.
    QTest::newRow("NOT NULL column without default over rows")
        << QJsonArray{truckFields.at(0), truckFields.at(1),
                      DbInstallation::field(QStringLiteral("axles"), QStringLiteral("integer"),
                                            false)}
        << true
        << QStringLiteral("[!] add column axles NOT NULL without a default to table truck would "
                          "fail: table truck: 2 rows")
        << false << kept << QStringLiteral("AB-1234|2.5");
    // AB-1234 cannot become an integer; only the start of the message is matched.
    QTest::newRow("values that do not convert")
        << QJsonArray{DbInstallation::field(QStringLiteral("plate"), QStringLiteral("integer"),
                                            false),
                      truckFields.at(1)}
        << true << QStringLiteral("[!] change column plate of table truck from VARCHAR(16) to ")
        << false << kept << QStringLiteral("AB-1234|2.5");
}

void TestDbPush::dataLosingChanges() {
    QFETCH(QJsonArray, changed);
    QFETCH(bool, allowed);
    QFETCH(QString, listed);
    QFETCH(bool, applied);
    QFETCH(QStringList, columnsAfter);
    QFETCH(QString, rowAfter);
    // Both rows are stored before the definitions change, so every row is measured against 1 value
    // and 1 null in load and 2 rows in truck.
    writeFleet(*m_installation, truckFields);
    QCOMPARE(push().exitCode, 0);
    QVERIFY(m_database->execute(
        QStringLiteral("INSERT INTO truck (plate, load) VALUES ('AB-1234', 2.5)")));
    QVERIFY(m_database->execute(QStringLiteral("INSERT INTO truck (plate) VALUES ('CD-1')")));
    writeFleet(*m_installation, changed);
    QStringList arguments{QStringLiteral("-x")};
    if (allowed)
        arguments.prepend(QStringLiteral("--allow-data-loss"));
    // The plan finds what the push would meet.
    const DbInstallation::Run plan = push(QStringList{QStringLiteral("--plan")} + arguments);
    // An empty listed text is contained in any output, so the row with a default checks only the
    // exit codes, columns and rows.
    QVERIFY2(plan.out.contains(listed), qPrintable(plan.out));
    // The plan exits 1 whenever the push would leave a change unapplied.
    QCOMPARE(plan.exitCode, applied ? 0 : 1);
    const DbInstallation::Run run = push(arguments);
    QVERIFY2(run.out.contains(listed), qPrintable(run.out));
    QCOMPARE(run.exitCode, applied ? 0 : 1);
    // A change that is not applied must be stopped before any statement reaches the database, not
    // by a refusal from the database.
    QVERIFY2(applied || !run.err.contains(QLatin1String("the database refused")),
             qPrintable(run.err));
    // There are two [V] lines, for truck and rack, only when the push went through; a refused push
    // reports no type as written.
    QCOMPARE(run.out.count(QLatin1String("[V]")), applied ? 2 : 0);
    QCOMPARE(m_database->columns(QStringLiteral("truck")), columnsAfter);
    // The SELECT names every column after zef_id. For kept it reads SELECT plate, load FROM truck
    // ORDER BY zef_id, and its first row is AB-1234|2.5.
    const QStringList rows = m_database->rows(QStringLiteral("SELECT ") +
                                              columnsAfter.mid(1).join(QStringLiteral(", ")) +
                                              QStringLiteral(" FROM truck ORDER BY zef_id"));
    QCOMPARE(rows.value(0), rowAfter);
    // No row is ever deleted; only values may change.
    QCOMPARE(rows.size(), 2);
}

void TestDbPush::renamedTypeLeavesTheOldTable_data() {
    QTest::addColumn<bool>("allowed");
    QTest::newRow("left in place") << false;
    QTest::newRow("dropped with --allow-data-loss") << true;
}

void TestDbPush::renamedTypeLeavesTheOldTable() {
    QFETCH(bool, allowed);
    writeFleet(*m_installation, truckFields);
    QCOMPARE(push().exitCode, 0);
    QVERIFY(m_database->execute(QStringLiteral("INSERT INTO truck (plate) VALUES ('AB-12')")));
    // truck is renamed lorry with the same fields, and rack is kept as it was.
    m_installation->writeModule(
        QStringLiteral("module_fleet.zef"),
        {DbInstallation::type(QStringLiteral("lorry"), truckFields),
         DbInstallation::type(
             QStringLiteral("rack"), {DbInstallation::field(QStringLiteral("slot"))},
             {DbInstallation::table(
                 QStringLiteral("history"),
                 {DbInstallation::field(QStringLiteral("at"), QStringLiteral("datetime"))})})});
    QStringList arguments{QStringLiteral("-x")};
    if (allowed)
        arguments.prepend(QStringLiteral("--allow-data-loss"));
    const DbInstallation::Run run = push(arguments);
    // Leaving a table in place is reported with [!] but is no failure.
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(
        run.out.contains(QStringLiteral("[!] table truck of type truck is no longer defined: ") +
                         (allowed ? QStringLiteral("dropped") : QStringLiteral("left in place"))),
        qPrintable(run.out));
    // The new table lorry always appears; truck's table, with its row, goes only when the flag is
    // passed.
    QVERIFY(m_database->tables().contains(QStringLiteral("lorry")));
    QCOMPARE(m_database->tables().contains(QStringLiteral("truck")), !allowed);
    if (!allowed)
        QCOMPARE(m_database->rows(QStringLiteral("SELECT plate FROM truck")),
                 QStringList{QStringLiteral("AB-12")});
    // The catalogue drops truck even where its table stays.
    QCOMPARE(m_database->rows(QStringLiteral("SELECT name FROM zef_types ORDER BY name")),
             (QStringList{QStringLiteral("lorry"), QStringLiteral("rack")}));
    QCOMPARE(m_database->rows(
                 QStringLiteral("SELECT DISTINCT type_name FROM zef_fields ORDER BY type_name")),
             (QStringList{QStringLiteral("lorry"), QStringLiteral("rack")}));
    // Listed again by the next push until it is dropped.
    const DbInstallation::Run next = push();
    // Without the flag, the leftover table is listed again on the following push.
    QCOMPARE(next.out.contains(QLatin1String("[!] table truck")), !allowed);
}

void TestDbPush::planChangesNothing() {
    writeFleet(*m_installation, truckFields);
    // Plans against a database that holds nothing yet.
    const DbInstallation::Run first = push({QStringLiteral("--plan"), QStringLiteral("-x")});
    QCOMPARE(first.err, QString());
    QCOMPARE(first.exitCode, 0);
    // Progress lines are for pushes: the editor would count a plan's types as written.
    QCOMPARE(first.out.count(QLatin1String("[V]")), 0);
    QVERIFY2(first.out.contains(QLatin1String("CREATE TABLE \"truck\" (")), qPrintable(first.out));
    QVERIFY2(first.out.contains(QLatin1String("CREATE TABLE \"rack__history\" (")),
             qPrintable(first.out));
    // The plan may leave no database at all, or one without tables.
    QVERIFY(!m_database->exists() || m_database->tables().isEmpty());
    // Only this push creates the tables that the second plan compares against.
    QCOMPARE(push().exitCode, 0);
    QJsonArray more = truckFields;
    more.append(DbInstallation::field(QStringLiteral("axles")));
    writeFleet(*m_installation, more);
    const QStringList before =
        m_database->rows(QStringLiteral("SELECT name, digest FROM zef_types"));
    const DbInstallation::Run second = push({QStringLiteral("--plan"), QStringLiteral("-x")});
    QCOMPARE(second.exitCode, 0);
    QVERIFY2(second.out.contains(QLatin1String("\"axles\"")), qPrintable(second.out));
    QCOMPARE(
        m_database->columns(QStringLiteral("truck")),
        (QStringList{QStringLiteral("zef_id"), QStringLiteral("plate"), QStringLiteral("load")}));
    // The plan rewrote no digest.
    QCOMPARE(m_database->rows(QStringLiteral("SELECT name, digest FROM zef_types")), before);
}

void TestDbPush::catalogueRowsGoBeforeTheTables() {
    writeFleet(*m_installation, truckFields);
    const DbInstallation::Run plan = push({QStringLiteral("--plan"), QStringLiteral("-x")});
    QCOMPARE(plan.exitCode, 0);
    const QStringList lines = plan.out.split(QLatin1Char('\n'));
    // Both indices stay -1 until a line of their kind is found.
    int lastCatalogueRow = -1;
    int firstTypeTable = -1;
    for (int i = 0; i < lines.size(); ++i) {
        // Tracks the last INSERT into any table whose name starts with zef_.
        if (lines.at(i).startsWith(QLatin1String("INSERT INTO \"zef_")))
            lastCatalogueRow = i;
        // Keeps the first CREATE TABLE for a type's table, skipping those for the zef_ catalogue
        // tables.
        if (firstTypeTable < 0 && lines.at(i).startsWith(QLatin1String("CREATE TABLE \"")) &&
            !lines.at(i).startsWith(QLatin1String("CREATE TABLE \"zef_")))
            firstTypeTable = i;
    }
    // Both kinds of line must be present before their order means anything.
    QVERIFY2(lastCatalogueRow >= 0 && firstTypeTable >= 0, qPrintable(plan.out));
    QVERIFY2(lastCatalogueRow < firstTypeTable, qPrintable(plan.out));
    // Applied in that order, the push leaves what the plan promised.
    QCOMPARE(push().exitCode, 0);
    QCOMPARE(m_database->rows(QStringLiteral("SELECT name FROM zef_types ORDER BY name")),
             (QStringList{QStringLiteral("rack"), QStringLiteral("truck")}));
    QCOMPARE(
        m_database->columns(QStringLiteral("truck")),
        (QStringList{QStringLiteral("zef_id"), QStringLiteral("plate"), QStringLiteral("load")}));
}

void TestDbPush::failingStatementLeavesTheDatabaseAsBefore() {
    writeFleet(*m_installation, truckFields);
    QCOMPARE(push().exitCode, 0);
    QVERIFY(m_database->execute(QStringLiteral("INSERT INTO truck (plate) VALUES ('AB-12')")));
    // A snapshot of the catalogue's fields, taken before the failing push.
    const QStringList catalogue =
        m_database->rows(QStringLiteral("SELECT type_name, table_name, position, name FROM "
                                        "zef_fields ORDER BY type_name, table_name, position"));
    // truck, the first type, changes fine; rack then loses its empty column slot, which a view
    // made by hand still reads, so that both engines refuse the change.
    QVERIFY(m_database->execute(QStringLiteral("CREATE VIEW rack_slots AS SELECT slot FROM rack")));
    QJsonArray more = truckFields;
    more.append(DbInstallation::field(QStringLiteral("axles")));
    // rack's slot is replaced by bay, so slot would be dropped. With no values in slot, no
    // data-loss rule stops the drop, and only the view makes the engine refuse it.
    writeFleet(*m_installation, more, {DbInstallation::field(QStringLiteral("bay"))});
    const DbInstallation::Run run = push();
    QCOMPARE(run.exitCode, 1);
    // The database's error names the rack table in quotes, after zef.exe's own prefix.
    QVERIFY2(run.err.startsWith(QLatin1String("zef.exe: the database refused ")) &&
                 run.err.contains(QLatin1String("\"rack")),
             qPrintable(run.err));
    // truck has no axles: its change, made before rack's, was undone together with the rest.
    QCOMPARE(
        m_database->columns(QStringLiteral("truck")),
        (QStringList{QStringLiteral("zef_id"), QStringLiteral("plate"), QStringLiteral("load")}));
    QCOMPARE(
        m_database->rows(QStringLiteral("SELECT type_name, table_name, position, name FROM "
                                        "zef_fields ORDER BY type_name, table_name, position")),
        catalogue);
    // The stored row survives the failed push.
    QCOMPARE(m_database->rows(QStringLiteral("SELECT plate FROM truck")),
             QStringList{QStringLiteral("AB-12")});
}

void TestDbPush::hostileValuesAreStoredAsText() {
    // hostile carries quotes, a semicolon and a comment marker; dropper tries to close a quoted
    // identifier.
    const QString hostile = QStringLiteral("it's \"quoted\"; DROP TABLE zef_types; --");
    const QString dropper = QStringLiteral("x\"; DROP TABLE \"truck\"; --");
    // hostile becomes the default of plate, a nullable string field with no length.
    QJsonObject truck =
        DbInstallation::type(QStringLiteral("truck"),
                             {DbInstallation::field(QStringLiteral("plate"),
                                                    QStringLiteral("string"), true, 0, hostile)});
    truck.insert(QStringLiteral("description"), dropper);
    truck.insert(QStringLiteral("meta"), QJsonObject{{QStringLiteral("note"), hostile}});
    m_installation->writeModule(QStringLiteral("module_fleet.zef"), {truck});
    // The chain's name is dropper, and its only member type name is hostile.
    m_installation->writeChainFile(QStringLiteral("chain_file_c.zeflcs"),
                                   {QJsonObject{{QStringLiteral("link_chain_type"), dropper},
                                                {QStringLiteral("types"), QJsonArray{hostile}}}});
    const DbInstallation::Run run = push();
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(m_database->rows(QStringLiteral("SELECT description FROM zef_types")),
             QStringList{dropper});
    // meta comes back as compact JSON, with the inner quotes escaped by JSON.
    QCOMPARE(m_database->rows(QStringLiteral("SELECT meta FROM zef_types")),
             QStringList{
                 QStringLiteral("{\"note\":\"it's \\\"quoted\\\"; DROP TABLE zef_types; --\"}")});
    QCOMPARE(m_database->rows(QStringLiteral("SELECT default_value FROM zef_fields")),
             QStringList{hostile});
    // Both the chain name and the member name are stored exactly as given, joined here by '|'.
    QCOMPARE(m_database->rows(QStringLiteral("SELECT chain, type_name FROM zef_chain_members")),
             QStringList{dropper + QLatin1Char('|') + hostile});
    // The default reached the table as a literal, not as SQL.
    QVERIFY(m_database->execute(QStringLiteral("INSERT INTO truck (zef_id) VALUES (7)")));
    QCOMPARE(m_database->rows(QStringLiteral("SELECT plate FROM truck")), QStringList{hostile});
    // zef_types still exists, so none of the texts ran as SQL.
    QVERIFY(m_database->tables().contains(QStringLiteral("zef_types")));
}

// Each row names a type and one field for a new module, plus the name the error must quote. The
// rows cover an injection attempt, quotes, a schema prefix, a space, and the names zef.exe uses
// itself for a catalogue table and the key column.
void TestDbPush::hostileNamesAreRefused_data() {
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("refused");
    const QString dropper = QStringLiteral("x\"; DROP TABLE \"zef_types\"; --");
    QTest::newRow("type name") << dropper << QStringLiteral("plate") << dropper;
    QTest::newRow("field name") << QStringLiteral("van") << dropper << dropper;
    QTest::newRow("quoted field name")
        << QStringLiteral("van") << QStringLiteral("\"plate\"") << QStringLiteral("\"plate\"");
    QTest::newRow("schema-qualified type")
        << QStringLiteral("public.truck") << QStringLiteral("plate")
        << QStringLiteral("public.truck");
    QTest::newRow("space") << QStringLiteral("my type") << QStringLiteral("plate")
                           << QStringLiteral("my type");
    QTest::newRow("catalogue name")
        << QStringLiteral("zef_types") << QStringLiteral("plate") << QStringLiteral("zef_types");
    QTest::newRow("key column") << QStringLiteral("van") << QStringLiteral("zef_id")
                                << QStringLiteral("zef_id");
}

void TestDbPush::hostileNamesAreRefused() {
    QFETCH(QString, typeName);
    QFETCH(QString, fieldName);
    QFETCH(QString, refused);
    writeFleet(*m_installation, truckFields);
    // The fleet is pushed first, so the refusal has tables and a catalogue to leave as they are.
    QCOMPARE(push().exitCode, 0);
    const QStringList tables = m_database->tables();
    // module_other.zef holds only the bad type, with a single field.
    m_installation->writeModule(
        QStringLiteral("module_other.zef"),
        {DbInstallation::type(typeName, {DbInstallation::field(fieldName)})});
    const DbInstallation::Run run = push();
    QCOMPARE(run.exitCode, 1);
    // The error quotes the offending name.
    QVERIFY2(run.err.contains(QStringLiteral("\"") + refused +
                              QStringLiteral("\" cannot be a table or column name")),
             qPrintable(run.err));
    // No table is made, and module_other.zef is never recorded.
    QCOMPARE(m_database->tables(), tables);
    QCOMPARE(m_database->rows(QStringLiteral("SELECT name FROM zef_modules ORDER BY name")),
             QStringList{QStringLiteral("module_fleet.zef")});
}

void TestDbPush::unknownFieldTypeIsRefused() {
    // truck is valid and till is not, and both sit in the same module.
    m_installation->writeModule(
        QStringLiteral("module_fleet.zef"),
        {DbInstallation::type(QStringLiteral("truck"), truckFields),
         DbInstallation::type(
             QStringLiteral("till"),
             {DbInstallation::field(QStringLiteral("cash"), QStringLiteral("money"))})});
    const DbInstallation::Run run = push();
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(
        run.err.contains(QLatin1String("type till: field cash has the unknown type \"money\"")),
        qPrintable(run.err));
    // Not even truck is created: the definitions are checked before anything is written.
    QVERIFY(!m_database->exists() || m_database->tables().isEmpty());
}

void TestDbPush::prepareDroppedLoad() {
    writeFleet(*m_installation, truckFields);
    QCOMPARE(push().exitCode, 0);
    QVERIFY(m_database->execute(
        QStringLiteral("INSERT INTO truck (plate, load) VALUES ('AB-1234', 2.5)")));
    // axles takes the defaults of field(), and load is dropped while AB-1234 still holds a value
    // for it.
    writeFleet(*m_installation,
               {truckFields.at(0), DbInstallation::field(QStringLiteral("axles"))});
}

void TestDbPush::jsonPlanDescribesEachStep() {
    prepareDroppedLoad();
    const DbInstallation::Run run = push({QStringLiteral("--plan"), QStringLiteral("--format"),
                                          QStringLiteral("json"), QStringLiteral("-x")});
    // Without --allow-data-loss the plan holds a change it refuses.
    QCOMPARE(run.exitCode, 1);
    QJsonParseError error;
    // A parse error is reported together with the full output.
    const QJsonObject plan = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(run.out));
    // zef_plan carries the plan's format number.
    QCOMPARE(plan.value(QStringLiteral("zef_plan")).toInt(), 1);
    QVERIFY(!plan.value(QStringLiteral("digest")).toString().isEmpty());
    QVERIFY(plan.value(QStringLiteral("database"))
                .toString()
                .startsWith(m_database->isPostgres() ? QLatin1String("postgresql://")
                                                     : QLatin1String("sqlite:")));
    // A contains check with an empty password would always be true, so the password is looked for
    // only when there is one.
    QVERIFY(!run.out.contains(m_database->password()) || m_database->password().isEmpty());
    // scope.all_types is true because no -t was given.
    QCOMPARE(plan.value(QStringLiteral("scope")).toObject().value(QStringLiteral("all_types")),
             QJsonValue(true));
    // applicable is true in this plan even though the exit code is 1 for the refused change.
    QCOMPARE(plan.value(QStringLiteral("applicable")), QJsonValue(true));
    QVERIFY2(plan.value(QStringLiteral("messages"))
                 .toArray()
                 .contains(QStringLiteral("[!] drop column load of table truck not applied: would "
                                          "lose data (column load of truck: 1 value)")),
             qPrintable(run.out));
    QStringList risky;
    bool catalogue = false;
    // Every step must carry its SQL and its kind, and at least one step must be of kind catalogue.
    // Each step whose risk is not none is collected as type|table|risk|reason.
    for (const QJsonValue &value : plan.value(QStringLiteral("steps")).toArray()) {
        const QJsonObject step = value.toObject();
        QVERIFY2(!step.value(QStringLiteral("sql")).toString().isEmpty() &&
                     !step.value(QStringLiteral("kind")).toString().isEmpty(),
                 qPrintable(run.out));
        catalogue = catalogue || step.value(QStringLiteral("kind")) == QStringLiteral("catalogue");
        if (step.value(QStringLiteral("risk")) != QStringLiteral("none"))
            risky.append(QStringList{step.value(QStringLiteral("type")).toString(),
                                     step.value(QStringLiteral("table")).toString(),
                                     step.value(QStringLiteral("risk")).toString(),
                                     step.value(QStringLiteral("reason")).toString()}
                             .join(QLatin1Char('|')));
    }
    QVERIFY(catalogue);
    // Exactly one step is risky: dropping load, counted as 1 value.
    QCOMPARE(risky,
             QStringList{QStringLiteral("truck|truck|data loss|column load of truck: 1 value")});
    // Planning wrote nothing, so load is still there.
    QCOMPARE(
        m_database->columns(QStringLiteral("truck")),
        (QStringList{QStringLiteral("zef_id"), QStringLiteral("plate"), QStringLiteral("load")}));
}

void TestDbPush::applyPlanAppliesThePlan() {
    prepareDroppedLoad();
    // savePlan stores a plan made with --allow-data-loss, yet applying it still requires the flag
    // a second time.
    const QString plan =
        m_installation->savePlan({QStringLiteral("--allow-data-loss"), QStringLiteral("-x")});
    // The first apply leaves out the flag and is refused with a message that names it.
    const DbInstallation::Run refused = push({QStringLiteral("--apply-plan"), plan});
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains(QLatin1String("--allow-data-loss")), qPrintable(refused.err));
    // Only a plan that went stale is marked so: planning again would not help this one.
    QVERIFY2(!refused.out.split(QLatin1Char('\n')).contains(QStringLiteral("[stale plan]")),
             qPrintable(refused.out));
    QCOMPARE(
        m_database->columns(QStringLiteral("truck")),
        (QStringList{QStringLiteral("zef_id"), QStringLiteral("plate"), QStringLiteral("load")}));
    // With the flag the plan applies: two [V] lines for truck and rack, load gone, axles added and
    // the row kept.
    const DbInstallation::Run applied =
        push({QStringLiteral("--apply-plan"), plan, QStringLiteral("--allow-data-loss")});
    QCOMPARE(applied.err, QString());
    QCOMPARE(applied.exitCode, 0);
    QCOMPARE(applied.out.count(QLatin1String("[V]")), 2);
    QCOMPARE(
        m_database->columns(QStringLiteral("truck")),
        (QStringList{QStringLiteral("zef_id"), QStringLiteral("plate"), QStringLiteral("axles")}));
    QCOMPARE(m_database->rows(QStringLiteral("SELECT plate FROM truck")),
             QStringList{QStringLiteral("AB-1234")});
}

// Each row changes something after the plan is saved. The change is either SQL run against the
// database, new definitions, or, on PostgreSQL, the same SQL against a plan split into batches.
void TestDbPush::applyPlanRefusesAStalePlan_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("definitionsChanged");
    // PostgreSQL only: the plan also creates more tables than one transaction has locks for.
    QTest::addColumn<bool>("batched");
    QTest::newRow("a column added by hand")
        << QStringLiteral("ALTER TABLE truck ADD COLUMN extra INTEGER") << false << false;
    // A second value in load makes 2 where the plan counted 1.
    QTest::newRow("a value where the plan found none")
        << QStringLiteral("INSERT INTO truck (plate, load) VALUES ('CD-1', 1.5)") << false << false;
    QTest::newRow("the definitions") << QString() << true << false;
    QTest::newRow("a value where a plan of batches found none")
        << QStringLiteral("INSERT INTO truck (plate, load) VALUES ('CD-1', 1.5)") << false << true;
}

void TestDbPush::applyPlanRefusesAStalePlan() {
    QFETCH(QString, sql);
    QFETCH(bool, definitionsChanged);
    QFETCH(bool, batched);
    // The batched row needs PostgreSQL.
    if (batched && !m_database->isPostgres())
        QSKIP("SQLite has no lock table to fill");
    prepareDroppedLoad();
    // module_b.zef makes the plan large enough to be split into batches.
    if (batched)
        m_installation->writeBeyondTheLockTable(QStringLiteral("module_b.zef"));
    const QString plan =
        m_installation->savePlan({QStringLiteral("--allow-data-loss"), QStringLiteral("-x")});
    // The change comes after savePlan, so the saved plan no longer matches.
    if (!sql.isEmpty())
        QVERIFY(m_database->execute(sql));
    // truck gets wheels in place of axles.
    if (definitionsChanged)
        writeFleet(*m_installation,
                   {truckFields.at(0), DbInstallation::field(QStringLiteral("wheels"))});
    // A snapshot of what the refused apply must leave untouched.
    const QStringList tables = m_database->tables();
    const QStringList columns = m_database->columns(QStringLiteral("truck"));
    const QStringList catalogue =
        m_database->rows(QStringLiteral("SELECT name, digest FROM zef_types ORDER BY name"));
    const DbInstallation::Run run =
        push({QStringLiteral("--apply-plan"), plan, QStringLiteral("--allow-data-loss")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QLatin1String(
                 "nothing was written: the database or the definitions changed since the plan "
                 "was made")),
             qPrintable(run.err));
    // The message comes in the user's language; programs read the marker line.
    QVERIFY2(run.out.split(QLatin1Char('\n')).contains(QStringLiteral("[stale plan]")),
             qPrintable(run.out));
    // Nothing the push would have done is reported as done.
    QVERIFY2(!run.out.contains(QLatin1String("[!]")), qPrintable(run.out));
    QCOMPARE(m_database->tables(), tables);
    QCOMPARE(m_database->columns(QStringLiteral("truck")), columns);
    QCOMPARE(m_database->rows(QStringLiteral("SELECT name, digest FROM zef_types ORDER BY name")),
             catalogue);
}

// Each row gives types to push first, SQL to run before the check, the types to plan, the error
// that the plan and the push both print, and whether the row needs PostgreSQL.
void TestDbPush::physicalNamesCollide_data() {
    QTest::addColumn<QJsonArray>("before");
    QTest::addColumn<QString>("foreign");
    QTest::addColumn<QJsonArray>("types");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("postgresOnly");
    const QJsonObject plain = DbInstallation::field(QStringLiteral("x"));
    // Type a with the additional table b, which the database would name a__b.
    const QJsonObject withTable = DbInstallation::type(
        QStringLiteral("a"), {plain}, {DbInstallation::table(QStringLiteral("b"), {plain})});
    // A type whose own name is a__b.
    const QJsonObject typeAb = DbInstallation::type(QStringLiteral("a__b"), {plain});
    QTest::newRow("additional table and type")
        << QJsonArray() << QString() << QJsonArray{withTable, typeAb}
        << QStringLiteral("additional table b of type a and type a__b would both be named a__b "
                          "in the database")
        << false;
    // a, with its table b, is pushed first. Then a loses the table, and a new type a__b claims the
    // name still recorded for type a.
    QTest::newRow("type where another type's table was")
        << QJsonArray{withTable} << QString()
        << QJsonArray{DbInstallation::type(QStringLiteral("a"), {plain}), typeAb}
        << QStringLiteral("type a__b would be named a__b, which the database holds as a table of "
                          "type a")
        << false;
    // PostgreSQL names the primary key index of table thing thing_pkey, the same name as the table
    // of type thing_pkey.
    QTest::newRow("primary key index")
        << QJsonArray() << QString()
        << QJsonArray{DbInstallation::type(QStringLiteral("thing"), {plain}),
                      DbInstallation::type(QStringLiteral("thing_pkey"), {plain})}
        << QStringLiteral("the primary key index of type thing and type thing_pkey would both be "
                          "named thing_pkey in the database")
        << true;
    // Names that differ only in case map to the same lower-case name: Crate and crate both become
    // crate.
    QTest::newRow("types differing in case")
        << QJsonArray() << QString()
        << QJsonArray{DbInstallation::type(QStringLiteral("Crate"), {plain}),
                      DbInstallation::type(QStringLiteral("crate"), {plain})}
        << QStringLiteral("type Crate and type crate would both be named crate in the database")
        << false;
    QTest::newRow("fields differing in case")
        << QJsonArray() << QString()
        << QJsonArray{DbInstallation::type(QStringLiteral("g"),
                                           {DbInstallation::field(QStringLiteral("Id")),
                                            DbInstallation::field(QStringLiteral("id"))})}
        << QStringLiteral("type g: fields Id and id would both be column id of table g") << false;
    // A table made by plain SQL, outside zef.exe, blocks the name of type crate.
    QTest::newRow("a table zef.exe did not make")
        << QJsonArray() << QStringLiteral("CREATE TABLE crate (x INTEGER)")
        << QJsonArray{DbInstallation::type(QStringLiteral("crate"), {plain})}
        << QStringLiteral("type crate would be named crate, which the database holds as table "
                          "crate, which zef.exe did not make")
        << false;
}

void TestDbPush::physicalNamesCollide() {
    QFETCH(QJsonArray, before);
    QFETCH(QString, foreign);
    QFETCH(QJsonArray, types);
    QFETCH(QString, message);
    QFETCH(bool, postgresOnly);
    if (postgresOnly && !m_database->isPostgres())
        QSKIP("SQLite derives no names from a table");
    // The db folder exists before any row's SQL or push runs.
    QVERIFY(QDir().mkpath(m_installation->base() + QStringLiteral("/db")));
    if (!before.isEmpty()) {
        m_installation->writeModule(QStringLiteral("module_m.zef"), before);
        QCOMPARE(push().exitCode, 0);
    }
    if (!foreign.isEmpty())
        QVERIFY(m_database->execute(foreign));
    m_installation->writeModule(QStringLiteral("module_m.zef"), types);
    // A snapshot taken before the refused plan and push.
    const QStringList tables = m_database->tables();
    const DbInstallation::Run plan = push({QStringLiteral("--plan"), QStringLiteral("-x")});
    QCOMPARE(plan.exitCode, 1);
    QVERIFY2(plan.err.contains(message), qPrintable(plan.err));
    const DbInstallation::Run run = push();
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // The collision is found before any statement is sent, so no refusal from the database
    // appears.
    QVERIFY2(!run.err.contains(QLatin1String("refused")), qPrintable(run.err));
    QCOMPARE(m_database->tables(), tables);
}

// Each row changes truck by hand after the push; two of the three changes need PostgreSQL.
void TestDbPush::driftIsListedAndUndone_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("postgresOnly");
    QTest::newRow("a column added")
        << QStringLiteral("ALTER TABLE truck ADD COLUMN extra INTEGER") << false;
    QTest::newRow("a default changed")
        << QStringLiteral("ALTER TABLE truck ALTER COLUMN load SET DEFAULT 7.5") << true;
    QTest::newRow("a constraint dropped")
        << QStringLiteral("ALTER TABLE truck ALTER COLUMN plate DROP NOT NULL") << true;
}

void TestDbPush::driftIsListedAndUndone() {
    QFETCH(QString, change);
    QFETCH(bool, postgresOnly);
    if (postgresOnly && !m_database->isPostgres())
        QSKIP("SQLite alters no column in place");
    writeFleet(*m_installation, truckFields);
    QCOMPARE(push().exitCode, 0);
    QVERIFY(m_database->execute(change));
    const QString drift = QStringLiteral("[!] drift: table truck of type truck was changed "
                                         "outside zef.exe; the plan brings it back in line");
    // Drift is reported with [!], but the plan still exits 0.
    const DbInstallation::Run plan = push({QStringLiteral("--plan"), QStringLiteral("-x")});
    QCOMPARE(plan.exitCode, 0);
    QVERIFY2(plan.out.contains(drift), qPrintable(plan.out));
    // Programs see which steps undo the change: those of the changed table only.
    const DbInstallation::Run json = push({QStringLiteral("--plan"), QStringLiteral("--format"),
                                           QStringLiteral("json"), QStringLiteral("-x")});
    const QJsonArray steps =
        QJsonDocument::fromJson(json.out.toUtf8()).object().value(QLatin1String("steps")).toArray();
    QVERIFY(!steps.isEmpty());
    // Every step's drift flag is true exactly when the step touches table truck.
    for (const QJsonValue &step : steps)
        QCOMPARE(step[QLatin1String("drift")].toBool(),
                 step[QLatin1String("table")].toString() == QLatin1String("truck"));
    const DbInstallation::Run run = push();
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(drift), qPrintable(run.out));
    // After the push nothing is left to change: the drift was undone.
    const DbInstallation::Run again = push({QStringLiteral("--plan"), QStringLiteral("-x")});
    QVERIFY2(again.out.contains(QLatin1String("\nnothing to change\n")), qPrintable(again.out));
}

// Each row gives field f before and after, and the start of the text that a new row's f must read;
// an empty stored text means no default.
void TestDbPush::defaultsReachTheTable_data() {
    QTest::addColumn<QJsonObject>("before");
    QTest::addColumn<QJsonObject>("after");
    QTest::addColumn<QString>("stored");
    const QString f = QStringLiteral("f");
    const QString string = QStringLiteral("string");
    const QString integer = QStringLiteral("integer");
    QTest::newRow("text changed") << DbInstallation::field(f, string, true, 0, QStringLiteral("x"))
                                  << DbInstallation::field(f, string, true, 0, QStringLiteral("y"))
                                  << QStringLiteral("y");
    QTest::newRow("number changed")
        << DbInstallation::field(f, integer, true, 0, QStringLiteral("1"))
        << DbInstallation::field(f, integer, true, 0, QStringLiteral("2")) << QStringLiteral("2");
    QTest::newRow("set") << DbInstallation::field(f, integer)
                         << DbInstallation::field(f, integer, true, 0, QStringLiteral("5"))
                         << QStringLiteral("5");
    // The dropped row expects no value at all for f.
    QTest::newRow("dropped") << DbInstallation::field(f, integer, true, 0, QStringLiteral("5"))
                             << DbInstallation::field(f, integer) << QString();
    // The old default would not convert to the new type.
    QTest::newRow("text to number")
        << DbInstallation::field(f, string, true, 0, QStringLiteral("x"))
        << DbInstallation::field(f, integer, true, 0, QStringLiteral("3")) << QStringLiteral("3");
    // Only the date is compared, since the test matches just a prefix of the stored text as long
    // as stored.
    QTest::newRow("date and time") << DbInstallation::field(f, QStringLiteral("datetime"))
                                   << DbInstallation::field(f, QStringLiteral("datetime"), true, 0,
                                                            QStringLiteral("2024-05-01T10:30:00"))
                                   << QStringLiteral("2024-05-01");
}

void TestDbPush::defaultsReachTheTable() {
    QFETCH(QJsonObject, before);
    QFETCH(QJsonObject, after);
    QFETCH(QString, stored);
    // keep lets a row be inserted without naming f, so f takes its default.
    const QJsonArray keep{DbInstallation::field(QStringLiteral("keep"))};
    m_installation->writeModule(QStringLiteral("module_m.zef"),
                                {DbInstallation::type(QStringLiteral("g"), keep + before)});
    QCOMPARE(push().exitCode, 0);
    m_installation->writeModule(QStringLiteral("module_m.zef"),
                                {DbInstallation::type(QStringLiteral("g"), keep + after)});
    const DbInstallation::Run run = push();
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    // The table now says what the definitions say: the next plan has nothing to do.
    const DbInstallation::Run plan = push({QStringLiteral("--plan"), QStringLiteral("-x")});
    QVERIFY2(plan.out.contains(QLatin1String("\nnothing to change\n")), qPrintable(plan.out));
    // Only keep is given, so f is filled by the table's default.
    QVERIFY(m_database->execute(QStringLiteral("INSERT INTO g (keep) VALUES (1)")));
    const QString value =
        m_database->rows(QStringLiteral("SELECT CAST(f AS TEXT) FROM g")).value(0);
    // The value is compared only as far as stored goes; for the date row that is 2024-05-01
    // against the text's start.
    QCOMPARE(value.left(stored.size()), stored);
    // For the dropped row stored is empty, so left(0) always matches, and this check then requires
    // f to read as nothing.
    QCOMPARE(value.isEmpty(), stored.isEmpty());
}

void TestDbPush::singleTypeWritesOnlyThatType() {
    writeFleet(*m_installation, truckFields);
    // Only rack is pushed from module_fleet.zef.
    const DbInstallation::Run run = pushRack();
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    // One [V] for the one type.
    QCOMPARE(run.out.count(QLatin1String("[V]")), 1);
    // The catalogue holds rack alone, recorded under its module.
    QCOMPARE(m_database->rows(QStringLiteral("SELECT name, module FROM zef_types")),
             QStringList{QStringLiteral("rack|module_fleet.zef")});
    QVERIFY(m_database->tables().contains(QStringLiteral("rack__history")));
    QVERIFY(!m_database->tables().contains(QStringLiteral("truck")));
    // A second push of the same type sees its tables and only adds what is new.
    writeFleet(*m_installation, truckFields,
               {DbInstallation::field(QStringLiteral("slot")),
                DbInstallation::field(QStringLiteral("bay"))});
    // rack gains bay, and truck is still never pushed.
    const DbInstallation::Run again = pushRack();
    QCOMPARE(again.err, QString());
    QCOMPARE(again.exitCode, 0);
    QCOMPARE(
        m_database->columns(QStringLiteral("rack")),
        (QStringList{QStringLiteral("zef_id"), QStringLiteral("slot"), QStringLiteral("bay")}));
}

void TestDbPush::singleTypeSeesItsOwnRecordedTables() {
    writeFleet(*m_installation, truckFields);
    QCOMPARE(push().exitCode, 0);
    // zef_physical_tables records each table zef.exe made, together with its type.
    const QString catalogue = QStringLiteral("SELECT name, type_name FROM zef_physical_tables");
    const QStringList recorded = m_database->rows(catalogue);
    // rack loses its additional table; truck, not pushed, is left as it is.
    m_installation->writeModule(
        QStringLiteral("module_fleet.zef"),
        {DbInstallation::type(QStringLiteral("truck"), {}),
         DbInstallation::type(QStringLiteral("rack"),
                              {DbInstallation::field(QStringLiteral("slot"))})});
    const DbInstallation::Run run = pushRack();
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(QLatin1String("[!] table rack__history of type rack is no longer "
                                            "defined: left in place")),
             qPrintable(run.out));
    // The output does not mention truck at all.
    QVERIFY2(!run.out.contains(QLatin1String("truck")), qPrintable(run.out));
    // rack__history stays recorded because it was left in place.
    QCOMPARE(m_database->rows(catalogue), recorded);
    QCOMPARE(
        m_database->columns(QStringLiteral("truck")),
        (QStringList{QStringLiteral("zef_id"), QStringLiteral("plate"), QStringLiteral("load")}));
    QCOMPARE(m_database->rows(QStringLiteral("SELECT name FROM zef_types ORDER BY name")),
             (QStringList{QStringLiteral("rack"), QStringLiteral("truck")}));
}

void TestDbPush::singleTypeFromAnotherFolderKeepsItsModule() {
    writeFleet(*m_installation, truckFields);
    m_installation->writeModule(
        QStringLiteral("module_yard.zef"),
        {DbInstallation::type(QStringLiteral("crane"),
                              {DbInstallation::field(QStringLiteral("reach"))})});
    QCOMPARE(push().exitCode, 0);
    const QString types = QStringLiteral("SELECT name, module FROM zef_types ORDER BY name");
    const QStringList before = m_database->rows(types);
    // A copy elsewhere under the name of a module of the definition directory.
    const QString elsewhere = m_installation->base() + QStringLiteral("/elsewhere");
    QVERIFY(QDir().mkpath(elsewhere));
    QFile copy(elsewhere + QStringLiteral("/module_yard.zef"));
    QVERIFY(copy.open(QIODevice::WriteOnly));
    // The copy uses the name module_yard.zef but defines truck, which the catalogue holds under
    // module_fleet.zef.
    copy.write(
        QJsonDocument(QJsonObject{{QStringLiteral("module"),
                                   QJsonObject{{QStringLiteral("type"),
                                                QJsonArray{DbInstallation::type(
                                                    QStringLiteral("truck"), truckFields)}}}}})
            .toJson());
    copy.close();
    const DbInstallation::Run run = push(
        {QStringLiteral("-i"), copy.fileName(), QStringLiteral("-t"), QStringLiteral("truck")});
    // Pushing truck from another module file fails, and the catalogue stays as it was.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QLatin1String("type truck belongs to module_fleet.zef")),
             qPrintable(run.err));
    QCOMPARE(m_database->rows(types), before);
    // The type's own module file still pushes it.
    const DbInstallation::Run own =
        push({QStringLiteral("-i"),
              m_installation->definitionDirectory() + QStringLiteral("/module_fleet.zef"),
              QStringLiteral("-t"), QStringLiteral("truck")});
    QCOMPARE(own.err, QString());
    QCOMPARE(own.exitCode, 0);
}

void TestDbPush::pushBeyondTheLockTableIsBatched() {
    if (!m_database->isPostgres())
        QSKIP("SQLite has no lock table to fill");
    // A small module pushed first gives the database one type with one table.
    m_installation->writeModule(
        QStringLiteral("module_a.zef"),
        {DbInstallation::type(QStringLiteral("first"),
                              {DbInstallation::field(QStringLiteral("x"))})});
    QCOMPARE(push().exitCode, 0);
    // module_b.zef adds enough types to need batches.
    m_installation->writeBeyondTheLockTable(QStringLiteral("module_b.zef"));
    // The catalogue refuses its rows, so that the push fails after its batches.
    QVERIFY(m_database->execute(
        QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS "
                       "$$BEGIN RAISE EXCEPTION 'refused by a trigger'; END$$")));
    // The trigger raises on every insert into zef_types.
    QVERIFY(m_database->execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON zef_types "
                                               "FOR EACH ROW EXECUTE FUNCTION refuse()")));
    const DbInstallation::Run failed = push();
    QCOMPARE(failed.exitCode, 1);
    QVERIFY2(failed.err.contains(QLatin1String("refused by a trigger")), qPrintable(failed.err));
    // What is left: empty tables recorded as zef.exe's, and no type in the catalogue.
    QCOMPARE(m_database->rows(QStringLiteral("SELECT count(*) FROM zef_physical_tables")),
             QStringList{QStringLiteral("901")});
    // 901 recorded tables are the 900 that module_b.zef gets in
    // reviewedPlanBeyondTheLockTableIsBatched plus first's one. zef_types still holds only first,
    // because its new rows were refused.
    QCOMPARE(m_database->rows(QStringLiteral("SELECT count(*) FROM zef_types")),
             QStringList{QStringLiteral("1")});
    QVERIFY(m_database->execute(QStringLiteral("DROP TRIGGER refuse ON zef_types")));
    // Once the trigger is gone, the next push takes over the recorded empty tables and reports 451
    // types: the 450 of module_b.zef plus first.
    const DbInstallation::Run adopted = push();
    QCOMPARE(adopted.err, QString());
    QCOMPARE(adopted.exitCode, 0);
    QCOMPARE(adopted.out.count(QLatin1String("[V]")), 451);
    QCOMPARE(m_database->rows(QStringLiteral("SELECT count(*) FROM zef_types")),
             QStringList{QStringLiteral("451")});
    // An additional table from module_b.zef carries the owner key and its field y.
    QCOMPARE(m_database->columns(QStringLiteral("t449__rows")),
             (QStringList{QStringLiteral("zef_id"), QStringLiteral("zef_owner_id"),
                          QStringLiteral("y")}));
    // A plan made afterwards finds nothing to change.
    const DbInstallation::Run again = push({QStringLiteral("--plan"), QStringLiteral("-x")});
    QVERIFY2(again.out.contains(QLatin1String("\nnothing to change\n")), qPrintable(again.out));
}

void TestDbPush::reviewedPlanBeyondTheLockTableIsBatched() {
    if (!m_database->isPostgres())
        QSKIP("SQLite has no lock table to fill");
    // Into an empty database: the catalogue's own tables go with the first batch.
    m_installation->writeBeyondTheLockTable(QStringLiteral("module_b.zef"));
    // An empty database needs no --allow-data-loss.
    const QString plan = m_installation->savePlan({QStringLiteral("-x")});
    const DbInstallation::Run applied = push({QStringLiteral("--apply-plan"), plan});
    QCOMPARE(applied.err, QString());
    QCOMPARE(applied.exitCode, 0);
    // 450 types and 900 tables, with no earlier type in the database.
    QCOMPARE(applied.out.count(QLatin1String("[V]")), 450);
    QCOMPARE(m_database->rows(QStringLiteral("SELECT count(*) FROM zef_types")),
             QStringList{QStringLiteral("450")});
    QCOMPARE(m_database->rows(QStringLiteral("SELECT count(*) FROM zef_physical_tables")),
             QStringList{QStringLiteral("900")});
    QCOMPARE(m_database->columns(QStringLiteral("t449__rows")),
             (QStringList{QStringLiteral("zef_id"), QStringLiteral("zef_owner_id"),
                          QStringLiteral("y")}));
    const DbInstallation::Run again = push({QStringLiteral("--plan"), QStringLiteral("-x")});
    QVERIFY2(again.out.contains(QLatin1String("\nnothing to change\n")), qPrintable(again.out));
}

void TestDbPush::unreachableDatabaseFailsWithoutThePassword() {
    writeFleet(*m_installation, truckFields);
    QString secret;
    // Only PostgreSQL has a password; the connection setting keeps everything else and swaps the
    // password for a wrong one.
    if (m_database->isPostgres()) {
        secret = QStringLiteral("Wr0ng-S3cret");
        QString setting = m_database->setting();
        setting.replace(m_database->password(), secret);
        m_installation->setConnection(setting);
    } else {
        // A folder where the database file should be. (A file another writer holds makes the
        // push wait for it.)
        QVERIFY(QDir().mkpath(m_installation->base() + QStringLiteral("/db/demo.sqlite")));
    }
    const DbInstallation::Run run = push();
    QCOMPARE(run.exitCode, 1);
    // The error starts with zef.exe's prefix and names the target's scheme.
    QVERIFY2(run.err.startsWith(QLatin1String("zef.exe: ")), qPrintable(run.err));
    QVERIFY2(run.err.contains(m_database->isPostgres()
                                  ? QLatin1String("cannot connect to postgresql://")
                                  : QLatin1String("cannot connect to sqlite:")),
             qPrintable(run.err));
    // On SQLite secret stays empty, and an empty text is found in every output, so this check
    // applies only to PostgreSQL.
    QVERIFY(!m_database->isPostgres() || (!run.err.contains(secret) && !run.out.contains(secret)));
    QVERIFY(!run.out.contains(QLatin1String("[V]")));
    // Nothing was created, and on SQLite the folder was not replaced by a database file.
    if (m_database->isPostgres())
        QCOMPARE(m_database->tables(), QStringList());
    else
        QVERIFY(QFileInfo(m_installation->base() + QStringLiteral("/db/demo.sqlite")).isDir());
}

QTEST_GUILESS_MAIN(TestDbPush)
#include "tst_db_push.moc"
