// zef.exe --compare as a child process over SQLite and PostgreSQL: what a database holds that the
// definitions do not say, found without writing anything.
#include "db_installation.h"
#include "engine_fixture.h"
#include "test_database.h"

#include "model/database_comparison.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTest>

#include <memory>

namespace {

// The type names whose tables and additional tables appear in the findings as type/table.
const QString crate = QStringLiteral("crate");
const QString shelf = QStringLiteral("shelf");

// label is a string of length 20, which the definitions report as VARCHAR(20). weight_kg uses the
// field's default type.
QJsonArray crateFields() {
    return {DbInstallation::field(QStringLiteral("label"), QStringLiteral("string"), true, 20),
            DbInstallation::field(QStringLiteral("weight_kg"))};
}

// A type with one additional table named slots, whose database table appears in the findings as
// shelf__slots.
QJsonObject shelfType() {
    const QJsonObject slotTable{
        {QStringLiteral("name"), QStringLiteral("slots")},
        {QStringLiteral("description"), QString()},
        {QStringLiteral("continuous"), false},
        {QStringLiteral("fields"), QJsonArray{DbInstallation::field(QStringLiteral("pos"))}}};
    return DbInstallation::type(shelf, {DbInstallation::field(QStringLiteral("bay"))}, {slotTable});
}

// One line per finding, with what a reader acts on.
QStringList lines(const DatabaseComparison &comparison) {
    // kinds is indexed by the integer value of Finding::Kind, so its order must follow the enum. A
    // column line reads, e.g., "added crate/crate () note: VARCHAR(40) string(40) null default
    // none takeable".
    static const char *const kinds[] = {"added", "changed", "gone type", "other module"};
    QStringList out;
    for (const DatabaseComparison::Finding &finding : comparison.findings) {
        const DatabaseComparison::Column &have = finding.database;
        QString line = QStringLiteral("%1 %2/%3 (%4)")
                           .arg(QLatin1String(kinds[int(finding.kind)]), finding.type,
                                finding.table, finding.additionalTable);
        // Only findings of a type recorded under another module name both modules;
        // definitionModule is empty when the definitions lack the type.
        if (finding.kind == DatabaseComparison::Finding::Kind::OtherModule)
            line += QStringLiteral(" in %1, defined in %2")
                        .arg(finding.module, finding.definitionModule);
        // Column details are added only for column findings. Table findings such as a gone type
        // end after the parentheses.
        if (!finding.column.isEmpty())
            line += QStringLiteral(" %1: %2 %3(%4) %5 default %6 %7")
                        .arg(finding.column, have.sqlType, have.fieldType)
                        .arg(have.length)
                        .arg(have.isNull ? QStringLiteral("null") : QStringLiteral("not null"))
                        .arg(have.hasDefault ? have.defaultValue : QStringLiteral("none"))
                        .arg(finding.takeable() ? QStringLiteral("takeable")
                                                : QStringLiteral("not takeable"));
        out.append(line);
    }
    return out;
}

} // namespace

class TestDbCompare : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanup();
    void columnsChangedByHand_data();
    void columnsChangedByHand();
    void changedColumnKeepsWhatTheDefinitionsSay();
    void tablesOfGoneTypes();
    void typePushedFromAnotherModuleFile();
    void typesChangedSincePushAreNotCompared();
    void comparingCreatesNoDatabase();
    void textOutputListsTheFindings();

private:
    // -x pushes the module to the database. A failing QVERIFY2 here returns only from this helper,
    // so the calling test goes on.
    void pushFleet();
    // Runs zef.exe --compare --format json; the comparison it printed.
    DatabaseComparison compare();
    // The SQL of the running row's engine.
    bool execute(const QStringList &sqlite, const QStringList &postgres);

    std::unique_ptr<DbInstallation> m_installation;
    std::unique_ptr<TestDatabase> m_database;
};

void TestDbCompare::initTestCase_data() {
    EngineFixture::addRows();
}

void TestDbCompare::init() {
    EngineFixture::start(m_installation, m_database);
}

void TestDbCompare::cleanup() {
    m_database.reset();
    m_installation.reset();
}

void TestDbCompare::pushFleet() {
    m_installation->writeModule(QStringLiteral("module_fleet.zef"),
                                {DbInstallation::type(crate, crateFields()), shelfType()});
    const DbInstallation::Run pushed = m_installation->run({QStringLiteral("-x")});
    QVERIFY2(pushed.exitCode == 0, qPrintable(pushed.err));
}

DatabaseComparison TestDbCompare::compare() {
    const DbInstallation::Run run = m_installation->run(
        {QStringLiteral("--compare"), QStringLiteral("--format"), QStringLiteral("json")});
    DatabaseComparison comparison;
    QString error;
    // On a non-zero exit or unreadable output it warns with stderr and the parse error and returns
    // an empty comparison.
    if (run.exitCode != 0 || !DatabaseComparison::fromJson(run.out.toUtf8(), comparison, error))
        qWarning("zef.exe --compare: exit %d, %s%s", run.exitCode, qPrintable(run.err),
                 qPrintable(error));
    return comparison;
}

bool TestDbCompare::execute(const QStringList &sqlite, const QStringList &postgres) {
    // Stops at the first statement that fails; TestDatabase::execute has already warned with its
    // SQL.
    for (const QString &sql : m_database->isPostgres() ? postgres : sqlite) {
        if (!m_database->execute(sql))
            return false;
    }
    return true;
}

// Both engines use the same SQL where both accept it. A %1 in expected is replaced by the test
// with the engine's type for a double column.
void TestDbCompare::columnsChangedByHand_data() {
    QTest::addColumn<QStringList>("sqlite");
    QTest::addColumn<QStringList>("postgres");
    QTest::addColumn<QStringList>("expected");
    const QString addNote =
        QStringLiteral("ALTER TABLE crate ADD COLUMN note VARCHAR(40) DEFAULT 'none'");
    QTest::newRow("nothing") << QStringList() << QStringList() << QStringList();
    QTest::newRow("column added to a type's table")
        << QStringList{addNote} << QStringList{addNote}
        << QStringList{QStringLiteral(
               "added crate/crate () note: VARCHAR(40) string(40) null default none takeable")};
    QTest::newRow("column added to an additional table")
        << QStringList{QStringLiteral("ALTER TABLE shelf__slots ADD COLUMN depth REAL NOT NULL "
                                      "DEFAULT 1.5")}
        << QStringList{QStringLiteral("ALTER TABLE shelf__slots ADD COLUMN depth DOUBLE "
                                      "PRECISION NOT NULL DEFAULT 1.5")}
        << QStringList{QStringLiteral("added shelf/shelf__slots (slots) depth: %1 double(0) not "
                                      "null default 1.5 takeable")};
    // BOOLEAN matches no field type, so the field type is empty, the length is 0 and the column
    // cannot be taken.
    QTest::newRow("column of a type no field type makes")
        << QStringList{QStringLiteral("ALTER TABLE crate ADD COLUMN flag BOOLEAN")}
        << QStringList{QStringLiteral("ALTER TABLE crate ADD COLUMN flag BOOLEAN")}
        << QStringList{
               QStringLiteral("added crate/crate () flag: BOOLEAN (0) null default none not "
                              "takeable")};
    // SQLite changes a column's type only by a new table in the old one's place.
    QTest::newRow("column changed")
        << QStringList{QStringLiteral("CREATE TABLE crate_new (zef_id INTEGER PRIMARY KEY, "
                                      "label VARCHAR(40) NOT NULL DEFAULT 'none', weight_kg "
                                      "INTEGER)"),
                       QStringLiteral("INSERT INTO crate_new SELECT * FROM crate"),
                       QStringLiteral("DROP TABLE crate"),
                       QStringLiteral("ALTER TABLE crate_new RENAME TO crate")}
        << QStringList{QStringLiteral(
               "ALTER TABLE crate ALTER COLUMN label TYPE VARCHAR(40), ALTER COLUMN label SET "
               "NOT NULL, ALTER COLUMN label SET DEFAULT 'none'")}
        << QStringList{QStringLiteral("changed crate/crate () label: VARCHAR(40) string(40) not "
                                      "null default none takeable")};
}

void TestDbCompare::columnsChangedByHand() {
    QFETCH(QStringList, sqlite);
    QFETCH(QStringList, postgres);
    QFETCH(QStringList, expected);
    pushFleet();
    QVERIFY(execute(sqlite, postgres));
    const DatabaseComparison comparison = compare();
    // Every statement was accepted, so the comparison itself must have reported no errors.
    QCOMPARE(comparison.errors, QStringList());
    const QString real =
        m_database->isPostgres() ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL");
    // Fills in the engine's name for a double column, e.g. "DOUBLE PRECISION" on PostgreSQL and
    // "REAL" on SQLite.
    for (QString &line : expected)
        line.replace(QStringLiteral("%1"), real);
    QCOMPARE(lines(comparison), expected);
    // No type changed in the definitions since the push, so every type was compared.
    QCOMPARE(comparison.notCompared, QStringList());
}

void TestDbCompare::changedColumnKeepsWhatTheDefinitionsSay() {
    pushFleet();
    // label becomes TEXT on both engines. The finding must still report the definition's side,
    // VARCHAR(20) as a string of length 20, next to the database's TEXT.
    QVERIFY(execute({QStringLiteral("CREATE TABLE crate_new (zef_id INTEGER PRIMARY KEY, label "
                                    "TEXT, weight_kg INTEGER)"),
                     QStringLiteral("INSERT INTO crate_new SELECT * FROM crate"),
                     QStringLiteral("DROP TABLE crate"),
                     QStringLiteral("ALTER TABLE crate_new RENAME TO crate")},
                    {QStringLiteral("ALTER TABLE crate ALTER COLUMN label TYPE TEXT")}));
    const DatabaseComparison comparison = compare();
    QCOMPARE(comparison.findings.size(), 1);
    const DatabaseComparison::Column &definition = comparison.findings.first().definition;
    QCOMPARE(definition.sqlType, QStringLiteral("VARCHAR(20)"));
    QCOMPARE(definition.fieldType, QStringLiteral("string"));
    QCOMPARE(definition.length, 20);
    QCOMPARE(comparison.findings.first().database.sqlType, QStringLiteral("TEXT"));
}

// Removing shelf from the definitions makes both its own table and its additional table findings.
// After the next push they remain, because the tables stay in place.
void TestDbCompare::tablesOfGoneTypes() {
    pushFleet();
    m_installation->writeModule(QStringLiteral("module_fleet.zef"),
                                {DbInstallation::type(crate, crateFields())});
    QCOMPARE(lines(compare()),
             (QStringList{QStringLiteral("gone type shelf/shelf ()"),
                          QStringLiteral("gone type shelf/shelf__slots (slots)")}));
    // A push that leaves the tables in place drops the type from the catalogue, not its tables.
    const DbInstallation::Run pushed = m_installation->run({QStringLiteral("-x")});
    QVERIFY2(pushed.exitCode == 0, qPrintable(pushed.err));
    QCOMPARE(lines(compare()),
             (QStringList{QStringLiteral("gone type shelf/shelf ()"),
                          QStringLiteral("gone type shelf/shelf__slots (slots)")}));
}

void TestDbCompare::typePushedFromAnotherModuleFile() {
    pushFleet();
    // The stray module lies outside the installation's module files, so the installation's
    // definitions never see it.
    const QString elsewhere = m_installation->base() + QStringLiteral("/elsewhere");
    QVERIFY(QDir().mkpath(elsewhere));
    const QString strayFile = elsewhere + QStringLiteral("/module_stray.zef");
    QFile file(strayFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QJsonObject module{
        {QStringLiteral("module"),
         QJsonObject{
             {QStringLiteral("type"),
              QJsonArray{DbInstallation::type(QStringLiteral("stray"),
                                              {DbInstallation::field(QStringLiteral("code"))})}}}}};
    file.write(QJsonDocument(module).toJson());
    file.close();
    // The type is pushed from that file with -t stray. The database then records module_stray.zef,
    // while the definitions have no stray, so "defined in" is empty.
    const DbInstallation::Run pushed = m_installation->run(
        {QStringLiteral("-i"), strayFile, QStringLiteral("-t"), QStringLiteral("stray")});
    QVERIFY2(pushed.exitCode == 0, qPrintable(pushed.err));
    QCOMPARE(lines(compare()),
             QStringList{QStringLiteral("other module stray/stray () in module_stray.zef, "
                                        "defined in ")});
    // The same type in the definitions, in another module than the database records.
    m_installation->writeModule(
        QStringLiteral("module_fleet.zef"),
        {DbInstallation::type(crate, crateFields()), shelfType(),
         DbInstallation::type(QStringLiteral("stray"),
                              {DbInstallation::field(QStringLiteral("code"))})});
    // Once the definitions hold stray in module_fleet.zef, the finding names both modules.
    QCOMPARE(lines(compare()),
             QStringList{QStringLiteral("other module stray/stray () in module_stray.zef, "
                                        "defined in module_fleet.zef")});
}

void TestDbCompare::typesChangedSincePushAreNotCompared() {
    pushFleet();
    // note is added by hand, but crate's definitions also change. crate is therefore left out of
    // the comparison and listed in notCompared, and no finding about note is made.
    QVERIFY(m_database->execute(QStringLiteral("ALTER TABLE crate ADD COLUMN note TEXT")));
    // The definitions drop weight_kg: the column is theirs to drop, not one added by hand.
    m_installation->writeModule(
        QStringLiteral("module_fleet.zef"),
        {DbInstallation::type(crate, {crateFields().first()}), shelfType()});
    const DatabaseComparison comparison = compare();
    QCOMPARE(lines(comparison), QStringList());
    QCOMPARE(comparison.notCompared, QStringList{crate});
}

// Nothing is pushed first. The comparison must leave PostgreSQL's tables as they were, and for
// SQLite the default file must not appear.
void TestDbCompare::comparingCreatesNoDatabase() {
    m_installation->writeModule(QStringLiteral("module_fleet.zef"),
                                {DbInstallation::type(crate, crateFields())});
    const QStringList before = m_database->tables();
    QCOMPARE(lines(compare()), QStringList());
    QCOMPARE(m_database->tables(), before);
    if (!m_database->isPostgres())
        QVERIFY(!QFileInfo::exists(m_installation->base() + QStringLiteral("/db/demo.sqlite")));
}

void TestDbCompare::textOutputListsTheFindings() {
    pushFleet();
    QVERIFY(m_database->execute(QStringLiteral("ALTER TABLE crate ADD COLUMN note TEXT")));
    // Without --format the findings are printed as text, one sentence per finding.
    const DbInstallation::Run run = m_installation->run({QStringLiteral("--compare")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(
                 QStringLiteral("column note of table crate: added outside zef.exe (TEXT)")),
             qPrintable(run.out));
    // A comparison takes the whole system and writes nothing: no push option goes with it.
    for (const QStringList &arguments :
         {QStringList{QStringLiteral("--compare"), QStringLiteral("-x")},
          QStringList{QStringLiteral("--plan"), QStringLiteral("--compare")},
          QStringList{QStringLiteral("--compare"), QStringLiteral("--allow-data-loss")}})
        QCOMPARE(m_installation->run(arguments).exitCode, 2);
}

// Nothing here shows a window, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestDbCompare)
#include "tst_db_compare.moc"
