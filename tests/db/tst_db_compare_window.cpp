// "Compare with database" over what our zef.exe finds in a real database of either engine: a
// column added by hand taken into the definitions as one step, and the push after it.
#include "db_installation.h"
#include "engine_fixture.h"
#include "test_database.h"

#include "app/review/compare_with_database_window.h"
#include "framework/environment_singleton.h"
#include "model/collink_table_model.h"
#include "model/tree_object.h"
#include "resources/zef_resources.h"
#include "tests/test_paths.h"
#include "tree/zef_tree_model.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QJsonDocument>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QUndoStack>

#include <memory>

namespace {

const QString crate = QStringLiteral("crate");
const QString fleetFile = QStringLiteral("module_fleet.zef");

// Scans every push button under window and returns the first whose text equals text exactly;
// nullptr when none matches, which is why callers check the result before clicking it.
QPushButton *button(QWidget &window, const QString &text) {
    for (QPushButton *candidate : window.findChildren<QPushButton *>()) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

// The steps of a JSON plan that change tables rather than catalogue rows.
QStringList tableSteps(const QString &json) {
    // Parses the plan, keeps each element of its "steps" array whose "kind" is not "catalogue",
    // and collects that step's "sql" text in plan order. Output with no "steps" array gives an
    // empty list.
    QStringList steps;
    const QJsonArray array =
        QJsonDocument::fromJson(json.toUtf8()).object().value(QLatin1String("steps")).toArray();
    for (const QJsonValue &step : array) {
        const QJsonObject object = step.toObject();
        if (object.value(QLatin1String("kind")).toString() != QLatin1String("catalogue"))
            steps.append(object.value(QLatin1String("sql")).toString());
    }
    return steps;
}

} // namespace

// Every test function runs once for each engine row that initTestCase_data adds. Each starts from
// a freshly pushed crate table, which the test then changes by hand before the window compares it.
class TestDbCompareWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void initTestCase_data();
    void init();
    void cleanup();
    void addedColumnTakenIntoTheDefinitions();
    void changedColumnUpdatesTheField();
    void takeOnlyWhatCanBeTaken();
    void computedDefaultIsNotTaken_data();
    void computedDefaultIsNotTaken();
    void onlyAFieldThatMakesTheColumnIsTaken_data();
    void onlyAFieldThatMakesTheColumnIsTaken();
    void takerFollowsTheTypesOfTheTree();
    void failureShowsTheToolsReason_data();
    void failureShowsTheToolsReason();

private:
    // Loads the tree of the installation and opens the window over it with program.
    void open(const QString &program = testEnvironmentPath("ZEF_EXE_PROGRAM"));
    // Waits for the comparison the window runs; true when it was shown.
    bool compared();
    QSharedPointer<TreeObject> crateNode() const;
    QModelIndex fleetIndex() const;
    // The cells of crate's field named name; empty when it has none.
    QVector<QVariant> crateField(const QString &name) const;
    // What the window says of the selected finding.
    QString detailText() const;

    // m_installation lives for the whole run. The other members are created per test and reset in
    // cleanup.
    std::unique_ptr<DbInstallation> m_installation;
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<ZefTreeModel> m_model;
    std::unique_ptr<CompareWithDatabaseWindow> m_window;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    // Owned by m_window; it is only looked up in open and goes away when the window is reset.
    QTableView *m_table = nullptr;
};

void TestDbCompareWindow::initTestCase() {
    // Resources must be registered before any window is built over them.
    initZefResources();
    m_installation = std::make_unique<DbInstallation>();
    // The editor finds its root from the working directory, once per process; so does the
    // zef.exe it starts.
    QVERIFY(QDir::setCurrent(m_installation->base()));
}

// Rows added here are global data, so QtTest repeats every test below once per row.
void TestDbCompareWindow::initTestCase_data() {
    EngineFixture::addRows();
}

void TestDbCompareWindow::init() {
    // Starts the engine of the current global row, giving m_database a connection to that test's
    // database.
    EngineFixture::start(*m_installation, m_database);
    // crate gets a label field (nvarchar, length 20) and a weight_kg field with
    // DbInstallation::field's defaults. The -x push below makes the crate table match these
    // definitions, so only a test's own hand-made change can turn up as a finding.
    m_installation->writeModule(
        fleetFile,
        {DbInstallation::type(crate, {DbInstallation::field(QStringLiteral("label"),
                                                            QStringLiteral("nvarchar"), true, 20),
                                      DbInstallation::field(QStringLiteral("weight_kg"))})});
    const DbInstallation::Run pushed = m_installation->run({QStringLiteral("-x")});
    // A failed push prints zef.exe's error output, since no test below can mean anything without
    // the table.
    QVERIFY2(pushed.exitCode == 0, qPrintable(pushed.err));
}

void TestDbCompareWindow::cleanup() {
    // Teardown order: the tester watches the table's model, which the window owns, so it goes
    // first. The window holds a reference to m_model, so it goes before the model. The environment
    // the model was loaded in goes after both.
    m_tester.reset();
    m_window.reset();
    m_model.reset();
    velmoric::destroy_environment();
    // The database connection is closed before its directory is deleted below.
    m_database.reset();
    // The next test starts from an empty database and definition directory.
    QDir(m_installation->base() + QStringLiteral("/db")).removeRecursively();
    // Deletes only the files of the definition directory; the directory itself stays for the next
    // init to write into.
    QDir definitions(m_installation->definitionDirectory());
    for (const QString &name : definitions.entryList(QDir::Files))
        QVERIFY(definitions.remove(name));
    // Clears the connection setting that failureShowsTheToolsReason may have changed.
    m_installation->setConnection(QString());
}

void TestDbCompareWindow::open(const QString &program) {
    // The environment has to exist before ZefTreeModel::load, which reads the tree from the
    // working directory set in initTestCase.
    QVERIFY(velmoric::create_environment());
    m_model = std::make_unique<ZefTreeModel>();
    m_model->load();
    // The window keeps a reference to *m_model, so the model must outlive it, as cleanup ensures.
    m_window = std::make_unique<CompareWithDatabaseWindow>(*m_model, program);
    m_table = m_window->findChild<QTableView *>(QStringLiteral("comparisonFindings"));
    QVERIFY(m_table);
    // In QtTest mode the tester records a test failure on any inconsistency in the findings model
    // while the window fills or refills it.
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_table->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_window->show();
}

bool TestDbCompareWindow::compared() {
    // The spy is attached after the window has started comparing. The result arrives as a signal
    // during spy.wait, so it is still caught.
    QSignalSpy spy(m_window.get(), &CompareWithDatabaseWindow::signalCompared);
    // The tool runs beside the event loop: the window says it is comparing meanwhile.
    if (!m_window->isComparing() ||
        !m_window->findChild<QProgressBar *>(QStringLiteral("comparing"))->isVisible())
        return false;
    // Waits up to 60 seconds; a timeout counts the same as a comparison that was not shown.
    if (!spy.wait(60000))
        return false;
    // Reads the boolean argument of the first emission, i.e. whether the comparison was shown.
    return spy.first().first().toBool();
}

QModelIndex TestDbCompareWindow::fleetIndex() const {
    // Looks only at top-level rows, where module files sit. The result is an invalid index when no
    // row has that name.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        if (m_model->node(index)->name() == fleetFile)
            return index;
    }
    return {};
}

QSharedPointer<TreeObject> TestDbCompareWindow::crateNode() const {
    // crate is the only type init writes into the module, so it is child 0 of the fleet node.
    return m_model->node(fleetIndex())->child(0);
}

QVector<QVariant> TestDbCompareWindow::crateField(const QString &name) const {
    const auto fields = crateNode()->fieldsModel();
    // The last row of the fields model is never compared. Cells are matched by their first cell,
    // the field's name, and the whole row is returned.
    for (int row = 0; row < fields->rowCount() - 1; ++row) {
        if (fields->rowCells(row).first().toString() == name)
            return fields->rowCells(row);
    }
    return {};
}

QString TestDbCompareWindow::detailText() const {
    return m_window->findChild<QLabel *>(QStringLiteral("findingDetail"))->text();
}

void TestDbCompareWindow::addedColumnTakenIntoTheDefinitions() {
    // A NOT NULL column with a constant default, added outside zef.exe, is the one difference the
    // comparison should report.
    QVERIFY(m_database->execute(
        QStringLiteral("ALTER TABLE crate ADD COLUMN note VARCHAR(40) NOT NULL DEFAULT 'none'")));
    open();
    QVERIFY(compared());
    QCOMPARE(m_table->model()->rowCount(), 1);
    // Column 2 of a finding is the column's name.
    QCOMPARE(m_table->model()->index(0, 2).data().toString(), QStringLiteral("note"));
    m_table->selectRow(0);
    QPushButton *take = button(*m_window, QStringLiteral("Take into definitions"));
    // On failure the message shows the window's explanation of why the finding cannot be taken.
    QVERIFY2(take && take->isEnabled(), qPrintable(detailText()));
    QUndoStack *stack = m_model->history().stack();
    // The undo count is recorded so the test can check that taking adds exactly one undoable step.
    const int steps = stack->count();
    QTest::mouseClick(take, Qt::LeftButton);

    // Expected cells of the new field: name note, field type string, length 40, an empty fourth
    // cell, false for the NOT NULL column, and the default 'none'.
    const QVector<QVariant> taken{
        QStringLiteral("note"), QStringLiteral("string"), 40, QString(), false,
        QStringLiteral("none")};
    QCOMPARE(crateField(QStringLiteral("note")), taken);
    QCOMPARE(stack->count(), steps + 1);
    QVERIFY(m_model->node(fleetIndex())->isChanged());
    QVERIFY(!take->isEnabled());
    // The index is kept across undo and redo, so its text shows that column 5 follows the undo
    // stack rather than the last click.
    const QModelIndex definitions = m_table->model()->index(0, 5);
    QCOMPARE(definitions.data().toString(), QStringLiteral("now as in the database"));

    // Undo must remove the field, clear the module's changed mark and let the finding be taken
    // again.
    stack->undo();
    QCOMPARE(crateField(QStringLiteral("note")), QVector<QVariant>());
    QVERIFY(!m_model->node(fleetIndex())->isChanged());
    QVERIFY(take->isEnabled());
    QCOMPARE(definitions.data().toString(), QStringLiteral("no field"));
    stack->redo();
    QCOMPARE(crateField(QStringLiteral("note")), taken);

    QStringList warnings;
    // The saved module file is what zef.exe reads below. warnings are printed if saving fails.
    QVERIFY2(m_model->saveFile(fleetIndex(), warnings),
             qPrintable(warnings.join(QLatin1Char('\n'))));
    // The definitions now say what the table holds: a push changes the catalogue only.
    const DbInstallation::Run planned =
        m_installation->run({QStringLiteral("--plan"), QStringLiteral("--format"),
                             QStringLiteral("json"), QStringLiteral("-x")});
    QCOMPARE(planned.exitCode, 0);
    // Catalogue steps may remain; only steps that would alter a table are refused here.
    QCOMPARE(tableSteps(planned.out), QStringList());
    // After this push, a second plan must find nothing to do at all, catalogue included.
    const DbInstallation::Run pushed = m_installation->run({QStringLiteral("-x")});
    QVERIFY2(pushed.exitCode == 0, qPrintable(pushed.err));
    const DbInstallation::Run again =
        m_installation->run({QStringLiteral("--plan"), QStringLiteral("-x")});
    QCOMPARE(again.exitCode, 0);
    QVERIFY2(again.out.contains(QStringLiteral("nothing to change")), qPrintable(again.out));

    // Comparing again goes through the saved definitions and the pushed database, which must now
    // agree completely.
    QTest::mouseClick(button(*m_window, QStringLiteral("Compare again")), Qt::LeftButton);
    QVERIFY(compared());
    QCOMPARE(m_table->model()->rowCount(), 0);
    QVERIFY(m_window->findChild<QLabel *>(QStringLiteral("comparisonStatus"))
                ->text()
                .contains(QStringLiteral("holds nothing the definitions do not say")));
}

void TestDbCompareWindow::changedColumnUpdatesTheField() {
    // PostgreSQL widens label in place. The SQLite branch rebuilds the table instead: the new
    // table's columns are in crate's order (zef_id, label, weight_kg), so SELECT * copies each row
    // into the matching columns before the old table is dropped and the new one renamed.
    QVERIFY(m_database->isPostgres()
                ? m_database->execute(
                      QStringLiteral("ALTER TABLE crate ALTER COLUMN label TYPE VARCHAR(60)"))
                : m_database->execute(QStringLiteral(
                      "CREATE TABLE crate_new (zef_id INTEGER PRIMARY KEY, label VARCHAR(60), "
                      "weight_kg INTEGER)")) &&
                      m_database->execute(
                          QStringLiteral("INSERT INTO crate_new SELECT * FROM crate")) &&
                      m_database->execute(QStringLiteral("DROP TABLE crate")) &&
                      m_database->execute(QStringLiteral("ALTER TABLE crate_new RENAME TO crate")));
    open();
    QVERIFY(compared());
    QCOMPARE(m_table->model()->rowCount(), 1);
    m_table->selectRow(0);
    QPushButton *take = button(*m_window, QStringLiteral("Take into definitions"));
    // Only the widened label differs, so it is the single finding in row 0.
    QVERIFY2(take->isEnabled(), qPrintable(detailText()));
    QTest::mouseClick(take, Qt::LeftButton);
    // The field keeps its own type name, which makes the same column.
    QCOMPARE(crateField(QStringLiteral("label")),
             (QVector<QVariant>{QStringLiteral("label"), QStringLiteral("nvarchar"), 60, QString(),
                                true, QString()}));
    // Taking a changed column is recorded as an edit of an existing field, not as an added one.
    QCOMPARE(m_model->history().stack()->undoText(),
             QStringLiteral("edit of a field of type crate"));
}

void TestDbCompareWindow::takeOnlyWhatCanBeTaken() {
    const QString yardFile = QStringLiteral("module_yard.zef");
    // yard is pushed so its table exists, then its module is emptied, which leaves the yard table
    // in the database with no definitions behind it.
    m_installation->writeModule(
        yardFile, {DbInstallation::type(QStringLiteral("yard"),
                                        {DbInstallation::field(QStringLiteral("x"))})});
    const DbInstallation::Run pushed = m_installation->run({QStringLiteral("-x")});
    QVERIFY2(pushed.exitCode == 0, qPrintable(pushed.err));
    m_installation->writeModule(yardFile, {});
    // A BOOLEAN column gives the second finding, one no field type can produce.
    QVERIFY(m_database->execute(QStringLiteral("ALTER TABLE crate ADD COLUMN flag BOOLEAN")));
    open();
    QVERIFY(compared());
    QPushButton *take = button(*m_window, QStringLiteral("Take into definitions"));
    const QStringList reasons{QStringLiteral("No field type makes a column of type BOOLEAN."),
                              QStringLiteral("Only a column can be taken into the definitions.")};
    // The findings are expected in the order of reasons: the BOOLEAN column first, then the yard
    // table.
    QCOMPARE(m_table->model()->rowCount(), reasons.size());
    for (int row = 0; row < reasons.size(); ++row) {
        m_table->selectRow(row);
        // Selecting a finding that cannot be taken leaves the button disabled, and the detail ends
        // with the reason.
        QVERIFY(!take->isEnabled());
        QVERIFY2(detailText().endsWith(reasons.at(row)), qPrintable(detailText()));
    }
}

void TestDbCompareWindow::computedDefaultIsNotTaken_data() {
    QTest::addColumn<QString>("sqliteColumn");
    QTest::addColumn<QString>("postgresColumn");
    QTest::addColumn<QString>("sqliteDefault");
    QTest::addColumn<QString>("postgresDefault");
    // Each row gives the column to add for each engine and the default text the test expects the
    // comparison to show for it.
    QTest::newRow("standard clock")
        << QStringLiteral("stamp TEXT DEFAULT CURRENT_TIMESTAMP")
        << QStringLiteral("stamp TIMESTAMP DEFAULT CURRENT_TIMESTAMP")
        << QStringLiteral("CURRENT_TIMESTAMP") << QStringLiteral("CURRENT_TIMESTAMP");
    QTest::newRow("function") << QStringLiteral("stamp TEXT DEFAULT (datetime('now'))")
                              << QStringLiteral("stamp TIMESTAMP DEFAULT now()")
                              << QStringLiteral("datetime('now')") << QStringLiteral("now()");
    // PostgreSQL reports a BIGSERIAL column's default as a nextval call on a sequence named after
    // table and column.
    QTest::newRow("numbering") << QStringLiteral("stamp INTEGER DEFAULT (random())")
                               << QStringLiteral("stamp BIGSERIAL") << QStringLiteral("random()")
                               << QStringLiteral("nextval('crate_stamp_seq'::regclass)");
}

// A default the database computes would come back from the definitions as a constant text.
void TestDbCompareWindow::computedDefaultIsNotTaken() {
    QFETCH(QString, sqliteColumn);
    QFETCH(QString, postgresColumn);
    QFETCH(QString, sqliteDefault);
    QFETCH(QString, postgresDefault);
    // SQLite adds a column with such a default only by a new table in the old one's place.
    QVERIFY(
        m_database->isPostgres()
            ? m_database->execute(QStringLiteral("ALTER TABLE crate ADD COLUMN ") + postgresColumn)
            : m_database->execute(QStringLiteral("CREATE TABLE crate_new (zef_id INTEGER "
                                                 "PRIMARY KEY, label VARCHAR(20), weight_kg "
                                                 "INTEGER, ") +
                                  sqliteColumn + QLatin1Char(')')) &&
                  m_database->execute(QStringLiteral(
                      "INSERT INTO crate_new (zef_id, label, weight_kg) SELECT * FROM crate")) &&
                  m_database->execute(QStringLiteral("DROP TABLE crate")) &&
                  m_database->execute(QStringLiteral("ALTER TABLE crate_new RENAME TO crate")));
    open();
    QVERIFY(compared());
    QCOMPARE(m_table->model()->rowCount(), 1);
    m_table->selectRow(0);
    QPushButton *take = button(*m_window, QStringLiteral("Take into definitions"));
    QVERIFY(!take->isEnabled());
    // The reason quotes the default as the current engine reports it.
    const QString reason =
        QStringLiteral("The database computes the default %1; a field's default is a value.")
            .arg(m_database->isPostgres() ? postgresDefault : sqliteDefault);
    QVERIFY2(detailText().endsWith(reason), qPrintable(detailText()));
}

void TestDbCompareWindow::onlyAFieldThatMakesTheColumnIsTaken_data() {
    QTest::addColumn<QString>("sqlType");
    QTest::addColumn<QString>("fieldType");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("reason");
    // The only row with an empty reason: the field type and length zef.exe reports for
    // VARCHAR(40), which is the one case that can be taken.
    QTest::newRow("as zef.exe finds it")
        << QStringLiteral("VARCHAR(40)") << QStringLiteral("string") << 40 << QString();
    QTest::newRow("negative length")
        << QStringLiteral("VARCHAR(40)") << QStringLiteral("string") << -40
        << QStringLiteral("A field's length is between 0 and 10485760, not -40.");
    QTest::newRow("length beyond the largest")
        << QStringLiteral("VARCHAR(2000000000)") << QStringLiteral("string") << 2000000000
        << QStringLiteral("A field's length is between 0 and 10485760, not 2000000000.");
    // A field type and length that are each valid but together make a different column are refused
    // too.
    QTest::newRow("field type of another column")
        << QStringLiteral("VARCHAR(40)") << QStringLiteral("integer") << 0
        << QStringLiteral("A field of type integer does not make a column of type VARCHAR(40).");
    QTest::newRow("length of another column")
        << QStringLiteral("VARCHAR(40)") << QStringLiteral("string") << 60
        << QStringLiteral("A field of type string does not make a column of type VARCHAR(40).");
    QTest::newRow("unknown field type")
        << QStringLiteral("MONEY") << QStringLiteral("money") << 0
        << QStringLiteral("A field of type money does not make a column of type MONEY.");
}

// The comparison is another program's output: what it says goes into the definitions only when
// the field it names makes that column again.
void TestDbCompareWindow::onlyAFieldThatMakesTheColumnIsTaken() {
    QFETCH(QString, sqlType);
    QFETCH(QString, fieldType);
    QFETCH(int, length);
    QFETCH(QString, reason);
    // The same setup as open, but with no window and no zef.exe: the finding is built by hand and
    // given straight to a FieldTaker.
    QVERIFY(velmoric::create_environment());
    m_model = std::make_unique<ZefTreeModel>();
    m_model->load();
    DatabaseComparison comparison;
    comparison.engine = m_database->isPostgres() ? FieldTypeMapping::Engine::PostgreSQL
                                                 : FieldTypeMapping::Engine::SQLite;
    DatabaseComparison::Finding finding;
    finding.kind = DatabaseComparison::Finding::Kind::AddedColumn;
    finding.type = finding.table = crate;
    finding.column = QStringLiteral("note");
    // Only the first three values are named in the data: the SQL type, the field type and the
    // length.
    finding.database = {sqlType, fieldType, length, true, false, QString()};
    FieldTaker taker(*m_model);
    QString why;
    // canTake answers true exactly when no reason is expected, and why carries the expected
    // reason, or stays empty when takeable.
    QCOMPARE(taker.canTake(comparison, finding, why), reason.isEmpty());
    QCOMPARE(why, reason);
    // take has to agree with canTake, and a refused take must leave no note field behind.
    QCOMPARE(taker.take(comparison, finding), reason.isEmpty());
    QCOMPARE(crateField(QStringLiteral("note")).isEmpty(), !reason.isEmpty());
}

// The taker finds each type once, not on every look: what it found must follow renames, deletions
// and new types.
void TestDbCompareWindow::takerFollowsTheTypesOfTheTree() {
    QVERIFY(velmoric::create_environment());
    m_model = std::make_unique<ZefTreeModel>();
    m_model->load();
    DatabaseComparison comparison;
    DatabaseComparison::Finding finding;
    finding.kind = DatabaseComparison::Finding::Kind::AddedColumn;
    finding.type = finding.table = crate;
    finding.column = QStringLiteral("note");
    finding.database = {QStringLiteral("TEXT"), QStringLiteral("string"), 0, true, false, {}};
    FieldTaker taker(*m_model);
    const QString noType = QStringLiteral("The definitions hold no type crate.");
    // Collapses canTake into one comparable string: "takeable", or the reason it gives.
    const auto reason = [&] {
        QString why;
        return taker.canTake(comparison, finding, why) ? QStringLiteral("takeable") : why;
    };
    QCOMPARE(reason(), QStringLiteral("takeable"));
    // Row 0 under the fleet module is crate, the type init wrote.
    const QModelIndex type = m_model->index(0, 0, fleetIndex());
    // After renaming the type to box, the taker must no longer find crate.
    QVERIFY(m_model->setData(type, QStringLiteral("box"), Qt::EditRole));
    QCOMPARE(reason(), noType);
    QVERIFY(m_model->setData(type, crate, Qt::EditRole));
    QCOMPARE(reason(), QStringLiteral("takeable"));
    // With its only type removed, the module is empty, so the row inserted next is its last row as
    // well as its first.
    QVERIFY(m_model->removeRows(0, 1, fleetIndex()));
    QCOMPARE(reason(), noType);
    QVERIFY(m_model->insertRows(0, 1, fleetIndex()));
    const QModelIndex created =
        m_model->index(m_model->rowCount(fleetIndex()) - 1, 0, fleetIndex());
    QVERIFY(m_model->setData(created, crate, Qt::EditRole));
    QCOMPARE(reason(), QStringLiteral("takeable"));
    QVERIFY(taker.take(comparison, finding));
    // The new type starts with no fields, so the taken note is its row 0.
    QCOMPARE(m_model->node(created)->fieldsModel()->rowCells(0).first().toString(),
             QStringLiteral("note"));
}

void TestDbCompareWindow::failureShowsTheToolsReason_data() {
    QTest::addColumn<bool>("missingProgram");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("reason");
    // The no-tool row points at a path under the installation's base where no program exists.
    QTest::newRow("no tool") << true << QString() << QStringLiteral("zef.exe could not be started");
    QTest::newRow("bad setting") << false << QStringLiteral("nowhere")
                                 << QStringLiteral(
                                        "db_connection must start with sqlite: or postgresql://");
}

void TestDbCompareWindow::failureShowsTheToolsReason() {
    QFETCH(bool, missingProgram);
    QFETCH(QString, connection);
    QFETCH(QString, reason);
    if (!connection.isEmpty())
        m_installation->setConnection(connection);
    open(missingProgram ? m_installation->base() + QStringLiteral("/no/zef.exe")
                        : testEnvironmentPath("ZEF_EXE_PROGRAM"));
    // Failing to start can be reported before open returns. In that case the window is no longer
    // comparing and there is nothing to wait for.
    if (m_window->isComparing())
        QVERIFY(!compared());
    const QString status =
        m_window->findChild<QLabel *>(QStringLiteral("comparisonStatus"))->text();
    QVERIFY2(status.startsWith(QStringLiteral("The comparison failed: ")) &&
                 status.contains(reason),
             qPrintable(status));
    // After a failure, the progress bar is hidden and Compare again stays enabled, so the user can
    // try once more.
    QVERIFY(!m_window->findChild<QProgressBar *>(QStringLiteral("comparing"))->isVisible());
    QVERIFY(button(*m_window, QStringLiteral("Compare again"))->isEnabled());
}

// QTEST_MAIN rather than the GUI-less variant, because the test builds widgets.
QTEST_MAIN(TestDbCompareWindow)
#include "tst_db_compare_window.moc"
