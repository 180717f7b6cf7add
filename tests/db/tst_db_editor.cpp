// The editor's "Save all types to DB" with our zef.exe into the installation's default SQLite file,
// the plan reviewed and applied.
#include "db_installation.h"
#include "test_database.h"

#include "app/log_table.h"
#include "app/main_window.h"
#include "app/review/database_changes_dialog.h"
#include "framework/environment_singleton.h"
#include "model/workspace.h"
#include "resources/zef_resources.h"
#include "tree/zef_tree_model.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <memory>

// Drives the main window the way a user would. The one test pushes the demo's types through the
// toolbar action and reads the SQLite file back. The members are created in initTestCase and live
// for the whole run.
class TestDbEditor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void saveAllTypesFillsTheDefaultDatabase();

private:
    QStringList logTexts() const;

    std::unique_ptr<DbInstallation> m_installation;
    std::unique_ptr<ZefTreeModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    std::unique_ptr<MainWindow> m_window;
};

void TestDbEditor::initTestCase() {
    initZefResources();
    m_installation = std::make_unique<DbInstallation>();
    m_installation->copyDemo();
    // The editor finds its root from the working directory, and zef.exe beside itself.
    QVERIFY(QDir::setCurrent(m_installation->base()));
    QVERIFY(QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/zef.exe"))
                .isExecutable());
    // create_environment runs only after setCurrent, and the QCOMPARE after it checks that it
    // settled on the copied installation's definition directory.
    QVERIFY(velmoric::create_environment());
    QCOMPARE(definitionDirectory(), m_installation->definitionDirectory());
    m_model = std::make_unique<ZefTreeModel>();
    m_model->load();
    // The tester is attached before the window uses the model, so every model signal the window
    // causes during the test is checked against the item-model rules.
    m_tester = std::make_unique<QAbstractItemModelTester>(m_model.get());
    m_window = std::make_unique<MainWindow>(m_model.get());
    m_window->show();
    // The window must be exposed before its toolbar widget can take the simulated click.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestDbEditor::cleanupTestCase() {
    // The window goes first because it was given the raw model pointer. The tester that watches
    // the model goes next, then the model. The environment is destroyed after everything that may
    // use it.
    m_window.reset();
    m_tester.reset();
    m_model.reset();
    velmoric::destroy_environment();
}

QStringList TestDbEditor::logTexts() const {
    // Column 2 of the log table holds the message text, and the list keeps the table's row order.
    auto *table = m_window->findChild<LogTable *>(QStringLiteral("logTable"));
    QStringList out;
    for (int row = 0; row < table->rowCount(); ++row)
        out << table->item(row, 2)->text();
    return out;
}

void TestDbEditor::saveAllTypesFillsTheDefaultDatabase() {
    QAction *saveAll = nullptr;
    // The action is found by its visible text; if several actions match, the last one wins.
    for (QAction *action : m_window->findChildren<QAction *>()) {
        if (action->text() == QLatin1String("Save all types to DB"))
            saveAll = action;
    }
    QVERIFY(saveAll);
    auto *toolBar = m_window->findChild<QToolBar *>();
    // The action must also have a widget on the toolbar, since the click below goes to that
    // widget.
    QVERIFY(toolBar && toolBar->widgetForAction(saveAll));
    // The first push creates every table: "Database changes" lists them, and they are applied.
    int reviews = 0;
    // The timer polls every 10 ms for a visible DatabaseChangesDialog and presses its Apply
    // button. reviews counts the ticks that found one, so QCOMPARE(reviews, 1) fails if a second
    // dialog appears or if the dialog is still visible on a later tick.
    QTimer applier;
    connect(&applier, &QTimer::timeout, this, [&reviews] {
        auto *dialog = qobject_cast<DatabaseChangesDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        ++reviews;
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->text() == QLatin1String("Apply"))
                button->click();
        }
    });
    applier.start(10);
    QTest::mouseClick(toolBar->widgetForAction(saveAll), Qt::LeftButton);
    // Waits up to 60000 ms for the newest log row to read the success text, spelled exactly as the
    // editor writes it.
    QTRY_COMPARE_WITH_TIMEOUT(logTexts().constLast(), QStringLiteral("Update successfull"), 60000);
    QCOMPARE(reviews, 1);
    auto *bar = m_window->findChild<QProgressBar *>(QStringLiteral("progressBar"));
    // Three steps, one per demo type (rack, truck and warehouse), and all of them completed.
    QCOMPARE(bar->maximum(), 3);
    QCOMPARE(bar->value(), 3);
    const QString database = m_installation->base() + QStringLiteral("/db/demo.sqlite");
    // The log must name the default SQLite file under the installation's db folder; the whole log
    // is printed when it does not.
    QVERIFY2(
        logTexts().join(QLatin1Char('\n')).contains(QStringLiteral("database: sqlite:") + database),
        qPrintable(logTexts().join(QLatin1Char('\n'))));

    TestDatabase written(QStringLiteral("sqlite"), m_installation->base());
    QCOMPARE(written.rows(QStringLiteral("SELECT name FROM zef_types ORDER BY name")),
             (QStringList{QStringLiteral("rack"), QStringLiteral("truck"),
                          QStringLiteral("warehouse")}));
    // The additional table opening_hours of warehouse is stored under the name
    // warehouse__opening_hours.
    for (const QString &table :
         {QStringLiteral("rack"), QStringLiteral("truck"), QStringLiteral("warehouse"),
          QStringLiteral("warehouse__opening_hours")})
        QVERIFY2(written.tables().contains(table), qPrintable(table));
    // truck's table holds the key zef_id followed by the demo's single field.
    QCOMPARE(written.columns(QStringLiteral("truck")),
             (QStringList{QStringLiteral("zef_id"), QStringLiteral("plate")}));
}

QTEST_MAIN(TestDbEditor)
#include "tst_db_editor.moc"
