// "Database changes" over plans our zef.exe makes of a real database of either engine, and what the
// tool does with the choice the dialog returns.
#include "crate_fixture.h"
#include "db_installation.h"
#include "engine_fixture.h"
#include "test_database.h"

#include "app/review/database_changes_dialog.h"
#include "app/review/plan_step_model.h"
#include "model/plan_document.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QFileDialog>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <functional>
#include <memory>

using namespace CrateFixture;

namespace {

// Runs act on the next modal window of type T, once the code under test has opened it.
template <typename T> void whenModal(std::function<void(T *)> act) {
    // The click that opens a modal window blocks until that window closes, so act cannot run after
    // it. Instead this timer polls every 10 ms and runs inside the window's own event loop. It
    // must therefore be armed before the click, and it deletes itself once it finds the window.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (auto *window = qobject_cast<T *>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(window);
        }
    });
    poll->start(10);
}

// Returns the first child button whose text equals text exactly, or null when none does.
QPushButton *button(QWidget &dialog, const QString &text) {
    for (QPushButton *candidate : dialog.findChildren<QPushButton *>()) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

// The row that shows the first step of a risk.
int rowAt(const QAbstractItemModel *model, const PlanDocument &plan,
          PlanDocument::Step::Risk risk) {
    // Steps are searched in plan order, and the first match is mapped to its row through
    // PlanStepModel::rowOf, since several steps can share a row. The model must be a
    // PlanStepModel.
    for (int step = 0; step < plan.steps.size(); ++step) {
        if (plan.steps.at(step).risk == risk)
            return qobject_cast<const PlanStepModel *>(model)->rowOf(step);
    }
    return -1;
}

// A statement on the catalogue's rows; each gets a statement of its own.
PlanDocument::Step catalogueStep(const QString &type,
                                 PlanDocument::Step::Risk risk = PlanDocument::Step::Risk::None,
                                 const QString &reason = QString(), bool drift = false) {
    // The static counter gives every step distinct SQL, e.g. the first call makes "position = 1"
    // and the next "position = 2", so tests can tell steps apart by sql. It keeps counting across
    // data rows.
    static int statement = 0;
    PlanDocument::Step step;
    step.type = type;
    step.kind = QStringLiteral("catalogue");
    step.risk = risk;
    step.reason = reason;
    step.drift = drift;
    step.sql = QStringLiteral("UPDATE zef_fields SET position = %1").arg(++statement);
    return step;
}

// A change of a type's table.
PlanDocument::Step tableStep(const QString &type, const QString &kind, const QString &column) {
    // Unlike catalogueStep, the SQL depends only on type, and the change shown for the step comes
    // from kind and column.
    PlanDocument::Step step;
    step.type = type;
    step.table = type;
    step.kind = kind;
    step.column = column;
    step.sql = QStringLiteral("ALTER TABLE %1").arg(type);
    return step;
}

// Icons are compared as 16-pixel images because QIcon has no equality operator.
QImage iconImage(const QVariant &decoration) {
    return decoration.value<QIcon>().pixmap(16).toImage();
}

QImage standardIconImage(QStyle::StandardPixmap pixmap) {
    return QApplication::style()->standardIcon(pixmap).pixmap(16).toImage();
}

} // namespace

// Lets QList<PlanDocument::Step> serve as a QTest data column in catalogueRunsShareARow_data.
Q_DECLARE_METATYPE(PlanDocument::Step)

class TestDbChangesDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanup();
    void nothingToChange();
    void safeChangeIsApplied();
    void riskyChangeNeedsTheSecondQuestion();
    void failingStepBlocksApply();
    void driftIsItsOwnRow();
    void selectedStepShowsItsSql();
    void exportSqlWritesThePlan();
    void catalogueRunsShareARow_data();
    void catalogueRunsShareARow();
    void modelFollowsItsSteps();
    void kindsAreShownTranslated();

private:
    // Pushes the crate with one row, then writes its definition with fields.
    void pushCrateThenChange(const QJsonArray &fields);
    QByteArray planJson();
    PlanDocument plan();
    DbInstallation::Run applyPlan(const QByteArray &json, bool allowDataLoss);

    std::unique_ptr<DbInstallation> m_installation;
    std::unique_ptr<TestDatabase> m_database;
};

// Each test function runs once per engine row that EngineFixture adds; the tests read the engine
// back with QFETCH_GLOBAL.
void TestDbChangesDialog::initTestCase_data() {
    EngineFixture::addRows();
}

void TestDbChangesDialog::init() {
    // Every test function and data row gets a new installation and database.
    EngineFixture::start(m_installation, m_database);
}

void TestDbChangesDialog::cleanup() {
    // The database handle is reset first, so its connection closes before the installation is torn
    // down.
    m_database.reset();
    m_installation.reset();
}

void TestDbChangesDialog::pushCrateThenChange(const QJsonArray &fields) {
    CrateFixture::pushCrateThenChange(*m_installation, *m_database, fields);
}

QByteArray TestDbChangesDialog::planJson() {
    // Only stdout is kept; the exit code and stderr are dropped, and a failed run shows up as a
    // parse failure in the caller.
    const DbInstallation::Run run =
        m_installation->run({QStringLiteral("--plan"), QStringLiteral("--format"),
                             QStringLiteral("json"), QStringLiteral("-x")});
    return run.out.toUtf8();
}

PlanDocument TestDbChangesDialog::plan() {
    PlanDocument out;
    QString error;
    const QByteArray json = planJson();
    // On a parse failure this warns with the raw JSON and returns an empty document, so the
    // caller's own checks fail.
    if (!PlanDocument::fromJson(json, out, error))
        qWarning("%s: %s", qPrintable(error), json.constData());
    return out;
}

DbInstallation::Run TestDbChangesDialog::applyPlan(const QByteArray &json, bool allowDataLoss) {
    // The temporary directory, and with it the file, lives until this function returns, which is
    // after zef.exe has read the plan. A failed write returns a default Run without starting
    // zef.exe.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plan.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size())
        return DbInstallation::Run();
    file.close();
    QStringList arguments{QStringLiteral("--apply-plan"), path};
    // The dialog's answer is passed on as the only source of --allow-data-loss, so the tool itself
    // decides whether a risky plan runs.
    if (allowDataLoss)
        arguments << QStringLiteral("--allow-data-loss");
    return m_installation->run(arguments);
}

void TestDbChangesDialog::nothingToChange() {
    // With the fields left as pushed, zef.exe must plan no step at all.
    pushCrateThenChange(crateFields());
    QVERIFY(plan().isEmpty());
}

void TestDbChangesDialog::safeChangeIsApplied() {
    // Adding a nullable string field to a table that has rows is a change without risk.
    pushCrateThenChange(
        crateFields({DbInstallation::field(QStringLiteral("note"), QStringLiteral("string"))}));
    const QByteArray json = planJson();
    PlanDocument reviewed;
    QString error;
    QVERIFY2(PlanDocument::fromJson(json, reviewed, error), qPrintable(error));
    QVERIFY(!reviewed.isEmpty());
    DatabaseChangesDialog dialog(reviewed);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // With no failing step the blocked label stays hidden, and with no data-loss step only the
    // plain Apply is usable.
    QVERIFY(!dialog.findChild<QLabel *>(QStringLiteral("blockedReason"))->isVisible());
    QVERIFY(!button(dialog, QStringLiteral("Apply with data loss"))->isEnabled());
    QTest::mouseClick(button(dialog, QStringLiteral("Apply")), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.allowDataLoss());
    // The accepted plan goes to the real tool, and the new column must then appear in the real
    // table.
    const DbInstallation::Run run = applyPlan(json, dialog.allowDataLoss());
    QCOMPARE(run.exitCode, 0);
    QVERIFY(m_database->columns(crate).contains(QStringLiteral("note")));
}

void TestDbChangesDialog::riskyChangeNeedsTheSecondQuestion() {
    // The new definition keeps only label, so weight_kg and its values would be dropped. That is
    // the plan's one data-loss step.
    pushCrateThenChange({DbInstallation::field(QStringLiteral("label"), QStringLiteral("string"))});
    const QByteArray json = planJson();
    PlanDocument reviewed;
    QString error;
    QVERIFY2(PlanDocument::fromJson(json, reviewed, error), qPrintable(error));
    const QList<PlanDocument::Step> risky = reviewed.stepsAt(PlanDocument::Step::Risk::DataLoss);
    QCOMPARE(risky.size(), 1);
    DatabaseChangesDialog dialog(reviewed);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // The row says what would be lost, under the warning icon.
    const QAbstractItemModel *model =
        dialog.findChild<QTableView *>(QStringLiteral("planSteps"))->model();
    // Rows and steps are not one to one, so the row is found through the step's index.
    const int row = rowAt(model, reviewed, PlanDocument::Step::Risk::DataLoss);
    QVERIFY(row >= 0);
    const QModelIndex riskCell = model->index(row, PlanStepModel::RiskColumn);
    QCOMPARE(riskCell.data().toString(), risky.constFirst().reason);
    QVERIFY2(riskCell.data().toString().contains(QLatin1String("weight_kg")),
             qPrintable(riskCell.data().toString()));
    QCOMPARE(iconImage(riskCell.data(Qt::DecorationRole)),
             standardIconImage(QStyle::SP_MessageBoxWarning));

    // "Apply" passes the plan without the permission, and the tool refuses it.
    QVERIFY(button(dialog, QStringLiteral("Apply"))->isEnabled());
    // Without the permission the tool exits with 1 and the column survives, which shows the
    // refusal comes from the tool and not only from the dialog.
    QCOMPARE(applyPlan(json, dialog.allowDataLoss()).exitCode, 1);
    QVERIFY(m_database->columns(crate).contains(QStringLiteral("weight_kg")));

    // The second question defaults to No and names the step; No leaves the dialog open.
    QPushButton *withLoss = button(dialog, QStringLiteral("Apply with data loss"));
    QVERIFY(withLoss->isEnabled());
    QString asked;
    bool defaultsToNo = false;
    // Armed before the click, because the click blocks inside the message box's event loop.
    whenModal<QMessageBox>([&](QMessageBox *box) {
        asked = box->informativeText();
        defaultsToNo = box->defaultButton() == box->button(QMessageBox::No);
        box->button(QMessageBox::No)->click();
    });
    QTest::mouseClick(withLoss, Qt::LeftButton);
    QVERIFY(asked.contains(risky.constFirst().reason));
    QVERIFY(defaultsToNo);
    // Answering No leaves the dialog open and the permission off, so the user can still cancel or
    // use the plain Apply.
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.allowDataLoss());

    // Yes accepts the dialog with the permission set, and the tool then drops weight_kg.
    whenModal<QMessageBox>([](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); });
    QTest::mouseClick(withLoss, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.allowDataLoss());
    QCOMPARE(applyPlan(json, dialog.allowDataLoss()).exitCode, 0);
    QVERIFY(!m_database->columns(crate).contains(QStringLiteral("weight_kg")));
}

void TestDbChangesDialog::failingStepBlocksApply() {
    // A NOT NULL column without a default cannot be added to a table with rows.
    pushCrateThenChange(crateFields(
        {DbInstallation::field(QStringLiteral("code"), QStringLiteral("integer"), false)}));
    // The crate already holds a row, so this step would fail on the server. The plan must report
    // it as Fails, not leave it to the apply.
    const PlanDocument reviewed = plan();
    const QList<PlanDocument::Step> failing = reviewed.stepsAt(PlanDocument::Step::Risk::Fails);
    QCOMPARE(failing.size(), 1);
    DatabaseChangesDialog dialog(reviewed);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // A failing step disables both apply buttons and shows its reason in blockedReason, because no
    // choice could make the plan succeed.
    QVERIFY(!button(dialog, QStringLiteral("Apply"))->isEnabled());
    QVERIFY(!button(dialog, QStringLiteral("Apply with data loss"))->isEnabled());
    auto *blocked = dialog.findChild<QLabel *>(QStringLiteral("blockedReason"));
    QVERIFY(blocked->isVisible());
    QVERIFY2(blocked->text().contains(failing.constFirst().reason), qPrintable(blocked->text()));
    const QAbstractItemModel *model =
        dialog.findChild<QTableView *>(QStringLiteral("planSteps"))->model();
    const QModelIndex riskCell = model->index(
        rowAt(model, reviewed, PlanDocument::Step::Risk::Fails), PlanStepModel::RiskColumn);
    QCOMPARE(riskCell.data().toString(), failing.constFirst().reason);
    QCOMPARE(iconImage(riskCell.data(Qt::DecorationRole)),
             standardIconImage(QStyle::SP_MessageBoxCritical));
}

void TestDbChangesDialog::driftIsItsOwnRow() {
    pushCrateThenChange(crateFields());
    // The column is added through the test's own connection, outside zef.exe, so the next plan
    // contains steps that undo it.
    QVERIFY(m_database->execute(QStringLiteral("ALTER TABLE crate ADD COLUMN extra INTEGER")));
    const PlanDocument reviewed = plan();
    QVERIFY(!reviewed.steps.isEmpty());
    PlanStepModel model;
    // The tester checks the model's signals and indexes while setSteps replaces the rows, and it
    // reports problems as QtTest failures.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setSteps(reviewed.steps);
    // Every step undoes the hand-made column, and none of them risks anything.
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex riskCell = model.index(row, PlanStepModel::RiskColumn);
        // Every row, not just the first, must carry the drift text and the information icon.
        QCOMPARE(riskCell.data().toString(),
                 QStringLiteral("changed outside zef.exe; this step undoes it"));
        QCOMPARE(iconImage(riskCell.data(Qt::DecorationRole)),
                 standardIconImage(QStyle::SP_MessageBoxInformation));
    }
}

void TestDbChangesDialog::selectedStepShowsItsSql() {
    pushCrateThenChange({DbInstallation::field(QStringLiteral("label"), QStringLiteral("string"))});
    const PlanDocument reviewed = plan();
    // Dropping a field plans several steps, some on the catalogue, so grouping can be seen.
    QVERIFY(reviewed.steps.size() > 1);
    DatabaseChangesDialog dialog(reviewed);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *table = dialog.findChild<QTableView *>(QStringLiteral("planSteps"));
    auto *sql = dialog.findChild<QPlainTextEdit *>(QStringLiteral("stepSql"));
    QVERIFY(sql->isReadOnly());
    QVERIFY(sql->textInteractionFlags() & Qt::TextSelectableByMouse);
    QVERIFY(QFontInfo(sql->font()).fixedPitch());
    const auto *model = qobject_cast<const PlanStepModel *>(table->model());
    // The catalogue's statements of the dropped field share a row, which shows them as the
    // exported file does; every other row shows its one statement.
    QVERIFY(model->rowCount() < reviewed.steps.size());
    QStringList shown;
    // Rows are walked from last to first and each row's statements are put in front of shown.
    // shown therefore ends in plan order, and comparing it with planned proves that the rows cover
    // every step once, in order.
    for (int row = model->rowCount() - 1; row >= 0; --row) {
        const QList<PlanDocument::Step> steps = model->steps(row);
        QStringList statements;
        for (const PlanDocument::Step &step : steps)
            statements << step.sql;
        shown = statements + shown;
        table->selectRow(row);
        // A catalogue row ends each statement with ";" and a newline, e.g. statements A and B show
        // "A;\nB;\n". A table row shows its single statement without a semicolon.
        if (steps.constFirst().kind == QLatin1String("catalogue")) {
            QCOMPARE(sql->toPlainText(),
                     statements.join(QLatin1String(";\n")) + QLatin1String(";\n"));
        } else {
            QCOMPARE(statements.size(), 1);
            QCOMPARE(sql->toPlainText(), statements.constFirst());
        }
    }
    QStringList planned;
    for (const PlanDocument::Step &step : reviewed.steps)
        planned << step.sql;
    QCOMPARE(shown, planned);
}

void TestDbChangesDialog::exportSqlWritesThePlan() {
    pushCrateThenChange({DbInstallation::field(QStringLiteral("label"), QStringLiteral("string"))});
    const PlanDocument reviewed = plan();
    DatabaseChangesDialog dialog(reviewed);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("changes"));
    // Armed before the click. The chooser is filled through its line edit and accepted. The name
    // has no suffix, and the test expects the file at path plus ".sql".
    whenModal<QFileDialog>([&](QFileDialog *chooser) {
        chooser->findChild<QLineEdit *>()->setText(path);
        QMetaObject::invokeMethod(chooser, "accept");
    });
    QTest::mouseClick(button(dialog, QStringLiteral("Export SQL...")), Qt::LeftButton);
    QFile file(path + QStringLiteral(".sql"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QString written = QString::fromUtf8(file.readAll());
    QStringList expected;
    for (const PlanDocument::Step &step : reviewed.steps)
        expected << step.sql + QLatin1Char(';');
    // Each step's SQL gets a ";" and the file has one step per line plus a trailing newline, e.g.
    // A and B give "A;\nB;\n". Catalogue steps are not grouped here.
    QCOMPARE(written, expected.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

// For each model row the data lists how many steps it holds and its type, change and risk cells. A
// run of consecutive catalogue steps of one type shares a row, and a table step or a change of
// type ends the run.
void TestDbChangesDialog::catalogueRunsShareARow_data() {
    using Risk = PlanDocument::Step::Risk;
    QTest::addColumn<QList<PlanDocument::Step>>("steps");
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QStringList>("risks");
    const QString crateName = crate;
    const QString shelf = QStringLiteral("shelf");
    const QString drift = QStringLiteral("changed outside zef.exe; this step undoes it");
    // Builds the change text of a catalogue row from its step count, e.g. 3 gives "catalogue
    // records (statements: 3)".
    const auto records = [](int count) {
        return QStringLiteral("catalogue records (statements: %1)").arg(count);
    };

    QTest::newRow("split by a table change")
        << QList<PlanDocument::Step>{catalogueStep(crateName),
                                     catalogueStep(crateName),
                                     catalogueStep(crateName),
                                     tableStep(crateName, QStringLiteral("add column"),
                                               QStringLiteral("note")),
                                     catalogueStep(crateName),
                                     catalogueStep(crateName)}
        << QList<int>{3, 1, 2} << QStringList{crateName, crateName, crateName}
        << QStringList{records(3), QStringLiteral("add column note"), records(2)}
        << QStringList{QString(), QString(), QString()};
    // A step with an empty type starts a run of its own, and its row's type cell is empty.
    QTest::newRow("split by another type")
        << QList<PlanDocument::Step>{catalogueStep(crateName), catalogueStep(crateName),
                                     catalogueStep(shelf), catalogueStep(shelf),
                                     catalogueStep(QString())}
        << QList<int>{2, 2, 1} << QStringList{crateName, shelf, QString()}
        << QStringList{records(2), records(2), records(1)}
        << QStringList{QString(), QString(), QString()};
    // A lone catalogue step still gets its own row, labelled as records of one statement.
    QTest::newRow("run of one")
        << QList<PlanDocument::Step>{tableStep(crateName, QStringLiteral("create table"),
                                               QString()),
                                     catalogueStep(crateName),
                                     tableStep(crateName, QStringLiteral("drop column"),
                                               QStringLiteral("weight_kg"))}
        << QList<int>{1, 1, 1} << QStringList{crateName, crateName, crateName}
        << QStringList{QStringLiteral("create table"), records(1),
                       QStringLiteral("drop column weight_kg")}
        << QStringList{QString(), QString(), QString()};
    // A shared row shows the reason of its worst step: Fails ranks above DataLoss, which ranks
    // above no risk.
    QTest::newRow("failing step is the worst")
        << QList<PlanDocument::Step>{catalogueStep(crateName),
                                     catalogueStep(crateName, Risk::DataLoss,
                                                   QStringLiteral("table crate: 2 rows")),
                                     catalogueStep(crateName, Risk::Fails,
                                                   QStringLiteral("column code of crate: 1 null")),
                                     catalogueStep(crateName)}
        << QList<int>{4} << QStringList{crateName} << QStringList{records(4)}
        << QStringList{QStringLiteral("column code of crate: 1 null")};
    // Drift ranks below data loss, so the drift text gives way to the data-loss reason.
    QTest::newRow("data loss outweighs drift")
        << QList<PlanDocument::Step>{catalogueStep(crateName, Risk::None, QString(), true),
                                     catalogueStep(crateName, Risk::DataLoss,
                                                   QStringLiteral("table crate: 2 rows"))}
        << QList<int>{2} << QStringList{crateName} << QStringList{records(2)}
        << QStringList{QStringLiteral("table crate: 2 rows")};
    // Drift ranks above no risk, so a run with one drifted step shows the drift text.
    QTest::newRow("drift outweighs nothing")
        << QList<PlanDocument::Step>{catalogueStep(crateName),
                                     catalogueStep(crateName, Risk::None, QString(), true)}
        << QList<int>{2} << QStringList{crateName} << QStringList{records(2)} << QStringList{drift};
}

// Only the model is exercised, with no database, so one engine row is enough and the rest are
// skipped.
void TestDbChangesDialog::catalogueRunsShareARow() {
    QFETCH_GLOBAL(QString, engine);
    if (engine != QLatin1String("sqlite"))
        QSKIP("no database involved");
    QFETCH(QList<PlanDocument::Step>, steps);
    QFETCH(QList<int>, sizes);
    QFETCH(QStringList, types);
    QFETCH(QStringList, changes);
    QFETCH(QStringList, risks);
    PlanDocument document;
    document.steps = steps;
    PlanStepModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setSteps(document.steps);
    QCOMPARE(model.rowCount(), sizes.size());
    int first = 0;
    // first is the plan index of the row's first step. Each row must hold the next contiguous
    // slice of the plan, and rowOf must map every step of the slice back to that row. E.g. sizes
    // {3,1,2} start their rows at 0, 3 and 4, and first ends at 6.
    for (int row = 0; row < model.rowCount(); ++row) {
        const QList<PlanDocument::Step> shown = model.steps(row);
        QCOMPARE(shown.size(), sizes.at(row));
        for (int step = first; step < first + shown.size(); ++step) {
            QCOMPARE(shown.at(step - first).sql, document.steps.at(step).sql);
            QCOMPARE(model.rowOf(step), row);
        }
        first += shown.size();
        QCOMPARE(model.index(row, PlanStepModel::TypeColumn).data().toString(), types.at(row));
        QCOMPARE(model.index(row, PlanStepModel::ChangeColumn).data().toString(), changes.at(row));
        QCOMPARE(model.index(row, PlanStepModel::RiskColumn).data().toString(), risks.at(row));
    }
    QCOMPARE(first, document.steps.size());
}

void TestDbChangesDialog::modelFollowsItsSteps() {
    pushCrateThenChange({DbInstallation::field(QStringLiteral("label"), QStringLiteral("string"))});
    PlanStepModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Setting a non-empty plan and then an empty one must end with zero rows, under the tester's
    // checks of both resets.
    model.setSteps(plan().steps);
    QVERIFY(model.rowCount() > 0);
    model.setSteps({});
    QCOMPARE(model.rowCount(), 0);
}

// Marks every text it translates, so that the test sees which texts went through translation.
class MarkingTranslator : public QTranslator {
public:
    // Reports itself as non-empty, because a QTranslator with nothing loaded counts as empty.
    bool isEmpty() const override { return false; }
    // Prefixes "~" to every source text, e.g. "add column" becomes "~add column", so marked texts
    // went through translation.
    QString translate(const char *, const char *sourceText, const char *, int) const override {
        return QStringLiteral("~") + QString::fromUtf8(sourceText);
    }
};

void TestDbChangesDialog::kindsAreShownTranslated() {
    QFETCH_GLOBAL(QString, engine);
    if (engine != QLatin1String("sqlite"))
        QSKIP("no database involved");
    PlanStepModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    PlanDocument::Step rebuilt;
    rebuilt.kind = QStringLiteral("rebuild table");
    PlanDocument::Step added;
    added.kind = QStringLiteral("add column");
    added.column = QStringLiteral("note");
    // A kind a newer zef.exe may write is shown as it comes.
    PlanDocument::Step unknown;
    unknown.kind = QStringLiteral("split table");
    model.setSteps({rebuilt, added, unknown});
    MarkingTranslator translator;
    // The translator is installed after setSteps, so the expected marks show that translation
    // happens when data() is read. It is removed right after, so later tests see no marks.
    QCoreApplication::installTranslator(&translator);
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row)
        shown << model.index(row, PlanStepModel::ChangeColumn).data().toString();
    QCoreApplication::removeTranslator(&translator);
    // "~add column note" shows that the kind is translated before the column is appended. The
    // unknown kind comes back unmarked.
    QCOMPARE(shown,
             (QStringList{QStringLiteral("~rebuild table"), QStringLiteral("~add column note"),
                          QStringLiteral("split table")}));
}

QTEST_MAIN(TestDbChangesDialog)
#include "tst_db_changes_dialog.moc"
