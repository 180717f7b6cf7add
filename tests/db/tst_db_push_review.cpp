// "Save choosed type to DB" as the user meets it: the window plans with our zef.exe, shows
// "Database changes" and applies the reviewed plan into a real database of either engine.
#include "crate_fixture.h"
#include "db_installation.h"
#include "test_database.h"

#include "app/log_table.h"
#include "app/main_window.h"
#include "app/review/database_changes_dialog.h"
#include "app/review/plan_step_model.h"
#include "framework/environment_singleton.h"
#include "model/workspace.h"
#include "resources/zef_resources.h"
#include "tree/zef_tree_model.h"
#include "tree/zef_tree_widget.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace CrateFixture;

namespace {

// Box title and text joined with '|', the same form okAndRecord writes into the recorded list.
const QString interrupted =
    QStringLiteral("Error!|Saving to DB was interrupted! See the log messages");

// Returns the first push button among all descendants of parent whose text matches exactly, in
// findChildren order; when none matches, qFatal ends the whole test process rather than failing
// just this test.
QPushButton *button(QWidget *parent, const QString &text) {
    for (QPushButton *candidate : parent->findChildren<QPushButton *>()) {
        if (candidate->text() == text)
            return candidate;
    }
    qFatal("no button %s", qPrintable(text));
}

// Answers the modal windows as they open, one step of the script each: a step takes the window
// when it is of its type, and the script fails the test for a window it did not expect. A step
// runs outside the poll, so that the windows it opens are answered too.
class ModalScript {
public:
    // Steps are consumed strictly in the order they were added. The predicate only checks the
    // window's type, so the first step matches any window of type T. Returns *this so calls can be
    // chained.
    template <typename T> ModalScript &then(std::function<void(T *)> act) {
        m_steps.append({[](QWidget *modal) { return qobject_cast<T *>(modal) != nullptr; },
                        [act](QWidget *modal) { act(qobject_cast<T *>(modal)); }});
        return *this;
    }

    // The poll runs every 10 ms from construction until the script is destroyed. Each visible
    // modal window is offered to the front step once.
    ModalScript() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            // m_handled keeps a window from being answered twice. Its QPointer entries become null
            // when their window is destroyed, so a later window that happens to get the same
            // address is not taken for an old one.
            if (!modal || !modal->isVisible() || m_handled.contains(modal))
                return;
            m_handled.append(modal);
            // A window of the wrong type, or any window after the script is used up, is recorded
            // as "ClassName|title" and closed. The front step stays in place and waits for the
            // next window.
            if (m_steps.isEmpty() || !m_steps.constFirst().first(modal)) {
                unexpected << QLatin1String(modal->metaObject()->className()) + QLatin1Char('|') +
                                  modal->windowTitle();
                modal->close();
                return;
            }
            // The step is taken off the list before it runs. It runs from the event loop, after
            // this timeout slot returns, with modal as the context object, so the call is dropped
            // if the window is destroyed first. Clicking a button inside a step can open another
            // modal window with its own nested event loop. The timer keeps firing there, so that
            // window is answered by the next step.
            QTimer::singleShot(0, modal, [act = m_steps.takeFirst().second, modal] { act(modal); });
        });
        m_timer.start(10);
    }

    // True once every step has been taken off the list, which can happen before the last step's
    // action has finished.
    bool done() const { return m_steps.isEmpty(); }

    // Tests compare this with an empty list to show that no window opened that the script did not
    // expect.
    QStringList unexpected;

private:
    // Each entry pairs a type test with the action to run on a window that passes it.
    QList<QPair<std::function<bool(QWidget *)>, std::function<void(QWidget *)>>> m_steps;
    // A window shows again once one opened over it has closed; it has had its step.
    QList<QPointer<QWidget>> m_handled;
    // Declared last, so it is destroyed first, before the lists its slot reads.
    QTimer m_timer;
};

// Records the message box's title and text and presses its Ok.
std::function<void(QMessageBox *)> okAndRecord(QStringList &boxes) {
    // The list is captured by reference and must outlive the script. The text is recorded before
    // Ok is clicked, while the box still exists.
    return [&boxes](QMessageBox *box) {
        boxes << box->windowTitle() + QLatin1Char('|') + box->text();
        box->button(QMessageBox::Ok)->click();
    };
}

} // namespace

// The fixtures are shared across the run, and every test function runs once per engine row from
// initTestCase_data.
class TestDbPushReview : public QObject {
    Q_OBJECT
private slots:
    // The global data rows make each test run against both sqlite and postgresql.
    void initTestCase_data();
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void nothingToChangeOpensNoDialog();
    void safeChangeIsApplied();
    void riskyChangeNeedsTheSecondQuestion();
    void stalePlanIsPlannedAgain();
    void failingPlanCannotBeApplied();
    void exportSqlWritesTheStatements();

private:
    // Pushes the crate with one row, then opens the window over its definition with fields.
    void pushCrateThenChange(const QJsonArray &fields);
    void saveCrate();
    QStringList logTexts() const;
    // The steps the dialog's rows show, row by row.
    static QList<PlanDocument::Step> steps(DatabaseChangesDialog *dialog);
    static QStringList stepSql(DatabaseChangesDialog *dialog);

    // Lives for the whole process; it provides the base directory and the connection setting each
    // test's database is written into.
    std::unique_ptr<DbInstallation> m_installation;
    // Replaced in every init() and dropped in cleanup(), so each test starts with a fresh
    // database.
    std::unique_ptr<TestDatabase> m_database;
    // One model serves every test and is reloaded in pushCrateThenChange. The tester checks the
    // model's consistency across all of those reloads.
    std::unique_ptr<ZefTreeModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    // Created per test over the shared model and destroyed in cleanup().
    std::unique_ptr<MainWindow> m_window;
    // Message boxes recorded by okAndRecord; cleared in init().
    QStringList m_boxes;
};

void TestDbPushReview::initTestCase_data() {
    QTest::addColumn<QString>("engine");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgresql") << QStringLiteral("postgresql");
}

void TestDbPushReview::initTestCase() {
    initZefResources();
    // The editor finds its root once per process; each test gets a database of its own.
    m_installation = std::make_unique<DbInstallation>();
    // HOME and the current directory point at the installation before create_environment, so the
    // environment resolves its root there; the next check confirms it picked up the installation's
    // definition directory.
    qputenv("HOME", QFile::encodeName(m_installation->base()));
    QVERIFY(QDir::setCurrent(m_installation->base()));
    // The planner is run from the test binary's own directory, so zef.exe must sit next to it.
    QVERIFY(QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/zef.exe"))
                .isExecutable());
    QVERIFY(velmoric::create_environment());
    QCOMPARE(definitionDirectory(), m_installation->definitionDirectory());
    m_model = std::make_unique<ZefTreeModel>();
    m_tester = std::make_unique<QAbstractItemModelTester>(m_model.get());
}

void TestDbPushReview::init() {
    QFETCH_GLOBAL(QString, engine);
    // The postgresql row is skipped, not failed, when no server is configured.
    if (engine == QLatin1String("postgresql") && !TestDatabase::serverAvailable())
        QSKIP("ZEF_TEST_PG_URI is not set: run the tests through scripts/with-postgres.sh");
    m_database = std::make_unique<TestDatabase>(engine, m_installation->base());
    // Points the installation at this test's database before any window reads the connection.
    m_installation->setConnection(m_database->setting());
    m_boxes.clear();
}

void TestDbPushReview::cleanup() {
    // The window goes before the database it was connected to. The sqlite file is then removed so
    // the next test starts without it.
    m_window.reset();
    m_database.reset();
    QFile::remove(m_installation->base() + QStringLiteral("/db/demo.sqlite"));
}

void TestDbPushReview::cleanupTestCase() {
    // The tester watches the model, so it is released first.
    m_tester.reset();
    m_model.reset();
    velmoric::destroy_environment();
}

void TestDbPushReview::pushCrateThenChange(const QJsonArray &fields) {
    CrateFixture::pushCrateThenChange(*m_installation, *m_database, fields);
    // Reloads the tree because the fixture has just rewritten the definitions on disk.
    m_model->load();
    m_window = std::make_unique<MainWindow>(m_model.get());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Searches the whole tree for an exact match on the crate name and requires exactly one hit.
    const QModelIndexList found = m_model->match(m_model->index(0, 0), Qt::EditRole, crate, 1,
                                                 Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(found.size(), 1);
    // Selecting the crate makes it the type that the save action acts on.
    m_window->findChild<ZefTreeWidget *>(QStringLiteral("treeWidget"))
        ->setCurrentIndex(found.constFirst());
    // Clears the log so that later assertions on its last line only see what the save writes.
    m_window->clearLog();
}

// Through the toolbar, as the user does it; the window stays responsive while zef.exe plans.
void TestDbPushReview::saveCrate() {
    // The action is found by its visible text, as the user would find it.
    for (QAction *action : m_window->findChildren<QAction *>()) {
        if (action->text() == QLatin1String("Save choosed type to DB")) {
            action->trigger();
            // The planning line is already the last log entry when trigger() returns, before
            // zef.exe has finished.
            QCOMPARE(logTexts().constLast(),
                     QStringLiteral("Planning the database changes of type crate..."));
            return;
        }
    }
    QFAIL("no Save choosed type to DB");
}

QStringList TestDbPushReview::logTexts() const {
    auto *table = m_window->findChild<LogTable *>(QStringLiteral("logTable"));
    QStringList out;
    // Column 2 of the log table holds the message text.
    for (int row = 0; row < table->rowCount(); ++row)
        out << table->item(row, 2)->text();
    return out;
}

QList<PlanDocument::Step> TestDbPushReview::steps(DatabaseChangesDialog *dialog) {
    // The dialog's planSteps table is backed by a PlanStepModel, which gives the plan step for
    // each row.
    const auto *model = qobject_cast<PlanStepModel *>(
        dialog->findChild<QTableView *>(QStringLiteral("planSteps"))->model());
    QList<PlanDocument::Step> out;
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->steps(row);
    return out;
}

QStringList TestDbPushReview::stepSql(DatabaseChangesDialog *dialog) {
    QStringList out;
    for (const PlanDocument::Step &step : steps(dialog))
        out << step.sql;
    return out;
}

void TestDbPushReview::nothingToChangeOpensNoDialog() {
    pushCrateThenChange(crateFields());
    // A script with no steps, so any modal window that opens is recorded as unexpected and the
    // test fails.
    ModalScript script;
    saveCrate();
    QTRY_COMPARE_WITH_TIMEOUT(logTexts().constLast(), QStringLiteral("The database is up to date."),
                              30000);
    // A short pause lets the 10 ms poll catch a window that opens just after the final log line.
    QTest::qWait(100);
    QCOMPARE(script.unexpected, QStringList());
    QVERIFY(m_window->saveOk());
}

void TestDbPushReview::safeChangeIsApplied() {
    pushCrateThenChange(
        crateFields({DbInstallation::field(QStringLiteral("note"), QStringLiteral("string"))}));
    // Starts true so the check below fails if the dialog step never ran.
    bool dataLossOffered = true;
    ModalScript script;
    script.then<DatabaseChangesDialog>([&](DatabaseChangesDialog *dialog) {
        dataLossOffered = button(dialog, QStringLiteral("Apply with data loss"))->isEnabled();
        button(dialog, QStringLiteral("Apply"))->click();
    });
    saveCrate();
    QTRY_COMPARE_WITH_TIMEOUT(logTexts().constLast(), QStringLiteral("Update successfull"), 30000);
    QVERIFY(script.done());
    QCOMPARE(script.unexpected, QStringList());
    QVERIFY(!dataLossOffered);
    QVERIFY(m_database->columns(crate).contains(QStringLiteral("note")));
}

void TestDbPushReview::riskyChangeNeedsTheSecondQuestion() {
    // The new definition keeps only label, so the plan has to drop the existing weight_kg column.
    pushCrateThenChange({DbInstallation::field(QStringLiteral("label"), QStringLiteral("string"))});
    // "Apply" passes the plan without the permission, and the tool refuses it.
    {
        // Scoped so that this script's timer stops before the second script starts; otherwise both
        // would poll the same windows.
        ModalScript refused;
        refused
            .then<DatabaseChangesDialog>([](DatabaseChangesDialog *dialog) {
                button(dialog, QStringLiteral("Apply"))->click();
            })
            .then<QMessageBox>(okAndRecord(m_boxes));
        saveCrate();
        QTRY_VERIFY_WITH_TIMEOUT(refused.done(), 30000);
        QCOMPARE(refused.unexpected, QStringList());
        // Exactly one box, the interruption error, and weight_kg is still in the table afterwards.
        QCOMPARE(m_boxes, QStringList{interrupted});
        QCOMPARE(logTexts().constLast(), QStringLiteral("Update failed"));
        QVERIFY(m_database->columns(crate).contains(QStringLiteral("weight_kg")));
    }
    // The second question names what is lost and defaults to No; Yes applies.
    QString asked;
    bool defaultsToNo = false;
    ModalScript allowed;
    allowed
        .then<DatabaseChangesDialog>([](DatabaseChangesDialog *dialog) {
            button(dialog, QStringLiteral("Apply with data loss"))->click();
        })
        .then<QMessageBox>([&](QMessageBox *question) {
            asked = question->informativeText();
            defaultsToNo = question->defaultButton() == question->button(QMessageBox::No);
            question->button(QMessageBox::Yes)->click();
        });
    // The log is cleared so the assertions below only see the second attempt.
    m_window->clearLog();
    saveCrate();
    QTRY_COMPARE_WITH_TIMEOUT(logTexts().constLast(), QStringLiteral("Update successfull"), 30000);
    QCOMPARE(allowed.unexpected, QStringList());
    QVERIFY2(asked.contains(QLatin1String("weight_kg")), qPrintable(asked));
    QVERIFY(defaultsToNo);
    QVERIFY(!m_database->columns(crate).contains(QStringLiteral("weight_kg")));
}

// Another session changes the table while the plan is under review: the tool refuses the plan,
// and the plan made again, which also takes the column back out, is applied.
void TestDbPushReview::stalePlanIsPlannedAgain() {
    pushCrateThenChange(
        crateFields({DbInstallation::field(QStringLiteral("note"), QStringLiteral("string"))}));
    QStringList firstPlan;
    QStringList secondPlan;
    QString offer;
    ModalScript script;
    script
        .then<DatabaseChangesDialog>([&](DatabaseChangesDialog *dialog) {
            firstPlan = stepSql(dialog);
            // The table is altered while the dialog is still open, which is after planning and
            // before applying, so the plan no longer matches the database.
            QVERIFY(m_database->execute(QStringLiteral("ALTER TABLE crate ADD COLUMN extra "
                                                       "INTEGER")));
            button(dialog, QStringLiteral("Apply"))->click();
        })
        .then<QMessageBox>([&](QMessageBox *box) {
            offer = box->text();
            // "Plan again" makes the window plan once more; the script's third step answers the
            // new dialog.
            button(box, QStringLiteral("Plan again"))->click();
        })
        .then<DatabaseChangesDialog>([&](DatabaseChangesDialog *dialog) {
            secondPlan = stepSql(dialog);
            button(dialog, QStringLiteral("Apply"))->click();
        });
    saveCrate();
    QTRY_COMPARE_WITH_TIMEOUT(logTexts().constLast(), QStringLiteral("Update successfull"), 30000);
    QCOMPARE(script.unexpected, QStringList());
    QCOMPARE(offer, QStringLiteral("Nothing was written: the database or the definitions changed "
                                   "since the plan was made."));
    // The new plan differs because it also removes the extra column.
    QVERIFY(secondPlan != firstPlan);
    QVERIFY(logTexts().contains(QStringLiteral("Planning the database changes again...")));
    QVERIFY(m_database->columns(crate).contains(QStringLiteral("note")));
    QVERIFY(!m_database->columns(crate).contains(QStringLiteral("extra")));
}

void TestDbPushReview::failingPlanCannotBeApplied() {
    // A NOT NULL column without a default cannot be added to a table with rows.
    pushCrateThenChange(crateFields(
        {DbInstallation::field(QStringLiteral("code"), QStringLiteral("integer"), false)}));
    // Starts true so the check fails if the dialog step never ran.
    bool applyEnabled = true;
    QString reason;
    QStringList failing;
    ModalScript script;
    script.then<DatabaseChangesDialog>([&](DatabaseChangesDialog *dialog) {
        applyEnabled = button(dialog, QStringLiteral("Apply"))->isEnabled();
        for (const PlanDocument::Step &step : steps(dialog)) {
            // Collects the reasons of steps marked as failing; exactly one is expected, for the
            // code column.
            if (step.risk == PlanDocument::Step::Risk::Fails)
                failing << step.reason;
        }
        auto *blocked = dialog->findChild<QLabel *>(QStringLiteral("blockedReason"));
        // The reason is read only while its label is shown, so a hidden label leaves it empty and
        // the startsWith check fails.
        reason = blocked->isVisible() ? blocked->text() : QString();
        button(dialog, QStringLiteral("Cancel"))->click();
    });
    saveCrate();
    QTRY_COMPARE_WITH_TIMEOUT(logTexts().constLast(),
                              QStringLiteral("Nothing was written to the database"), 30000);
    QCOMPARE(script.unexpected, QStringList());
    QVERIFY(!applyEnabled);
    QCOMPARE(failing.size(), 1);
    QVERIFY2(reason.startsWith(QLatin1String("The plan cannot be applied:")) &&
                 reason.contains(failing.constFirst()),
             qPrintable(reason));
    QVERIFY(!m_database->columns(crate).contains(QStringLiteral("code")));
}

void TestDbPushReview::exportSqlWritesTheStatements() {
    pushCrateThenChange({DbInstallation::field(QStringLiteral("label"), QStringLiteral("string"))});
    // The temporary directory and the exported file are deleted when the test returns.
    const QTemporaryDir dir;
    // No suffix is given; the check below expects the export to add ".sql".
    const QString path = dir.filePath(QStringLiteral("changes"));
    QStringList statements;
    ModalScript script;
    script
        .then<DatabaseChangesDialog>([&](DatabaseChangesDialog *dialog) {
            statements = stepSql(dialog);
            // The file chooser is modal over the dialog; the dialog is answered once it closes.
            button(dialog, QStringLiteral("Export SQL..."))->click();
            // This line is reached only after the chooser has closed, because the export click
            // blocks in the chooser's nested loop, where the next step answers it.
            button(dialog, QStringLiteral("Cancel"))->click();
        })
        .then<QFileDialog>([&](QFileDialog *chooser) {
            // Types the path into the chooser's first line edit, then calls its accept slot by
            // name so the export goes ahead.
            chooser->findChild<QLineEdit *>()->setText(path);
            QMetaObject::invokeMethod(chooser, "accept");
        });
    saveCrate();
    QTRY_COMPARE_WITH_TIMEOUT(logTexts().constLast(),
                              QStringLiteral("Nothing was written to the database"), 30000);
    QCOMPARE(script.unexpected, QStringList());
    QVERIFY(!statements.isEmpty());
    QFile file(path + QStringLiteral(".sql"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    QCOMPARE(QString::fromUtf8(file.readAll()),
             statements.join(QLatin1String(";\n")) + QLatin1String(";\n"));
    QVERIFY(m_database->columns(crate).contains(QStringLiteral("weight_kg")));
}

// Creates the application object and runs every private slot as a test.
QTEST_MAIN(TestDbPushReview)
#include "tst_db_push_review.moc"
