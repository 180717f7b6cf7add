// The main window under the offscreen platform over a small workspace, with the stand-in zef.exe.
#include "measuring_delegate.h"
#include "test_installation.h"
#include "tests/test_paths.h"

#include "app/about_dialog.h"
#include "app/log_table.h"
#include "app/main_window.h"
#include "app/review/database_changes_dialog.h"
#include "app/review/database_push_review.h"
#include "app/review/pending_changes_window.h"
#include "editors/zef_settings_panel.h"
#include "framework/environment_singleton.h"
#include "framework/regular_file.h"
#include "meta/metatype_editor.h"
#include "model/tree_object.h"
#include "model/user_warning.h"
#include "model/workspace.h"
#include "resources/zef_resources.h"
#include "tests/support/bad_file.h"
#include "tree/zef_tree_model.h"
#include "tree/zef_tree_widget.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUndoStack>
#include <QUrl>

#include <functional>
#include <memory>

namespace {

// Handles every modal window that opens while it lives, as a user would.
class ModalHandler {
public:
    // Every 10 ms the timer hands the active modal widget, if any, to the handler; timers also
    // fire inside the nested event loop of a modal exec, so a dialog opened by a blocking call is
    // answered while that call waits. The handler may see the same dialog on several ticks until
    // it closes.
    explicit ModalHandler(std::function<void(QWidget *)> handle) : m_handle(std::move(handle)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget *modal = QApplication::activeModalWidget())
                m_handle(modal);
        });
        m_timer.start(10);
    }

private:
    std::function<void(QWidget *)> m_handle;
    // Declared after m_handle, so it is destroyed first and no tick can reach a handler that is
    // gone.
    QTimer m_timer;
};

// Records "title|text" of each message box with an Ok button and presses it.
class BoxCloser : public ModalHandler {
public:
    BoxCloser()
        : ModalHandler([this](QWidget *modal) {
              auto *box = qobject_cast<QMessageBox *>(modal);
              // Only boxes with an Ok button are handled; boxes with Save or SaveAll are left to
              // other handlers.
              if (box && box->button(QMessageBox::Ok)) {
                  boxes << box->windowTitle() + QLatin1Char('|') + box->text();
                  box->button(QMessageBox::Ok)->click();
              }
          }) {}

    QStringList boxes;
};

// Returns the first push button under parent with exactly this text, or nullptr.
QPushButton *buttonWithText(QWidget *parent, const QString &text) {
    for (QPushButton *button : parent->findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// Answers each "Database changes" dialog with the button of the given text, counting them.
class ChangesAnswerer : public ModalHandler {
public:
    explicit ChangesAnswerer(const QString &answer = QStringLiteral("Apply"))
        : ModalHandler([this, answer](QWidget *modal) {
              // The visibility check skips a dialog that has been answered but is still the active
              // modal widget, so one dialog is counted once.
              if (!qobject_cast<DatabaseChangesDialog *>(modal) || !modal->isVisible())
                  return;
              ++dialogs;
              buttonWithText(modal, answer)->click();
          }) {}

    int dialogs = 0;
};

QImage iconImage(const QString &resource) {
    // Scaled to 24 by 24 regardless of aspect, the size logRowForEveryType requires of the log's
    // icons, so the images compare pixel for pixel.
    return QPixmap(resource).scaled(24, 24, Qt::IgnoreAspectRatio).toImage();
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void unreadableModulesAreWarnings();
    void loadWarnings_data();
    void loadWarnings();
    void logRowForEveryType_data();
    void logRowForEveryType();
    void saveLogWritesUtf8Lines_data();
    void saveLogWritesUtf8Lines();
    void saveLogOnEmptyLogOpensNoDialog();
    void clearLogRemovesEveryRow();
    void newRowMeasuresOnlyTheRowsInView();
    void searchColoursAndButtons();
    void returnSearchesAtOnce();
    void returnStepsThroughTheHits();
    void pagesFollowTheCurrentNode_data();
    void pagesFollowTheCurrentNode();
    void changeMarksKeepTheEditRenamesRefill();
    void saveTypeToDB_data();
    void saveTypeToDB();
    void failedSaveShowsTheBox();
    void saveAllTypesFillsTheBarToTheTypeCount();
    void secondSaveWaitsForTheRunningTool();
    void planDecidesWhatFollows_data();
    void planDecidesWhatFollows();
    void stalePlanIsOfferedAgain();
    void closingWhilePlanningOpensNoReview();
    void aboutBoxNamesTheProduct();
    void aboutBoxLinksToTheInstalledReadme();
    void refusedRenameRestoresTheField();
    void editMenuTakesARenameBackAndDoesItAgain();
    void modelWarningsShowABoxWhileTheWindowLives();
    void closingAsksAboutUnsavedChanges_data();
    void closingAsksAboutUnsavedChanges();
    void closingWhileSavingAllWaitsForTheSave_data();
    void closingWhileSavingAllWaitsForTheSave();
    void fileMenuSavesWithStandardShortcuts_data();
    void fileMenuSavesWithStandardShortcuts();
    void pendingChangesOpensWithItsOwnShortcut();
    void firstStartShowsTreeNamesAndSeveralLogRows();
    void arrangementKeptBetweenRuns();
    void unreadableWindowStateIsKept_data();
    void unreadableWindowStateIsKept();
    void foreignWindowStateValuesAreIgnored();
    void unsavedFileKeepsTheToolIdle();
    void settingsEditReachesTheFileAndRestoreDropsIt();
    void toolsMenuOpensOneMetatypeEditor();

private:
    QModelIndex indexOf(const QString &name) const;
    QStringList logTexts() const;
    // Where the window keeps its arrangement for the test's own home directory.
    static QString stateFile();
    template <typename T> T *child(const char *name) const {
        T *widget = m_window->findChild<T *>(QLatin1String(name));
        // A missing child aborts the whole run rather than failing one test, since every caller
        // goes on using the pointer.
        if (!widget)
            qFatal("no child %s", name);
        return widget;
    }

    // The installation, model and tester live for the whole run, while the window is rebuilt for
    // each test; changes to the model carry over, so tests undo their own changes. The window is
    // declared last and so is destroyed before the model it shows.
    std::unique_ptr<TestInstallation> m_installation;
    std::unique_ptr<ZefTreeModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    std::unique_ptr<MainWindow> m_window;
};

void TestMainWindow::initTestCase() {
    initZefResources();
    // module_broken.zef gives the one load warning that unreadableModulesAreWarnings expects.
    m_installation = std::make_unique<TestInstallation>(
        QStringList{QStringLiteral("module_a.zef"), QStringLiteral("module_b.zef"),
                    QStringLiteral("module_broken.zef"), QStringLiteral("chain_file_c.zeflcs")});
    // The window keeps its arrangement per user; these runs keep theirs in the installation.
    qputenv("HOME", QFile::encodeName(m_installation->base() + QStringLiteral("/home")));
    // The editor finds its root from the working directory, as when the demo starts it.
    QVERIFY(QDir::setCurrent(m_installation->base()));
    QVERIFY(velmoric::create_environment());
    // The definition directory must resolve to the installation's, or every file test would read
    // another workspace.
    QCOMPARE(definitionDirectory(), m_installation->definitionDirectory());
    m_model = std::make_unique<ZefTreeModel>();
    m_model->load();
    // The tester checks the model's consistency on every change in every test that follows.
    m_tester = std::make_unique<QAbstractItemModelTester>(m_model.get());
}

void TestMainWindow::init() {
    // The modes are cleared so a value left by one test cannot reach the next; ZEF_FAKE_PLAN_GATE
    // is cleared by the tests that set it.
    qunsetenv("ZEF_FAKE_TOOL");
    qunsetenv("ZEF_FAKE_PLAN");
    // Every test starts from a first start's arrangement, whatever an earlier close kept.
    QFile::remove(stateFile());
    m_window = std::make_unique<MainWindow>(m_model.get());
    m_window->show();
}

void TestMainWindow::cleanup() {
    m_window.reset();
}

QModelIndex TestMainWindow::indexOf(const QString &name) const {
    // The first node anywhere in the tree whose name matches exactly; an invalid index when none
    // does, which tests use to check that a name exists.
    const QModelIndexList found = m_model->match(m_model->index(0, 0), Qt::EditRole, name, 1,
                                                 Qt::MatchExactly | Qt::MatchRecursive);
    return found.value(0);
}

QString TestMainWindow::stateFile() {
    return qEnvironmentVariable("HOME") +
           QStringLiteral("/.narov/velmoric/demo/demo/settings/zef_editor.ini");
}

QStringList TestMainWindow::logTexts() const {
    auto *table = child<LogTable>("logTable");
    QStringList out;
    for (int row = 0; row < table->rowCount(); ++row)
        out << table->item(row, 2)->text();
    return out;
}

void TestMainWindow::unreadableModulesAreWarnings() {
    auto *table = child<LogTable>("logTable");
    QCOMPARE(table->rowCount(), 1);
    QVERIFY2(table->item(0, 2)->text().startsWith(m_installation->definitionDirectory() +
                                                  QStringLiteral("/module_broken.zef:6:")),
             qPrintable(table->item(0, 2)->text()));
    QCOMPARE(table->item(0, 0)->data(Qt::DecorationRole).value<QPixmap>().toImage(),
             iconImage(QStringLiteral(":/img/error_1.png")));
}

void TestMainWindow::loadWarnings_data() {
    QTest::addColumn<QString>("file");    // in tests/model/fixtures/load_findings
    QTest::addColumn<QString>("warning"); // after "DIR/"; empty: no row beyond the usual one

    QTest::newRow("key given twice")
        << QStringLiteral("module_twice.zef")
        << QStringLiteral(
               "module_twice.zef:2:1: duplicate key \"name\": only its last value is kept");
    QTest::newRow("chain file that does not parse")
        << QStringLiteral("chain_file_tab.zeflcs")
        << QStringLiteral("chain_file_tab.zeflcs:1:47: syntax error");
    QTest::newRow("two chains of one name")
        << QStringLiteral("chain_file_twice.zeflcs")
        << QStringLiteral("chain_file_twice.zeflcs: more than one chain is named k");
    // The element is skipped with no row of its own, so the log holds only the usual warning.
    QTest::newRow("skipped element") << QStringLiteral("module_skip.zef") << QString();
}

void TestMainWindow::loadWarnings() {
    QFETCH(QString, file);
    QFETCH(QString, warning);

    const QDir directory(m_installation->definitionDirectory());
    QVERIFY(QFile::copy(sourcePath(QStringLiteral("tests/model/fixtures/load_findings/") + file),
                        directory.filePath(file)));
    // The other tests see the workspace as it was.
    const auto restore = qScopeGuard([&] {
        QFile::remove(directory.filePath(file));
        m_window.reset();
        m_model->load();
    });
    // The window goes before the reload and is built after it, so its log holds the warnings of
    // this load.
    m_window.reset();
    m_model->load();
    m_window = std::make_unique<MainWindow>(m_model.get());

    QStringList expected{directory.filePath(QStringLiteral("module_broken.zef"))};
    if (!warning.isEmpty())
        expected << directory.filePath(warning);
    QStringList texts = logTexts();
    // The usual warning goes on past the path with a location and a reason; only its path is
    // compared, e.g. "DIR/module_broken.zef:6:..." becomes "DIR/module_broken.zef".
    for (QString &text : texts) {
        if (text.startsWith(expected.first()))
            text = expected.first();
    }
    QCOMPARE(texts, expected);
}

void TestMainWindow::logRowForEveryType_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("kind");
    QTest::newRow("Error") << int(Error) << QStringLiteral(":/img/error_0.png") << "Error";
    QTest::newRow("Warning") << int(Warning) << QStringLiteral(":/img/error_1.png") << "Warning";
    QTest::newRow("Info") << int(Info) << QStringLiteral(":/img/error_2.png") << "Info";
    QTest::newRow("Save") << int(Save) << QStringLiteral(":/img/save.png") << "Save";
    QTest::newRow("SaveToDB") << int(SaveToDB) << QStringLiteral(":/img/BDSaveAll.png")
                              << "SaveToDB";
    QTest::newRow("Success") << int(Success) << QStringLiteral(":/img/success.png") << "Success";
    // A type value outside the enum is shown and saved as Info, with the Info icon.
    QTest::newRow("unknown") << 42 << QStringLiteral(":/img/error_2.png") << "Info";
}

void TestMainWindow::logRowForEveryType() {
    QFETCH(int, type);
    QFETCH(QString, icon);
    QFETCH(QString, kind);
    auto *table = child<LogTable>("logTable");
    const int rows = table->rowCount();
    m_window->addLogRecord(static_cast<logType>(type), QStringLiteral("row text"));
    QCOMPARE(table->rowCount(), rows + 1);
    const QImage shown = table->item(rows, 0)->data(Qt::DecorationRole).value<QPixmap>().toImage();
    QCOMPARE(shown.size(), QSize(24, 24));
    QCOMPARE(shown, iconImage(icon));
    QVERIFY(table->item(rows, 1)->text().contains(QLatin1String(" -- ")));
    QCOMPARE(table->item(rows, 2)->text(), QStringLiteral("row text"));
    // savedText writes each row as time stamp, type name and text, separated by "|" and ending
    // with a newline.
    QVERIFY(table->savedText().endsWith(
        QString(QLatin1Char('|') % kind % QStringLiteral("|row text\n")).toUtf8()));
}

void TestMainWindow::saveLogWritesUtf8Lines_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("with the filter's suffix") << "log.txt"
                                              << "log.txt";
    // ".txt" is added only when the typed name has no suffix; "log.csv" keeps its own.
    QTest::newRow("without a suffix") << "log"
                                      << "log.txt";
    QTest::newRow("with another suffix") << "log.csv"
                                         << "log.csv";
}

void TestMainWindow::saveLogWritesUtf8Lines() {
    QFETCH(QString, typed);
    QFETCH(QString, written);
    m_window->clearLog();
    m_window->addLogRecord(Info, QStringLiteral("first"));
    // A message with a line break is saved as two lines with the same time stamp and type, in
    // UTF-8.
    m_window->addLogRecord(Warning, QStringLiteral("zweite Gr\u00f6\u00dfe\ndritte"));
    const QTemporaryDir target;
    const QString path = target.filePath(typed);
    QString title;
    const ModalHandler chooser([&](QWidget *modal) {
        if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            title = dialog->windowTitle();
            dialog->selectFile(path);
            // accept is a slot, so it is called by name on the dialog; saveLog, blocked in the
            // dialog's exec, then goes on to write.
            QMetaObject::invokeMethod(dialog, "accept");
        }
    });
    m_window->saveLog();
    QCOMPARE(title, QStringLiteral("Save as"));

    auto *table = child<LogTable>("logTable");
    QFile file(target.filePath(written));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray expected =
        (table->item(0, 1)->text() + QStringLiteral("|Info|first\n") + table->item(1, 1)->text() +
         QStringLiteral("|Warning|zweite Gr\u00f6\u00dfe\n") + table->item(1, 1)->text() +
         QStringLiteral("|Warning|dritte\n"))
            .toUtf8();
    QCOMPARE(file.readAll(), expected);
}

void TestMainWindow::saveLogOnEmptyLogOpensNoDialog() {
    m_window->clearLog();
    bool opened = false;
    const ModalHandler closer([&](QWidget *modal) {
        opened = true;
        modal->close();
    });
    // With an empty log saveLog returns without opening any modal window, so the handler never
    // runs.
    m_window->saveLog();
    QCoreApplication::processEvents();
    QVERIFY(!opened);
}

void TestMainWindow::clearLogRemovesEveryRow() {
    m_window->addLogRecord(Info, QStringLiteral("one"));
    m_window->addLogRecord(Info, QStringLiteral("two"));
    m_window->clearLog();
    QCOMPARE(child<LogTable>("logTable")->rowCount(), 0);
}

void TestMainWindow::newRowMeasuresOnlyTheRowsInView() {
    // "Save all types" logs a row per type: measuring the whole log for each
    // new row would freeze the window on a large workspace.
    auto *table = child<LogTable>("logTable");
    const int rows = 400;
    for (int row = 0; row < rows; ++row)
        m_window->addLogRecord(SaveToDB, QStringLiteral("[V] type %1 done").arg(row));
    QCoreApplication::processEvents();
    // The delegate is set only after the 400 rows are laid out, so only the measuring caused by
    // the next row is counted.
    MeasuringDelegate delegate;
    table->setItemDelegate(&delegate);
    QCoreApplication::processEvents();
    delegate.measured = 0;

    m_window->addLogRecord(SaveToDB, QStringLiteral("[V] one more"));
    QCoreApplication::processEvents();
    table->setItemDelegate(nullptr);
    QVERIFY2(delegate.measured < rows, qPrintable(QString::number(delegate.measured)));
    m_window->clearLog();
}

void TestMainWindow::searchColoursAndButtons() {
    auto *search = child<QLineEdit>("searchEdit");
    auto *next = child<QPushButton>("nextButton");
    auto *previous = child<QPushButton>("previousButton");

    // The search waits for a pause in the typing.
    QTest::keyClicks(search, QStringLiteral("nothing_like_it"));
    // Right after typing the search has not run yet, so the buttons still have their earlier
    // state.
    QVERIFY(next->isEnabled());
    // The red base means no hit; QTRY waits for the delayed search, after which both buttons are
    // disabled.
    QTRY_COMPARE(search->palette().color(QPalette::Base), QColor(240, 70, 70));
    QVERIFY(!next->isEnabled());
    QVERIFY(!previous->isEnabled());

    search->clear();
    QTest::keyClicks(search, QStringLiteral("gam"));
    // Light grey marks a hit, and the first hit for "gam" becomes the current node.
    QTRY_COMPARE(search->palette().color(QPalette::Base), QColor(Qt::lightGray));
    QVERIFY(next->isEnabled());
    QVERIFY(previous->isEnabled());
    QCOMPARE(child<ZefTreeWidget>("treeWidget")->currentIndex(), indexOf(QStringLiteral("gamma")));
}

void TestMainWindow::returnSearchesAtOnce() {
    auto *search = child<QLineEdit>("searchEdit");
    auto *tree = child<ZefTreeWidget>("treeWidget");
    tree->setCurrentIndex(indexOf(QStringLiteral("module_b.zef")));
    QTest::keyClicks(search, QStringLiteral("bet"));
    // Typing alone does not move the selection yet.
    QCOMPARE(tree->currentIndex(), indexOf(QStringLiteral("module_b.zef")));
    // Return searches without waiting for the pause.
    QTest::keyClick(search, Qt::Key_Return);
    QCOMPARE(tree->currentIndex(), indexOf(QStringLiteral("beta")));
    // Clearing the field takes the colour back at once.
    QTest::keyClicks(search, QStringLiteral("zzz"));
    QTest::keyClick(search, Qt::Key_Return);
    QCOMPARE(search->palette().color(QPalette::Base), QColor(240, 70, 70));
    search->selectAll();
    QTest::keyClick(search, Qt::Key_Backspace);
    // Emptying the field restores the colour at once, with no QTRY wait.
    QCOMPARE(search->palette().color(QPalette::Base), QColor(Qt::lightGray));
}

void TestMainWindow::returnStepsThroughTheHits() {
    auto *search = child<QLineEdit>("searchEdit");
    auto *tree = child<ZefTreeWidget>("treeWidget");
    QTest::keyClicks(search, QStringLiteral("alpha"));
    QTest::keyClick(search, Qt::Key_Return);
    const QModelIndex first = tree->currentIndex();
    QVERIFY(first.data(Qt::EditRole).toString().startsWith(QLatin1String("alpha")));
    // Each Return moves to the next hit; Shift+Return moves back.
    QTest::keyClick(search, Qt::Key_Return);
    const QModelIndex second = tree->currentIndex();
    QVERIFY(second != first);
    QVERIFY(second.data(Qt::EditRole).toString().startsWith(QLatin1String("alpha")));
    QTest::keyClick(search, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(tree->currentIndex(), first);
    // The same steps as the arrow buttons take.
    QTest::mouseClick(child<QPushButton>("nextButton"), Qt::LeftButton);
    QCOMPARE(tree->currentIndex(), second);
}

void TestMainWindow::pagesFollowTheCurrentNode_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("page");
    // Modules, types and tables show the tabs page; chain files and chains show the chain page.
    QTest::newRow("module") << QStringLiteral("module_a.zef") << int(MainWindow::TabsPage);
    QTest::newRow("type") << QStringLiteral("beta") << int(MainWindow::TabsPage);
    QTest::newRow("table") << QStringLiteral("alpha_rows") << int(MainWindow::TabsPage);
    QTest::newRow("chain file") << QStringLiteral("chain_file_c.zeflcs")
                                << int(MainWindow::ChainPage);
    QTest::newRow("chain") << QStringLiteral("delivery") << int(MainWindow::ChainPage);
}

void TestMainWindow::pagesFollowTheCurrentNode() {
    QFETCH(QString, name);
    QFETCH(int, page);
    auto *pages = child<QStackedWidget>("pages");
    // Start from the other page, so that staying put cannot pass.
    child<ZefTreeWidget>("treeWidget")
        ->setCurrentIndex(indexOf(page == MainWindow::ChainPage ? QStringLiteral("beta")
                                                                : QStringLiteral("delivery")));
    child<ZefTreeWidget>("treeWidget")->setCurrentIndex(indexOf(name));
    QCOMPARE(pages->currentIndex(), page);
    // The name field shows the new current node's name.
    QCOMPARE(child<QLineEdit>("nameEdit")->text(), name);
}

void TestMainWindow::changeMarksKeepTheEditRenamesRefill() {
    auto *nameEdit = child<QLineEdit>("nameEdit");
    child<ZefTreeWidget>("treeWidget")->setCurrentIndex(indexOf(QStringLiteral("beta")));
    nameEdit->setText(QStringLiteral("half typed"));
    // Marking the current node as changed must not refill the field and lose the half-typed text.
    m_model->markChanged(indexOf(QStringLiteral("beta")));
    QCOMPARE(nameEdit->text(), QStringLiteral("half typed"));

    nameEdit->setText(QStringLiteral("beta_renamed"));
    // Finishing the edit renames the node in the model.
    emit nameEdit->editingFinished();
    QVERIFY(indexOf(QStringLiteral("beta_renamed")).isValid());
    // Renamed elsewhere (the tree's in-place editor): the field follows.
    QVERIFY(m_model->setData(indexOf(QStringLiteral("beta_renamed")), QStringLiteral("beta")));
    QCOMPARE(nameEdit->text(), QStringLiteral("beta"));
}

void TestMainWindow::saveTypeToDB_data() {
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typeName");
    const QString chooseType = QStringLiteral("Choose the type!|Choose the type!");
    // A table saves the type it belongs to, here alpha.
    QTest::newRow("table") << QStringLiteral("alpha_rows") << QString() << QStringLiteral("alpha");
    QTest::newRow("type") << QStringLiteral("gamma") << QString() << QStringLiteral("gamma");
    // Modules, chain files and chains are no type: a box asks for one and nothing is logged.
    QTest::newRow("module") << QStringLiteral("module_a.zef") << chooseType << QString();
    QTest::newRow("chain file") << QStringLiteral("chain_file_c.zeflcs") << chooseType << QString();
    QTest::newRow("chain") << QStringLiteral("delivery") << chooseType << QString();
    QTest::newRow("nothing") << QString()
                             << QStringLiteral("Element was not chosen|Element was not chosen")
                             << QString();
}

void TestMainWindow::saveTypeToDB() {
    QFETCH(QString, selected);
    QFETCH(QString, box);
    QFETCH(QString, typeName);
    qputenv("ZEF_FAKE_TOOL", "arguments");
    auto *tree = child<ZefTreeWidget>("treeWidget");
    tree->setCurrentIndex(selected.isEmpty() ? QModelIndex() : indexOf(selected));
    // The node is marked changed so the save must first write its module file, which gives the
    // "File ... saved" row.
    if (!selected.isEmpty())
        m_model->markChanged(indexOf(selected));
    m_window->clearLog();

    BoxCloser closer;
    const ChangesAnswerer answerer;
    m_window->saveTypeToDB();
    QCOMPARE(closer.boxes, box.isEmpty() ? QStringList() : QStringList{box});
    if (typeName.isEmpty()) {
        QVERIFY(logTexts().isEmpty());
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(logTexts().constLast(), QStringLiteral("Update successfull"), 20000);
    QCOMPARE(answerer.dialogs, 1);
    // gamma lies in module_b.zef; alpha, reached through alpha_rows, lies in module_a.zef.
    const QString moduleName = typeName == QLatin1String("gamma") ? QStringLiteral("module_b.zef")
                                                                  : QStringLiteral("module_a.zef");
    const QString moduleFile =
        m_installation->definitionDirectory() + QLatin1Char('/') + moduleName;
    QStringList texts = logTexts();
    // The reviewed plan reaches the tool in a file of the user's own, gone once it has been read.
    QCOMPARE(texts.size(), 8);
    const QString planFile = texts.takeAt(4).mid(QStringLiteral("argument: ").size());
    QVERIFY(!planFile.isEmpty());
    // The plan file no longer exists once the tool has read it.
    QVERIFY(!QFileInfo::exists(planFile));
    // The file of the node is written before the tool reads it, and the plan was made for it.
    QCOMPARE(
        texts,
        (QStringList{QStringLiteral("File ") + moduleName + QStringLiteral(" saved"),
                     QStringLiteral("Planning the database changes of type %1...").arg(typeName),
                     QStringLiteral("Applying the reviewed changes to the database"),
                     QStringLiteral("argument: --apply-plan"),
                     QStringLiteral("plan: -- planned for -i ") + moduleFile +
                         QStringLiteral(" -t ") + typeName,
                     QStringLiteral("plan file mode: 600"), QStringLiteral("Update successfull")}));
    QVERIFY(m_window->saveOk());
}

void TestMainWindow::failedSaveShowsTheBox() {
    qputenv("ZEF_FAKE_TOOL", "fail");
    child<ZefTreeWidget>("treeWidget")->setCurrentIndex(indexOf(QStringLiteral("beta")));
    BoxCloser closer;
    const ChangesAnswerer answerer;
    m_window->saveTypeToDB();
    // The box appears only after the tool has ended, hence the wait.
    QTRY_COMPARE_WITH_TIMEOUT(
        closer.boxes,
        QStringList{QStringLiteral("Error!|Saving to DB was interrupted! See the log messages")},
        20000);
    QVERIFY(!m_window->saveOk());
    QCOMPARE(logTexts().constLast(), QStringLiteral("Update failed"));
}

void TestMainWindow::saveAllTypesFillsTheBarToTheTypeCount() {
    // Three types in the modules; the chain of the chain file is no type.
    qputenv("ZEF_FAKE_TOOL", "markers");
    // With three types the tool writes three markers, so the bar's maximum and value both reach 3.
    qputenv("ZEF_FAKE_TOOL_COUNT", "3");
    auto *bar = child<QProgressBar>("progressBar");
    // The bar is hidden before any push.
    QVERIFY(!bar->isVisible());
    const ChangesAnswerer answerer;
    m_window->saveAllTypesToDB();
    // Nothing is written while the plan is made and reviewed.
    QVERIFY(!bar->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(logTexts().constLast(), QStringLiteral("Update successfull"), 20000);
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->maximum(), 3);
    QCOMPARE(bar->value(), 3);
    QVERIFY(m_window->saveOk());
}

void TestMainWindow::secondSaveWaitsForTheRunningTool() {
    const QTemporaryDir gateDir;
    const QString gate = gateDir.filePath(QStringLiteral("open"));
    const QString planGate = gateDir.filePath(QStringLiteral("planned"));
    // In "gate" mode the held steps go on only once the test creates the gate files, which keeps
    // the tool running while the second saves are tried.
    qputenv("ZEF_FAKE_TOOL", "gate");
    qputenv("ZEF_FAKE_TOOL_GATE", QFile::encodeName(gate));
    qputenv("ZEF_FAKE_PLAN_GATE", QFile::encodeName(planGate));
    // init clears only ZEF_FAKE_TOOL and ZEF_FAKE_PLAN, so this variable is cleared here.
    const auto forgetPlanGate = qScopeGuard([] { qunsetenv("ZEF_FAKE_PLAN_GATE"); });
    const ChangesAnswerer answerer;
    m_window->saveAllTypesToDB();

    child<ZefTreeWidget>("treeWidget")->setCurrentIndex(indexOf(QStringLiteral("beta")));
    BoxCloser closer;
    const QString busy = QStringLiteral("zef.exe is still running; wait until it ends");
    // While the push is planned, and again while it is applied.
    for (const QString &open : {planGate, gate}) {
        m_window->clearLog();
        m_window->saveTypeToDB();
        // Both save actions are turned away with a busy row each, and no box.
        m_window->saveAllTypesToDB();
        QCOMPARE(logTexts(), (QStringList{busy, busy}));
        auto *bar = child<QProgressBar>("progressBar");
        // While planning the bar is still hidden; while applying it is shown at 0.
        QVERIFY(open == planGate ? !bar->isVisible() : bar->value() == 0);
        // Creating the file releases the held step.
        QFile(open).open(QIODevice::WriteOnly);
        if (open == planGate)
            QTRY_COMPARE_WITH_TIMEOUT(
                logTexts().constLast(),
                QStringLiteral("Applying the reviewed changes to the database"), 20000);
    }
    QTRY_COMPARE_WITH_TIMEOUT(logTexts().constLast(), QStringLiteral("Update successfull"), 20000);
    // The one type saved after the gate opens sets the bar to 1; one review dialog was answered in
    // all.
    QCOMPARE(child<QProgressBar>("progressBar")->value(), 1);
    QVERIFY(closer.boxes.isEmpty());
    QCOMPARE(answerer.dialogs, 1);
}

void TestMainWindow::planDecidesWhatFollows_data() {
    QTest::addColumn<QByteArray>("plan");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("logged");
    QTest::addColumn<QStringList>("boxes");
    const QStringList interrupted{
        QStringLiteral("Error!|Saving to DB was interrupted! See the log messages")};
    const QString nothing = QStringLiteral("Nothing was written to the database");
    // An empty plan opens no dialog and needs no box.
    QTest::newRow("nothing to change")
        << QByteArray("empty") << QString()
        << QStringList{QStringLiteral("The database is up to date.")} << QStringList();
    // A plan with steps opens the dialog with Apply enabled and no reason shown; Cancel logs that
    // nothing was written.
    QTest::newRow("a change, cancelled") << QByteArray("steps") << QStringLiteral("Apply enabled|")
                                         << QStringList{nothing} << QStringList();
    // A plan with errors disables Apply and shows the reason; the error is also logged.
    QTest::newRow("errors in the plan")
        << QByteArray("errors")
        << QStringLiteral("Apply disabled|The plan cannot be applied:\ntype alpha: broken")
        << QStringList{QStringLiteral("type alpha: broken"), nothing} << QStringList();
    // When no plan is made the failure is logged and the interrupted box shows.
    QTest::newRow("no plan at all") << QByteArray("refused") << QString()
                                    << QStringList{QStringLiteral("cannot read the definitions"),
                                                   QStringLiteral("Planning failed")}
                                    << interrupted;
}

// Only a plan with something to review opens "Database changes"; nothing reaches the tool that
// applies unless the dialog is answered with "Apply".
void TestMainWindow::planDecidesWhatFollows() {
    QFETCH(QByteArray, plan);
    QFETCH(QString, shown);
    QFETCH(QStringList, logged);
    QFETCH(QStringList, boxes);
    qputenv("ZEF_FAKE_PLAN", plan);
    qputenv("ZEF_FAKE_TOOL", "arguments");
    child<ZefTreeWidget>("treeWidget")->setCurrentIndex(indexOf(QStringLiteral("beta")));
    m_window->clearLog();
    BoxCloser closer;
    QStringList dialogs;
    const ModalHandler canceller([&dialogs](QWidget *modal) {
        if (!qobject_cast<DatabaseChangesDialog *>(modal) || !modal->isVisible())
            return;
        auto *blocked = modal->findChild<QLabel *>(QStringLiteral("blockedReason"));
        // Records whether Apply is enabled and the blocked reason's text, only when that label is
        // visible, then cancels.
        dialogs << (buttonWithText(modal, QStringLiteral("Apply"))->isEnabled()
                        ? QStringLiteral("Apply enabled|")
                        : QStringLiteral("Apply disabled|")) +
                       (blocked->isVisible() ? blocked->text() : QString());
        buttonWithText(modal, QStringLiteral("Cancel"))->click();
    });
    m_window->saveTypeToDB();
    const QString planning = QStringLiteral("Planning the database changes of type beta...");
    // The whole log is compared, so a row from the applying tool would fail the case.
    QTRY_COMPARE_WITH_TIMEOUT(logTexts(), QStringList{planning} + logged, 20000);
    QCOMPARE(dialogs, shown.isEmpty() ? QStringList() : QStringList{shown});
    QTRY_COMPARE(closer.boxes, boxes);
    // saveOk is false only in the case that showed the box.
    QCOMPARE(m_window->saveOk(), boxes.isEmpty());
}

void TestMainWindow::stalePlanIsOfferedAgain() {
    qputenv("ZEF_FAKE_TOOL", "stale");
    child<ZefTreeWidget>("treeWidget")->setCurrentIndex(indexOf(QStringLiteral("beta")));
    m_window->clearLog();
    BoxCloser closer;
    const ChangesAnswerer answerer;
    // Plans again once, then gives up.
    QStringList offers;
    const ModalHandler staleAnswerer([&offers](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        // Only the box named stalePlanBox is answered; other message boxes are left to BoxCloser.
        if (!box || !box->isVisible() || box->objectName() != QLatin1String("stalePlanBox"))
            return;
        offers << box->windowTitle() + QLatin1Char('|') + box->text();
        buttonWithText(box,
                       offers.size() == 1 ? QStringLiteral("Plan again") : QStringLiteral("Cancel"))
            ->click();
    });
    m_window->saveTypeToDB();
    const QString offer =
        QStringLiteral("Database changes|Nothing was written: the database or the "
                       "definitions changed since the plan was made.");
    // Two offers: the first plan and the second plan both go stale.
    QTRY_COMPARE_WITH_TIMEOUT(offers, (QStringList{offer, offer}), 20000);
    QTRY_COMPARE(logTexts().constLast(), QStringLiteral("Nothing was written to the database"));
    // Each plan is reviewed and applied, so the dialog opens twice.
    QCOMPARE(answerer.dialogs, 2);
    QCOMPARE(logTexts().count(QStringLiteral("Planning the database changes again...")), 1);
    // The marker is for the window; the log has the tool's own words.
    QVERIFY(!logTexts().contains(QStringLiteral("[stale plan]")));
    QVERIFY(logTexts().contains(QStringLiteral(
        "nothing was written: the database or the definitions changed since the plan was made")));
    QVERIFY(closer.boxes.isEmpty());
    // The push is over: the next one is not turned away as busy.
    qputenv("ZEF_FAKE_PLAN", "empty");
    m_window->saveTypeToDB();
    QTRY_COMPARE(logTexts().constLast(), QStringLiteral("The database is up to date."));
}

// Planning writes nothing, so the window closes at once; the plan that arrives later is shown to
// nobody and applied never.
void TestMainWindow::closingWhilePlanningOpensNoReview() {
    const QTemporaryDir gateDir;
    const QString planGate = gateDir.filePath(QStringLiteral("planned"));
    qputenv("ZEF_FAKE_TOOL", "arguments");
    qputenv("ZEF_FAKE_PLAN_GATE", QFile::encodeName(planGate));
    const auto forgetPlanGate = qScopeGuard([] { qunsetenv("ZEF_FAKE_PLAN_GATE"); });
    const ChangesAnswerer answerer;
    m_window->clearLog();
    m_window->saveAllTypesToDB();
    // The push review is a child of the window and reports whether a push is in progress.
    auto *review = m_window->findChild<DatabasePushReview *>();
    QVERIFY(review && review->isBusy());
    // close succeeds while the plan is still held.
    QVERIFY(m_window->close());
    QFile(planGate).open(QIODevice::WriteOnly);
    // The plan arrives after the close; the review must become idle without showing a dialog or
    // applying.
    QTRY_VERIFY_WITH_TIMEOUT(!review->isBusy(), 20000);
    QCOMPARE(answerer.dialogs, 0);
    QVERIFY(!logTexts().contains(QStringLiteral("Applying the reviewed changes to the database")));
}

void TestMainWindow::aboutBoxNamesTheProduct() {
    QStringList texts;
    QPointer<QWidget> shown;
    const ModalHandler reader([&](QWidget *modal) {
        // shown guards against reading the same dialog on a later tick.
        if (!qobject_cast<AboutDialog *>(modal) || shown)
            return;
        shown = modal;
        for (const QLabel *label : modal->findChildren<QLabel *>())
            texts << label->text();
        for (QPushButton *button : modal->findChildren<QPushButton *>())
            if (button->text() == QLatin1String("OK"))
                button->click();
    });
    m_window->showAbout();
    // A null QPointer shows the dialog was deleted by the time showAbout returned.
    QVERIFY(shown.isNull());
    QVERIFY(texts.contains(QStringLiteral("ZEF Editor")));
    // The test program's installation has no README: the maker is named without a link.
    QVERIFY(texts.contains(QStringLiteral("Velmoric Tools.")));
    // The about box also shows the version string.
    QVERIFY(texts.contains(QStringLiteral("v0.2")));
}

void TestMainWindow::aboutBoxLinksToTheInstalledReadme() {
    const QString base = m_installation->base();
    // An empty file at this path is enough for the maker's name to become a link to it.
    const QString readme = AboutDialog::readmePath(base);
    QVERIFY(QDir().mkpath(QFileInfo(readme).path()));
    QFile file(readme);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    AboutDialog about(readme, m_window.get());
    QStringList links;
    for (const QLabel *label : about.findChildren<QLabel *>()) {
        if (label->text().contains(QLatin1String("<a href")))
            links << label->text();
    }
    // The link is the readme's file URL, and it is the only label with a link.
    QCOMPARE(links, QStringList{QStringLiteral("<a href=\"%1\">Velmoric Tools.</a>")
                                    .arg(QUrl::fromLocalFile(readme).toString())});
    // The file is removed so later tests see an installation without a readme.
    QVERIFY(QFile::remove(readme));
}

void TestMainWindow::refusedRenameRestoresTheField() {
    auto *nameEdit = child<QLineEdit>("nameEdit");
    child<ZefTreeWidget>("treeWidget")->setCurrentIndex(indexOf(QStringLiteral("beta")));
    nameEdit->setText(QStringLiteral("Not A Name!"));
    emit nameEdit->editingFinished();
    // An invalid name is refused: the field shows the old name and the node keeps it.
    QCOMPARE(nameEdit->text(), QStringLiteral("beta"));
    QVERIFY(indexOf(QStringLiteral("beta")).isValid());
}

void TestMainWindow::editMenuTakesARenameBackAndDoesItAgain() {
    QUndoStack *stack = m_model->history().stack();
    // The model lives through all tests: the workspace is left as found.
    const int start = stack->index();
    // The undo stack is moved back to where it started, even when a check fails.
    const auto back = qScopeGuard([stack, start] { stack->setIndex(start); });
    auto *nameEdit = child<QLineEdit>("nameEdit");
    child<ZefTreeWidget>("treeWidget")->setCurrentIndex(indexOf(QStringLiteral("beta")));
    nameEdit->setText(QStringLiteral("delta"));
    emit nameEdit->editingFinished();
    QAction *undo = child<QAction>("undoAction");
    QAction *redo = child<QAction>("redoAction");
    // The second menu in the bar must be Edit and hold both actions.
    QMenu *edit = m_window->menuBar()->actions().at(1)->menu();
    QCOMPARE(m_window->menuBar()->actions().at(1)->text(), QStringLiteral("Edit"));
    QVERIFY(edit->actions().contains(undo));
    QVERIFY(edit->actions().contains(redo));
    QCOMPARE(undo->text(), QStringLiteral("Undo rename of type beta"));
    QCOMPARE(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    // Redo answers to both Ctrl+Shift+Z and Ctrl+Y, in that order.
    QCOMPARE(redo->shortcuts(), (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                                     QKeySequence(Qt::CTRL | Qt::Key_Y)}));

    undo->trigger();
    QVERIFY(indexOf(QStringLiteral("beta")).isValid());
    QVERIFY(!indexOf(QStringLiteral("delta")).isValid());
    // The property area shows the node as the step left it.
    QCOMPARE(nameEdit->text(), QStringLiteral("beta"));
    QCOMPARE(redo->text(), QStringLiteral("Redo rename of type beta"));

    redo->trigger();
    QVERIFY(indexOf(QStringLiteral("delta")).isValid());
    QCOMPARE(nameEdit->text(), QStringLiteral("delta"));
}

void TestMainWindow::modelWarningsShowABoxWhileTheWindowLives() {
    {
        BoxCloser closer;
        UserWarning::show(QStringLiteral("Wrong name"), QStringLiteral("Element already exists"));
        QCOMPARE(closer.boxes, QStringList{QStringLiteral("Wrong name|Element already exists")});
    }
    // With the window gone UserWarning shows no box.
    m_window.reset();
    BoxCloser closer;
    UserWarning::show(QStringLiteral("Wrong name"), QStringLiteral("Element already exists"));
    QVERIFY(closer.boxes.isEmpty());
}

void TestMainWindow::fileMenuSavesWithStandardShortcuts_data() {
    QTest::addColumn<QString>("menuText");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("changedModule");
    QTest::newRow("Save file") << "Save file" << int(Qt::CTRL | Qt::Key_S) << "module_a.zef";
    QTest::newRow("Save all files")
        << "Save all files" << int(Qt::CTRL | Qt::SHIFT | Qt::Key_S) << "module_b.zef";
}

void TestMainWindow::fileMenuSavesWithStandardShortcuts() {
    QFETCH(QString, menuText);
    QFETCH(int, key);
    QFETCH(QString, changedModule);
    QMenu *file = m_window->menuBar()->actions().constFirst()->menu();
    QStringList texts;
    QAction *action = nullptr;
    const QList<QAction *> actions = file->actions();
    for (QAction *candidate : actions) {
        texts << candidate->text();
        if (candidate->text() == menuText)
            action = candidate;
    }
    // The empty text is the separator before Exit.
    QCOMPARE(texts, (QStringList{QStringLiteral("Save file"), QStringLiteral("Save all files"),
                                 QStringLiteral("Pending changes..."), QStringLiteral("Save log"),
                                 QString(), QStringLiteral("Exit")}));
    QVERIFY(action);
    QCOMPARE(action->shortcut(), QKeySequence(key));

    // The current node sits in module_a; only Save all files reaches module_b.
    const QModelIndex changed = m_model->index(0, 0, indexOf(changedModule));
    m_model->node(changed)->setChanged(true);
    child<ZefTreeWidget>("treeWidget")->setCurrentIndex(indexOf(QStringLiteral("beta")));
    m_window->clearLog();
    // The window must be active for the key sequence to reach its shortcuts.
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QTest::keySequence(m_window.get(), QKeySequence(key));

    QVERIFY2(!m_model->node(changed)->isChanged(), qPrintable(logTexts().join(QLatin1Char('\n'))));
    QVERIFY(logTexts().contains(QStringLiteral("File %1 saved").arg(changedModule)));
}

void TestMainWindow::pendingChangesOpensWithItsOwnShortcut() {
    const QKeySequence shortcut(Qt::CTRL | Qt::Key_D);
    QStringList holders;
    for (const QAction *action : m_window->findChildren<QAction *>()) {
        if (action->shortcuts().contains(shortcut))
            holders << action->text();
    }
    // Ctrl+D belongs to exactly one action.
    QCOMPARE(holders, QStringList{QStringLiteral("Pending changes...")});
    // The window is created only when first opened.
    QVERIFY(!m_window->findChild<PendingChangesWindow *>());
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QTest::keySequence(m_window.get(), shortcut);
    auto *pending = m_window->findChild<PendingChangesWindow *>();
    QVERIFY(pending);
    QVERIFY(pending->isVisible());
    // Not modal: the main window goes on taking input.
    QVERIFY(!pending->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void TestMainWindow::firstStartShowsTreeNamesAndSeveralLogRows() {
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    const QRect screen = m_window->screen()->availableGeometry();
    // The frame of the default window must fit the screen's available area.
    QVERIFY2(screen.contains(m_window->frameGeometry()),
             qPrintable(QStringLiteral("%1x%2").arg(m_window->width()).arg(m_window->height())));

    // A long file name, changed: bold, with the change mark.
    const QString longName = QStringLiteral("module_logistics_sites.zef");
    QVERIFY(m_model->setData(indexOf(QStringLiteral("module_b.zef")), longName, Qt::EditRole));
    const QSharedPointer<TreeObject> longest = m_model->node(indexOf(longName));
    longest->setChanged(true);
    // The module's old name and unchanged state are restored, even on failure.
    const auto unchanged = qScopeGuard([this, &longName, &longest] {
        m_model->setData(indexOf(longName), QStringLiteral("module_b.zef"), Qt::EditRole);
        longest->setChanged(false);
    });
    // The test screen is smaller than a desktop's; lay out at a desktop window's size.
    m_window = std::make_unique<MainWindow>(m_model.get());
    m_window->resize(1400, 700);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    auto *tree = child<ZefTreeWidget>("treeWidget");
    tree->expandAll();
    QCoreApplication::processEvents();
    // Every file's row, indentation included, fits the view without being elided.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex file = m_model->index(row, 0);
        // The row's left edge includes its indentation; adding the width it asks for gives the
        // space it needs without elision.
        const int needed = tree->visualRect(file).left() + tree->sizeHintForIndex(file).width();
        QVERIFY2(needed <= tree->viewport()->width(),
                 qPrintable(QStringLiteral("%1: %2 > %3")
                                .arg(file.data().toString())
                                .arg(needed)
                                .arg(tree->viewport()->width())));
    }
    auto *table = child<LogTable>("logTable");
    // More than three default-height log rows must fit in the view.
    QVERIFY(table->viewport()->height() > 3 * table->verticalHeader()->defaultSectionSize());
}

void TestMainWindow::arrangementKeptBetweenRuns() {
    auto *tree = child<ZefTreeWidget>("treeWidget");
    tree->collapseAll();
    tree->expand(indexOf(QStringLiteral("module_b.zef")));
    m_window->resize(720, 530);
    QCoreApplication::processEvents();
    const QSize size = m_window->size();
    auto *content = child<QSplitter>("contentSplitter");
    content->setSizes({222, 200, 250});
    // The sizes the splitter actually took are kept for comparison, since they may differ from
    // those asked for.
    const QList<int> sizes = content->sizes();
    QVERIFY(m_window->close());
    // Closing writes the arrangement file.
    QVERIFY(QFile::exists(stateFile()));

    m_window = std::make_unique<MainWindow>(m_model.get());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    tree = child<ZefTreeWidget>("treeWidget");
    // The new window restores which modules are expanded, its size and the splitter sizes.
    QVERIFY(tree->isExpanded(indexOf(QStringLiteral("module_b.zef"))));
    QVERIFY(!tree->isExpanded(indexOf(QStringLiteral("module_a.zef"))));
    QCOMPARE(m_window->size(), size);
    QCOMPARE(child<QSplitter>("contentSplitter")->sizes(), sizes);
}

void TestMainWindow::unreadableWindowStateIsKept_data() {
    QTest::addColumn<BadFile>("kind");
    // A FIFO and a link to /dev/zero would stop this process on failure; the start-up tests
    // run them in a child.
    for (const BadFile kind :
         {BadFile::LinkLoop, BadFile::DanglingLink, BadFile::Directory, BadFile::Oversize})
        QTest::newRow(bad_file::name(kind)) << kind;
}

// The arrangement is a convenience: one that cannot be read is named in the log, and the file,
// which the user may want to mend, is not replaced when the window closes.
void TestMainWindow::unreadableWindowStateIsKept() {
    QFETCH(BadFile, kind);
    m_window.reset();
    QVERIFY(QDir().mkpath(QFileInfo(stateFile()).path()));
    QVERIFY(bad_file::plant(stateFile(), kind, velmoric::read_limit::settings));
    // Removes a planted file or, for the directory kind, the directory.
    const auto remove = qScopeGuard([] {
        QFile::remove(stateFile());
        QDir(stateFile()).removeRecursively();
    });
    m_window = std::make_unique<MainWindow>(m_model.get());
    m_window->show();
    const QStringList texts = logTexts();
    // Notes name the state file followed by a space; exactly one is allowed.
    const QStringList notes = texts.filter(stateFile() + QLatin1Char(' '));
    QCOMPARE(notes.size(), 1);
    QVERIFY2(notes.first().endsWith(QStringLiteral(
                 ": the window arrangement is not restored, and the file is kept as it is")),
             qPrintable(notes.first()));
    QVERIFY(m_window->close());
    // Closing must not replace the file that could not be read.
    QVERIFY(bad_file::untouched(stateFile(), kind, velmoric::read_limit::settings));
}

void TestMainWindow::foreignWindowStateValuesAreIgnored() {
    m_window.reset();
    QVERIFY(QDir().mkpath(QFileInfo(stateFile()).path()));
    QFile file(stateFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[window]\ngeometry=@ByteArray(\\x1\\xd9\\xd0\\xcb)\n"
               "[splitters]\ncontentSplitter=@Variant(\\0\\0\\0\\v\\x7f\\xff\\xff\\xff)\n"
               "[tree]\nexpanded=@Variant(\\0\\0\\0\\v\\x7f\\xff\\xff\\xff)\n");
    file.close();
    m_window = std::make_unique<MainWindow>(m_model.get());
    m_window->show();
    QStringList notes = logTexts().filter(stateFile() + QLatin1Char(':'));
    // Sorted, so the order in which the keys are read does not matter.
    notes.sort();
    const QString note =
        stateFile() + QStringLiteral(": the value of %1 cannot be restored and is ignored");
    // Each of the three stored values is refused and logged on its own.
    QCOMPARE(notes, QStringList({note.arg(QStringLiteral("splitters/contentSplitter")),
                                 note.arg(QStringLiteral("tree/expanded")),
                                 note.arg(QStringLiteral("window/geometry"))}));
    // What was read may be replaced: the next close writes a state of its own.
    QVERIFY(m_window->close());
    m_window = std::make_unique<MainWindow>(m_model.get());
    // A window built after that close reads the new state and logs no note.
    QVERIFY(logTexts().filter(stateFile()).isEmpty());
}

// Runs last: it leaves a changed type in a module that cannot be written behind.
void TestMainWindow::unsavedFileKeepsTheToolIdle() {
    QVERIFY(m_model->insertRows(0, 1, QModelIndex()));
    // The new module is taken from the last root row after the insert.
    const QModelIndex broken = m_model->index(m_model->rowCount() - 1, 0);
    const QString brokenName = broken.data(Qt::EditRole).toString();
    // A type inside the new module makes it need saving.
    QVERIFY(m_model->insertRows(0, 1, broken));
    // A directory in the file's place: the module cannot be written.
    QVERIFY(QDir(definitionDirectory()).mkdir(brokenName));
    qputenv("ZEF_FAKE_TOOL", "arguments");
    m_window->clearLog();
    BoxCloser closer;
    // The directory is new on disk: each save asks first and is told to overwrite.
    int overwrites = 0;
    // Each save asks before overwriting what is on disk, and the answer is Save.
    const ModalHandler overwriter([&overwrites](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (box && box->button(QMessageBox::Save)) {
            ++overwrites;
            box->button(QMessageBox::Save)->click();
        }
    });

    child<ZefTreeWidget>("treeWidget")->setCurrentIndex(m_model->index(0, 0, broken));
    m_window->saveTypeToDB();
    m_window->saveAllTypesToDB();

    // The tool would read the old file and report success for a type it never saw.
    const QString interrupted =
        QStringLiteral("Error!|Saving to DB was interrupted! See the log messages");
    // Both saves stop with the interrupted box, once each.
    QCOMPARE(closer.boxes, (QStringList{interrupted, interrupted}));
    QCOMPARE(overwrites, 2);
    QVERIFY(!m_window->saveOk());
    QVERIFY(
        logTexts().contains(QStringLiteral("File ") + brokenName + QStringLiteral(" not saved")));
    for (const QString &text : logTexts())
        QVERIFY2(!text.startsWith(QLatin1String("Planning")), qPrintable(text));
}

void TestMainWindow::settingsEditReachesTheFileAndRestoreDropsIt() {
    auto *tree = child<ZefTreeWidget>("treeWidget");
    auto *settings = child<QTreeView>("infoTree");
    const QString moduleFile = QDir(definitionDirectory()).filePath(QStringLiteral("module_a.zef"));
    QFile file(moduleFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray original = file.readAll();
    file.close();
    QVERIFY(original.contains("first type"));

    const auto description = [settings] {
        const QModelIndex information = settings->model()->index(0, 0);
        // The description is column 1 of row 2 under the first top-level item of the settings
        // view.
        return settings->model()->index(2, 1, information);
    };
    const auto typeDescription = [&](const QString &text) {
        const QModelIndex cell = description();
        settings->setCurrentIndex(cell);
        settings->edit(cell);
        QWidget *editor = settings->indexWidget(cell);
        QVERIFY(editor);
        // Ctrl+A selects the old text so the typed text replaces it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The view commits on Return through a queued call.
        QCoreApplication::sendPostedEvents();
    };

    tree->setCurrentIndex(indexOf(QStringLiteral("alpha")));
    QCOMPARE(description().data().toString(), QStringLiteral("first type"));
    typeDescription(QStringLiteral("changed once"));
    QVERIFY(m_model->node(indexOf(QStringLiteral("alpha")))->isChanged());

    // Restore brings back the text from the file and clears the change mark.
    tree->slotRestoreMenu();
    QCOMPARE(description().data().toString(), QStringLiteral("first type"));
    QVERIFY(!m_model->node(indexOf(QStringLiteral("alpha")))->isChanged());

    typeDescription(QStringLiteral("second text"));
    tree->slotSaveMenu();
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Saving changes only the description in the file; every other byte stays.
    QCOMPARE(file.readAll(), QByteArray(original).replace("first type", "second text"));
    file.close();

    typeDescription(QStringLiteral("first type"));
    tree->slotSaveMenu();
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Saving the original text again gives back the file's exact bytes.
    QCOMPARE(file.readAll(), original);
}

void TestMainWindow::toolsMenuOpensOneMetatypeEditor() {
    QAction *open = nullptr;
    for (QAction *menu : m_window->menuBar()->actions()) {
        for (QAction *action : menu->menu()->actions()) {
            if (menu->text() == QLatin1String("Tools") &&
                action->text() == QLatin1String("Metatype editor..."))
                open = action;
        }
    }
    QVERIFY(open);
    QCOMPARE(open->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
    const auto editors = [] {
        QList<QPointer<MetatypeEditor>> found;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *editor = qobject_cast<MetatypeEditor *>(widget))
                found << editor;
        }
        return found;
    };
    open->trigger();
    const QList<QPointer<MetatypeEditor>> first = editors();
    QCOMPARE(first.size(), 1);
    // The first trigger opens one visible top-level editor.
    QVERIFY(first.first()->isVisible());
    first.first()->hide();
    open->trigger();
    // Triggering again shows the same hidden editor instead of opening a second one.
    QCOMPARE(editors(), first);
    QVERIFY(first.first()->isVisible());
    first.first()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The editor is deleted once its close's deferred delete runs, so the QPointer becomes null.
    QVERIFY(!first.first());
}

void TestMainWindow::closingAsksAboutUnsavedChanges_data() {
    QTest::addColumn<bool>("byShortcut");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("written");
    for (const bool byShortcut : {true, false}) {
        const char *how = byShortcut ? "Ctrl+Q, " : "window closed, ";
        // With no change the window closes with no question and writes nothing.
        QTest::addRow("%snothing changed", how) << byShortcut << false << 0 << true << false;
        QTest::addRow("%ssave all", how)
            << byShortcut << true << int(QMessageBox::SaveAll) << true << true;
        QTest::addRow("%sdiscard", how)
            << byShortcut << true << int(QMessageBox::Discard) << true << false;
        QTest::addRow("%scancel", how)
            << byShortcut << true << int(QMessageBox::Cancel) << false << false;
    }
}

void TestMainWindow::closingAsksAboutUnsavedChanges() {
    QFETCH(bool, byShortcut);
    QFETCH(bool, changed);
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, written);
    QString name;
    if (changed) {
        QVERIFY(m_model->insertRows(0, 1, QModelIndex()));
        name = m_model->index(m_model->rowCount() - 1, 0).data(Qt::EditRole).toString();
    }
    // With no change name is empty and the path is the definition directory itself, which exists;
    // the !name.isEmpty() test keeps that from counting as written.
    const QString path = QDir(definitionDirectory()).filePath(name);
    QStringList asked;
    const ModalHandler answerer([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box)
            return;
        QStringList buttons;
        for (const auto button : {QMessageBox::SaveAll, QMessageBox::Discard, QMessageBox::Cancel})
            buttons << (box->button(button) ? box->button(button)->text() : QString());
        asked << buttons.join(QLatin1Char('|'));
        box->button(static_cast<QMessageBox::StandardButton>(answer))->click();
    });
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    if (byShortcut)
        QTest::keyClick(m_window.get(), Qt::Key_Q, Qt::ControlModifier);
    else
        m_window->close();

    // The window stays open only after Cancel.
    QCOMPARE(m_window->isVisible(), !closes);
    QCOMPARE(asked,
             changed ? QStringList{QStringLiteral("Save all|Discard|Cancel")} : QStringList());
    QCOMPARE(QFileInfo::exists(path) && !name.isEmpty(), written);
    // Unsaved changes remain only after Discard.
    QCOMPARE(m_model->hasUnsavedChanges(), changed && !written);
    if (changed) {
        // The inserted module and any written file are removed, so later tests see the workspace
        // as before.
        QVERIFY(m_model->removeRows(m_model->rowCount() - 1, 1));
        QFile::remove(path);
    }
}

void TestMainWindow::closingWhileSavingAllWaitsForTheSave_data() {
    QTest::addColumn<bool>("pushToDatabase");
    QTest::newRow("save all") << false;
    QTest::newRow("save all types to DB") << true;
}

// The window manager's close is no user input, so it reaches the window while "Save all" runs:
// the files are not yet written, and a question then could start a second save inside the first
// or discard what is being written. The close waits for the save, and no push starts after it.
void TestMainWindow::closingWhileSavingAllWaitsForTheSave() {
    QFETCH(bool, pushToDatabase);
    qputenv("ZEF_FAKE_TOOL", "markers");
    QVERIFY(m_model->insertRows(0, 1, QModelIndex()));
    const QString name = m_model->index(m_model->rowCount() - 1, 0).data(Qt::EditRole).toString();
    const QString path = QDir(definitionDirectory()).filePath(name);
    const auto removeFile = qScopeGuard([&] {
        QVERIFY(m_model->removeRows(m_model->rowCount() - 1, 1));
        QFile::remove(path);
    });
    QStringList asked;
    const ModalHandler answerer([&](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            asked << box->text();
            box->button(QMessageBox::Cancel)->click();
        }
    });
    bool closeAsked = false;
    bool closedAtOnce = true;
    // The zero-delay timer fires only once the save method processes events, so the close arrives
    // while the save is running.
    QTimer::singleShot(0, m_window.get(), [&] {
        closeAsked = true;
        closedAtOnce = m_window->close();
    });
    if (pushToDatabase)
        m_window->saveAllTypesToDB();
    else
        child<ZefTreeWidget>("treeWidget")->slotSaveAllMenu();

    QVERIFY(closeAsked);
    // The close is refused at first; the window stays open and the new module's file is already
    // written.
    QVERIFY(!closedAtOnce);
    QVERIFY(m_window->isVisible());
    QVERIFY(QFileInfo::exists(path));
    QVERIFY(!m_model->hasUnsavedChanges());
    // The window then closes by itself once the save is done.
    QTRY_VERIFY(!m_window->isVisible());
    // No question was asked; had there been one, the handler would have answered it with Cancel.
    QCOMPARE(asked, QStringList());
    // No progress bar remains shown.
    QVERIFY(!child<QProgressBar>("progressBar")->isVisibleTo(m_window.get()));
}

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
