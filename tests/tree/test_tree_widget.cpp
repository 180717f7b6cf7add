// The tree widget's commands: context menus, shortcuts and in-place naming, saves, restore, delete
// and selection.
#include "tree_test_support.h"

#include "tree/zef_tree_model.h"
#include "tree/zef_tree_widget.h"

#include "model/zef_chain.h"
#include "model/zef_link.h"
#include "model/zef_type.h"

#include "resources/zef_resources.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace TreeTestSupport;

namespace {

// Lists each action's text, with a separator written as -; an entry that opens a submenu
// contributes only its own text, such as Create, and its items are read separately by contextMenu.
QStringList actionTexts(const QMenu &menu) {
    QStringList texts;
    for (QAction *action : menu.actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

} // namespace

// Each test works on definition files on disk: init resets the workspace and loads the model from
// it, and the widget sits in a shown, active window so that key sequences sent to the window and
// the focused in-place editor can be tested.
class TestTreeWidget : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void contextMenuByKind_data();
    void contextMenuByKind();
    void contextMenuRequestsSaveToDB_data();
    void contextMenuRequestsSaveToDB();

    void shortcutsCreateNodes_data();
    void shortcutsCreateNodes();
    void newNodeNamedInPlace();
    void menuCreatesTableAndChain_data();
    void menuCreatesTableAndChain();

    void saveFile_data();
    void saveFile();
    void saveUnchangedWritesNothing();
    void saveFailureReportsReason();
    void saveAllFiles();
    void saveAllWritesTheBytesOfSingleSaves();
    void saveAllKeepsTheMarksOfAFileNotWritten();
    void saveAllLetsTheEventLoopRun();
    void outsideChangeAsksBeforeSaving_data();
    void outsideChangeAsksBeforeSaving();
    void outsideChangeIsLogged();
    void reloadUndoesARenameOnTheSameNode();
    void movedTypeSavedFromEitherSide_data();
    void movedTypeSavedFromEitherSide();
    void movedTypeStaysInItsFileWhenTheOtherCannotBeWritten_data();
    void movedTypeStaysInItsFileWhenTheOtherCannotBeWritten();

    void restoreDropsEdits();
    void restoreKeepsMarkOrName_data();
    void restoreKeepsMarkOrName();
    void changedFlagAnnounced();

    void deleteNode_data();
    void deleteNode();
    void deleteNeverSavedModule();
    void deleteKeyAsksOnce();
    void referencesFollowDeleteAndRename_data();
    void referencesFollowDeleteAndRename();

    void expandToIndex();
    void rowsHaveUniformHeight();

private:
    QModelIndex at(const QString &path) const { return indexAt(*m_model, path); }
    // An empty path clears the current index. A path that resolves to nothing fails the test, but
    // QVERIFY only returns from this helper, so the caller goes on with the previous current node
    // while already marked failed.
    void select(const QString &path);
    // The link targets of a type and the members of a chain, sorted, after a reload.
    QStringList linkNames(const QString &type);
    // The path must name a chain node, because staticCast does not check the node's type; the
    // names are sorted so the comparison ignores their order in the chain.
    QStringList chainMembers(const QString &chain);
    // Opens the context menu of the current node, reads it and closes it,
    // optionally choosing the action with the given text, in the menu or under "Create".
    QStringList contextMenu(const QString &choose = QString());

    // Owns the widget through Qt's parent-child ownership; m_widget is a non-owning pointer that
    // is destroyed with this window.
    std::unique_ptr<QWidget> m_window;
    ZefTreeWidget *m_widget = nullptr;
    std::unique_ptr<ZefTreeModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    // Spies on the widget's signalLog; made anew in each init so logLines sees only the current
    // test's lines.
    std::unique_ptr<QSignalSpy> m_log;
};

// Runs once for the class, before the first init.
void TestTreeWidget::initTestCase() {
    initZefResources();
    useTemporaryInstallation();
}

// resetWorkspace comes first so that load reads this test's files. The tester is attached before
// load, so it also checks the rows that load brings in.
void TestTreeWidget::init() {
    resetWorkspace();
    m_model = std::make_unique<ZefTreeModel>();
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_model->load();
    m_window = std::make_unique<QWidget>();
    m_widget = new ZefTreeWidget(m_window.get());
    (new QVBoxLayout(m_window.get()))->addWidget(m_widget);
    m_widget->setModel(m_model.get());
    // The model's signalSetIndex is routed to slotExpandToIndex, which expands the ancestors of
    // the index and makes it current, as expandToIndex checks directly.
    connect(m_model.get(), &ZefTreeModel::signalSetIndex, m_widget,
            &ZefTreeWidget::slotExpandToIndex);
    m_log = std::make_unique<QSignalSpy>(m_widget, &ZefTreeWidget::signalLog);
    // The shortcut tests send keys to the window and newNodeNamedInPlace reads
    // QApplication::focusWidget, both of which need an active window; init fails if activation
    // does not come.
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

// The spy goes first, while the widget it watches still exists; the window, and with it the
// widget, goes before the tester and the model the widget shows.
void TestTreeWidget::cleanup() {
    m_log.reset();
    m_window.reset();
    m_tester.reset();
    m_model.reset();
    clearRoot();
}

void TestTreeWidget::select(const QString &path) {
    const QModelIndex index = path.isEmpty() ? QModelIndex() : at(path);
    QVERIFY(path.isEmpty() || index.isValid());
    m_widget->setCurrentIndex(index);
}

// A 5 ms timer is started before slotCustomMenuRequested, so its lambda can run while that call is
// still in progress; it stops polling at the first active popup. texts stays empty if no popup
// appeared before the call returned.
QStringList TestTreeWidget::contextMenu(const QString &choose) {
    QStringList texts;
    QTimer reader;
    connect(&reader, &QTimer::timeout, this, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        reader.stop();
        texts = actionTexts(*menu);
        QList<QAction *> actions = menu->actions();
        // Each submenu adds the marker Create: whatever its title, then its items; its actions
        // join the list, so choose can name an entry under Create as well as one in the menu
        // itself.
        for (QAction *action : menu->actions()) {
            if (action->menu()) {
                texts << QStringLiteral("Create:") << actionTexts(*action->menu());
                actions += action->menu()->actions();
            }
        }
        // The menu is closed before any action fires, so the chosen command runs without the popup
        // open. Every action whose text equals choose is triggered; an empty choose triggers none.
        menu->close();
        for (QAction *action : qAsConst(actions)) {
            if (!choose.isEmpty() && action->text() == choose)
                action->trigger();
        }
    });
    reader.start(5);
    m_widget->slotCustomMenuRequested(QPoint(4, 4));
    return texts;
}

// Each expected menu is built from the pieces below: head, Restore only for a changed type or
// chain, saves, Save to DB only for types and tables, tail ending in the Create: marker, then the
// Create submenu's items for the selected kind.
void TestTreeWidget::contextMenuByKind_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QStringList>("menu");

    const QStringList saves{QStringLiteral("-"), QStringLiteral("Save file"),
                            QStringLiteral("Save all files")};
    const QStringList saveToDB{QStringLiteral("Save to DB")};
    const QStringList tail{QStringLiteral("Save all types to DB"),
                           QStringLiteral("-"),
                           QStringLiteral("Delete"),
                           QStringLiteral("-"),
                           QStringLiteral("Collapse all"),
                           QStringLiteral("Expand all"),
                           QStringLiteral("Create:")};
    const QStringList head{QStringLiteral("Create"), QStringLiteral("Rename")};
    const QStringList restore{QStringLiteral("Restore")};

    // Without a selection the menu holds only the Create submenu with its two file entries.
    QTest::newRow("nothing") << QString() << false
                             << QStringList{QStringLiteral("Create"), QStringLiteral("Create:"),
                                            QStringLiteral("zef file"),
                                            QStringLiteral("zeflcs file")};
    const QStringList moduleCreate{QStringLiteral("zef file"), QStringLiteral("Type"),
                                   QStringLiteral("-"), QStringLiteral("zeflcs file")};
    // The module row thus expects Create, Rename, -, Save file, Save all files, Save all types to
    // DB, -, Delete, -, Collapse all, Expand all, Create:, zef file, Type, -, zeflcs file.
    QTest::newRow("module") << "module_orders.zef" << false << head + saves + tail + moduleCreate;
    // A changed module expects the same menu as an unchanged one; among these rows only the
    // changed type and chain gain Restore.
    QTest::newRow("changed module")
        << "module_orders.zef" << true << head + saves + tail + moduleCreate;
    const QStringList typeCreate{QStringLiteral("Type"), QStringLiteral("Table")};
    QTest::newRow("type") << "module_orders.zef/order" << false
                          << head + saves + saveToDB + tail + typeCreate;
    QTest::newRow("changed type") << "module_orders.zef/order" << true
                                  << head + restore + saves + saveToDB + tail + typeCreate;
    QTest::newRow("table") << "module_orders.zef/order/history" << false
                           << head + saves + saveToDB + tail + QStringList{QStringLiteral("Table")};
    const QStringList chainFileCreate{QStringLiteral("zeflcs file"), QStringLiteral("Link chain"),
                                      QStringLiteral("-"), QStringLiteral("zef file")};
    QTest::newRow("chain file") << "chain_file_main.zeflcs" << false
                                << head + saves + tail + chainFileCreate;
    QTest::newRow("changed chain")
        << "chain_file_main.zeflcs/owner" << true
        << head + restore + saves + tail + QStringList{QStringLiteral("Link chain")};
}

// changed marks the node through the model before the menu is read.
void TestTreeWidget::contextMenuByKind() {
    QFETCH(QString, path);
    QFETCH(bool, changed);
    QFETCH(QStringList, menu);
    select(path);
    if (changed)
        m_model->markChanged(at(path));
    QCOMPARE(contextMenu(), menu);
}

void TestTreeWidget::contextMenuRequestsSaveToDB_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("one");
    QTest::newRow("one type") << "Save to DB" << true;
    QTest::newRow("all types") << "Save all types to DB" << false;
}

// Both entries only emit a signal; each row expects exactly one of the two spies to have fired
// once.
void TestTreeWidget::contextMenuRequestsSaveToDB() {
    QFETCH(QString, action);
    QFETCH(bool, one);
    QSignalSpy saveOne(m_widget, &ZefTreeWidget::signalSaveTypeToDB);
    QSignalSpy saveAll(m_widget, &ZefTreeWidget::signalSaveAllToDB);
    select(QStringLiteral("module_orders.zef/order"));
    contextMenu(action);
    QCOMPARE(saveOne.count(), one ? 1 : 0);
    QCOMPARE(saveAll.count(), one ? 0 : 1);
}

// In every row Ctrl+F adds the top-level zef file module_1.zef and Ctrl+L the chain file
// chain_file_1.zeflcs; Ctrl+T adds type_1 to the module of the selected node, whether that is the
// module, a type in it or a table under one.
void TestTreeWidget::shortcutsCreateNodes_data() {
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("created");
    const QKeySequence file(Qt::CTRL | Qt::Key_F);
    const QKeySequence type(Qt::CTRL | Qt::Key_T);
    const QKeySequence chainFile(Qt::CTRL | Qt::Key_L);
    QTest::newRow("nothing, zef file") << QString() << file << "module_1.zef";
    QTest::newRow("nothing, zeflcs file") << QString() << chainFile << "chain_file_1.zeflcs";
    QTest::newRow("module, zef file") << "module_orders.zef" << file << "module_1.zef";
    QTest::newRow("module, type") << "module_orders.zef" << type << "module_orders.zef/type_1";
    QTest::newRow("type, type beside it")
        << "module_orders.zef/order" << type << "module_orders.zef/type_1";
    QTest::newRow("table, type in its module")
        << "module_orders.zef/order/history" << type << "module_orders.zef/type_1";
    QTest::newRow("type, zef file") << "module_orders.zef/order" << file << "module_1.zef";
    QTest::newRow("table, zef file") << "module_orders.zef/order/history" << file << "module_1.zef";
    QTest::newRow("type, zeflcs file")
        << "module_orders.zef/order" << chainFile << "chain_file_1.zeflcs";
    QTest::newRow("chain, zef file") << "chain_file_main.zeflcs/owner" << file << "module_1.zef";
    QTest::newRow("chain file, zeflcs file")
        << "chain_file_main.zeflcs" << chainFile << "chain_file_1.zeflcs";
    QTest::newRow("chain, zeflcs file")
        << "chain_file_main.zeflcs/owner" << chainFile << "chain_file_1.zeflcs";
}

void TestTreeWidget::shortcutsCreateNodes() {
    QFETCH(QString, selected);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, created);
    select(selected);
    // The keys go to the window; afterwards the new node must be current and the only selected
    // index.
    QTest::keySequence(m_window.get(), keys);
    const QModelIndex index = at(created);
    QVERIFY(index.isValid());
    QCOMPARE(m_widget->currentIndex(), index);
    QCOMPARE(m_widget->selectionModel()->selectedIndexes(), QModelIndexList{index});
    // The in-place editor is open on the new node.
    QVERIFY(qobject_cast<QLineEdit *>(m_widget->indexWidget(index)));
}

// Ctrl+F with nothing selected opens a focused editor proposing module_1.zef. Typing orders2 and
// Return yields a node named orders2.zef, so the extension is added to the typed name, and that
// node stays current.
void TestTreeWidget::newNodeNamedInPlace() {
    select(QString());
    QTest::keySequence(m_window.get(), QKeySequence(Qt::CTRL | Qt::Key_F));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("module_1.zef"));
    editor->clear();
    QTest::keyClicks(editor, QStringLiteral("orders2"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits on its next turn of the event loop.
    QTRY_VERIFY(at(QStringLiteral("orders2.zef")).isValid());
    QCOMPARE(m_widget->currentIndex(), at(QStringLiteral("orders2.zef")));
}

// The actions are entries of the context menu or its Create submenu; a table made from a table and
// a chain made from a chain land beside them, in the same type or chain file.
void TestTreeWidget::menuCreatesTableAndChain_data() {
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("created");
    QTest::newRow("table under type") << "module_orders.zef/order"
                                      << "Table"
                                      << "module_orders.zef/order/table_1";
    QTest::newRow("type beside type") << "module_orders.zef/order"
                                      << "Type"
                                      << "module_orders.zef/type_1";
    QTest::newRow("zef file from chain file") << "chain_file_main.zeflcs"
                                              << "zef file"
                                              << "module_1.zef";
    QTest::newRow("table beside table") << "module_orders.zef/order/history"
                                        << "Table"
                                        << "module_orders.zef/order/table_1";
    QTest::newRow("chain in chain file") << "chain_file_main.zeflcs"
                                         << "Link chain"
                                         << "chain_file_main.zeflcs/chain_1";
    QTest::newRow("chain beside chain") << "chain_file_main.zeflcs/owner"
                                        << "Link chain"
                                        << "chain_file_main.zeflcs/chain_1";
}

void TestTreeWidget::menuCreatesTableAndChain() {
    QFETCH(QString, selected);
    QFETCH(QString, action);
    QFETCH(QString, created);
    select(selected);
    // contextMenu returns the texts it saw, so this also fails when the action is absent and
    // nothing was triggered.
    QVERIFY(contextMenu(action).contains(action));
    QVERIFY(at(created).isValid());
    QCOMPARE(m_widget->currentIndex(), at(created));
}

// slotSaveType's column is only tested for being at least zero; then the selected type gets the
// Slave property, and the save logs a warning about the link order_line => order after the saved
// line.
void TestTreeWidget::saveFile_data() {
    QTest::addColumn<QString>("changed");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("slaveType");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("from a table") << "module_orders.zef/order/history"
                                  << "module_orders.zef" << -1
                                  << QStringList{QStringLiteral("3: File module_orders.zef saved")};
    QTest::newRow("from a chain") << "chain_file_main.zeflcs/owner"
                                  << "chain_file_main.zeflcs" << -1
                                  << QStringList{
                                         QStringLiteral("3: File chain_file_main.zeflcs saved")};
    QTest::newRow("with warnings")
        << "module_orders.zef/order_line"
        << "module_orders.zef" << 1
        << QStringList{
               QStringLiteral("3: File module_orders.zef saved with warnings:"),
               QStringLiteral("1: Link order_line => order: parent property changed to 'slave'")};
}

void TestTreeWidget::saveFile() {
    QFETCH(QString, changed);
    QFETCH(QString, file);
    QFETCH(int, slaveType);
    QFETCH(QStringList, log);

    select(changed);
    if (slaveType >= 0)
        m_model->node(at(changed))->setProperty(ZefType::Slave, true);
    m_widget->slotSetChangedFlag();
    writeFile(definitionPath(file), "before saving");
    // The spy starts after the node was marked, so it holds only what the save announces.
    QSignalSpy announced(m_model.get(), &QAbstractItemModel::dataChanged);

    {
        // Written behind the editor's back: the save asks first.
        ModalAnswerer answerer(QMessageBox::Save);
        m_widget->slotSaveMenu();
        // Exactly one question is asked; each recorded text joins the title and the message with a
        // bar.
        QCOMPARE(answerer.texts().size(), 1);
        QVERIFY(
            answerer.texts().first().startsWith(QStringLiteral("File changed on disk|") + file));
    }
    QCOMPARE(logLines(*m_log), log);
    // A leading { shows that the text written outside was replaced by what the model wrote.
    QVERIFY(readFile(definitionPath(file)).startsWith('{'));
    QCOMPARE(at(file).data().toString(), file);
    // section(-1) takes the last path part, for instance history from
    // module_orders.zef/order/history; the shown names no longer carry a (*) mark.
    QCOMPARE(at(changed).data().toString(), changed.section(QLatin1Char('/'), -1));
    // The cleared marks were announced, the saved file among them.
    QVERIFY(std::any_of(announced.begin(), announced.end(), [&](const QList<QVariant> &arguments) {
        return arguments.at(0).toModelIndex() == at(file);
    }));
}

// Nothing is marked, so neither save writes or logs, although the file on disk no longer matches
// what was loaded.
void TestTreeWidget::saveUnchangedWritesNothing() {
    writeFile(definitionPath(QStringLiteral("module_orders.zef")), "untouched");
    select(QStringLiteral("module_orders.zef/order"));
    m_widget->slotSaveMenu();
    m_widget->slotSaveAllMenu();
    QCOMPARE(logLines(*m_log), QStringList());
    QCOMPARE(readFile(definitionPath(QStringLiteral("module_orders.zef"))),
             QByteArray("untouched"));
}

// A file holding only { still loads as the node module_broken.zef; once marked, its save fails,
// logs the failure and a reason, leaves the file's bytes alone and keeps the (*) mark.
void TestTreeWidget::saveFailureReportsReason() {
    writeFile(definitionPath(QStringLiteral("module_broken.zef")), "{");
    m_model->load();
    select(QStringLiteral("module_broken.zef"));
    m_widget->slotSetChangedFlag();
    m_widget->slotSaveMenu();
    const QStringList lines = logLines(*m_log);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0), QStringLiteral("1: File module_broken.zef not saved"));
    QVERIFY2(lines.at(1).startsWith(QLatin1String("1: module_broken.zef is kept as it is")),
             qPrintable(lines.at(1)));
    QCOMPARE(readFile(definitionPath(QStringLiteral("module_broken.zef"))), QByteArray("{"));
    QCOMPARE(at(QStringLiteral("module_broken.zef")).data().toString(),
             QStringLiteral("module_broken.zef (*)"));
}

void TestTreeWidget::movedTypeSavedFromEitherSide_data() {
    QTest::addColumn<QString>("saveFrom");
    QTest::newRow("the module it left") << "module_orders.zef";
    QTest::newRow("the module it entered") << "module_people.zef";
    QTest::newRow("the moved type") << "module_people.zef/order";
    QTest::newRow("a table of the moved type") << "module_people.zef/order/history";
}

// The drop onto module_people.zef moves order with its table out of module_orders.zef, as the
// reloaded tree confirms. Whichever of the four rows is selected, one Save file writes both files
// and leaves nothing unsaved.
void TestTreeWidget::movedTypeSavedFromEitherSide() {
    QFETCH(QString, saveFrom);
    std::unique_ptr<QMimeData> data(
        m_model->mimeData({at(QStringLiteral("module_orders.zef/order"))}));
    QVERIFY(m_model->dropMimeData(data.get(), Qt::CopyAction, -1, -1,
                                  at(QStringLiteral("module_people.zef"))));
    select(saveFrom);
    m_widget->slotSaveMenu();
    // The file that gained the type is written first.
    QCOMPARE(logLines(*m_log), (QStringList{QStringLiteral("3: File module_people.zef saved"),
                                            QStringLiteral("3: File module_orders.zef saved")}));
    QVERIFY(!m_model->hasUnsavedChanges());
    m_model->load();
    QCOMPARE(describe(*m_model),
             QStringLiteral("module_orders.zef\n  order_line\nmodule_people.zef\n  person\n"
                            "  address\n  order\n    history\nchain_file_main.zeflcs\n  owner\n"));
}

// answer holds the QMessageBox button for the row as an int; tree is the expected describe output
// after the save and description the expected Description of order.
void TestTreeWidget::outsideChangeAsksBeforeSaving_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("fileKeptOutside");
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("description");
    const QString edited = QStringLiteral(
        "module_orders.zef\n  order\n    history\n  order_line\nmodule_people.zef\n  person\n"
        "  address\nchain_file_main.zeflcs\n  owner\n");
    // Save overwrites the outside text: tree and description are the edited ones.
    QTest::newRow("overwrite") << int(QMessageBox::Save) << false << edited << "edited";
    // Discard reloads the outside text: fresh appears, history and order_line vanish, and order's
    // description becomes outside.
    QTest::newRow("reload") << int(QMessageBox::Discard) << true
                            << "module_orders.zef\n  order\n  fresh\nmodule_people.zef\n  person\n"
                               "  address\nchain_file_main.zeflcs\n  owner\n"
                            << "outside";
    // Cancel keeps the edited tree with its marks: the replace adds (*) to just the module line
    // and the order line.
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << true
                            << QString(edited).replace(QStringLiteral("zef\n  order\n"),
                                                       QStringLiteral("zef (*)\n  order (*)\n"))
                            << "edited";
}

// order is held across the save so the test can tell whether a reload keeps the very same node
// object.
void TestTreeWidget::outsideChangeAsksBeforeSaving() {
    QFETCH(int, answer);
    QFETCH(bool, fileKeptOutside);
    QFETCH(QString, tree);
    QFETCH(QString, description);
    const QString file = definitionPath(QStringLiteral("module_orders.zef"));
    const auto order = m_model->node(at(QStringLiteral("module_orders.zef/order")));
    select(QStringLiteral("module_orders.zef/order"));
    order->setProperty(ZefType::Description, QStringLiteral("edited"));
    m_widget->slotSetChangedFlag();
    // The outside text, written after the edit, keeps order with another description and adds
    // fresh.
    const QByteArray outside = R"({"module": {"type": [{"name": "order", "description": "outside"},
        {"name": "fresh"}]}})";
    writeFile(file, outside);

    {
        ModalAnswerer answerer(static_cast<QMessageBox::StandardButton>(answer));
        m_widget->slotSaveMenu();
        QCOMPARE(answerer.texts().size(), 1);
        QVERIFY(answerer.texts().first().startsWith(
            QStringLiteral("File changed on disk|module_orders.zef was changed on disk")));
    }
    QCOMPARE(readFile(file) == outside, fileKeptOutside);
    QCOMPARE(describe(*m_model), tree);
    QList<QVariant> properties;
    order->properties(properties);
    QCOMPARE(properties.at(ZefType::Description).toString(), description);
    // Only Cancel leaves unsaved changes; Save writes them and Discard drops them.
    QCOMPARE(m_model->hasUnsavedChanges(), answer == QMessageBox::Cancel);
    // A reload keeps the type's node, so that the links of other files stay on it.
    QCOMPARE(at(QStringLiteral("module_orders.zef/order")), m_model->indexOf(order.data()));
    ZefLinks links;
    m_model->node(at(QStringLiteral("module_people.zef/person")))->links(links);
    QCOMPARE(links.first()->target().data(), order.data());
    // Once answered, the next save asks no more.
    if (answer != QMessageBox::Cancel) {
        // After Save or Discard the model no longer counts the file as changed on disk.
        QVERIFY(!m_model->changedOnDisk(at(QStringLiteral("module_orders.zef"))));
    }
}

// Renaming order to purchase is followed by the chain owner at once; reloadFile brings the name
// back from disk on the same node, the chain follows back and the module is no longer changed.
void TestTreeWidget::reloadUndoesARenameOnTheSameNode() {
    const auto order = m_model->node(at(QStringLiteral("module_orders.zef/order")));
    QVERIFY(m_model->setData(at(QStringLiteral("module_orders.zef/order")),
                             QStringLiteral("purchase"), Qt::EditRole));
    QCOMPARE(chainMembers(QStringLiteral("chain_file_main.zeflcs/owner")),
             (QStringList{QStringLiteral("person"), QStringLiteral("purchase")}));
    m_model->reloadFile(at(QStringLiteral("module_orders.zef")));
    QCOMPARE(at(QStringLiteral("module_orders.zef/order")), m_model->indexOf(order.data()));
    QCOMPARE(chainMembers(QStringLiteral("chain_file_main.zeflcs/owner")),
             (QStringList{QStringLiteral("order"), QStringLiteral("person")}));
    QVERIFY(!m_model->node(at(QStringLiteral("module_orders.zef")))->isChanged());
    // The links to the type are still known to a delete.
    QSignalSpy modelLog(m_model.get(), &ZefTreeModel::signalLog);
    // reportLinks with true logs the two links to order, from order_line and from person, in the
    // form a type's delete logs them.
    m_model->reportLinks(at(QStringLiteral("module_orders.zef/order")), true);
    QCOMPARE(logLines(modelLog),
             (QStringList{QStringLiteral("2: Type order_line: link order deleted"),
                          QStringLiteral("2: Type person: link order deleted")}));
}

// The write comes from the test, outside the editor; QTRY_VERIFY polls the model's log until the
// report appears or its timeout ends.
void TestTreeWidget::outsideChangeIsLogged() {
    QSignalSpy modelLog(m_model.get(), &ZefTreeModel::signalLog);
    writeFile(definitionPath(QStringLiteral("module_orders.zef")), "{}");
    const QString told =
        QStringLiteral("1: File module_orders.zef was changed on disk by another program");
    QTRY_VERIFY(logLines(modelLog).contains(told));
    // The editor's own save is no outside change; a later outside change of another file is.
    select(QStringLiteral("module_people.zef/person"));
    m_widget->slotSetChangedFlag();
    m_widget->slotSaveMenu();
    writeFile(definitionPath(QStringLiteral("chain_file_main.zeflcs")), "{}");
    QTRY_VERIFY(logLines(modelLog).contains(
        QStringLiteral("1: File chain_file_main.zeflcs was changed on disk by another program")));
    // Checked only after the chain file's report has arrived, so no report for module_people.zef
    // may have come from the editor's own save up to then.
    QVERIFY(logLines(modelLog).filter(QStringLiteral("module_people.zef was changed")).isEmpty());
}

void TestTreeWidget::movedTypeStaysInItsFileWhenTheOtherCannotBeWritten_data() {
    QTest::addColumn<bool>("all");
    QTest::newRow("save file") << false;
    QTest::newRow("save all files") << true;
}

// After the drop, module_orders.zef has lost order and module_people.zef has gained it. Both save
// commands must stop at the failing gaining file: it is logged first as not saved,
// module_orders.zef is neither logged nor rewritten and stays marked, so its old file on disk
// still holds the type.
void TestTreeWidget::movedTypeStaysInItsFileWhenTheOtherCannotBeWritten() {
    QFETCH(bool, all);
    const QString left = definitionPath(QStringLiteral("module_orders.zef"));
    const QByteArray before = readFile(left);
    std::unique_ptr<QMimeData> data(
        m_model->mimeData({at(QStringLiteral("module_orders.zef/order"))}));
    QVERIFY(m_model->dropMimeData(data.get(), Qt::CopyAction, -1, -1,
                                  at(QStringLiteral("module_people.zef"))));
    // A directory in the place of the gaining file: it cannot be written.
    QVERIFY(QFile::remove(definitionPath(QStringLiteral("module_people.zef"))));
    QVERIFY(QDir().mkdir(definitionPath(QStringLiteral("module_people.zef"))));
    select(QStringLiteral("module_orders.zef"));
    // Kept for the whole test, so any question raised during the save is answered with Save.
    ModalAnswerer answerer(QMessageBox::Save);
    if (all)
        m_widget->slotSaveAllMenu();
    else
        m_widget->slotSaveMenu();
    QCOMPARE(logLines(*m_log).value(0), QStringLiteral("1: File module_people.zef not saved"));
    QVERIFY(logLines(*m_log).filter(QStringLiteral("module_orders.zef")).isEmpty());
    QCOMPARE(readFile(left), before);
    QVERIFY(m_model->node(at(QStringLiteral("module_orders.zef")))->isChanged());
}

// The chain is marked before the module, yet the log lists module_orders.zef first, matching the
// files' order in the tree rather than the order of marking.
void TestTreeWidget::saveAllFiles() {
    select(QStringLiteral("chain_file_main.zeflcs/owner"));
    m_widget->slotSetChangedFlag();
    select(QStringLiteral("module_orders.zef/order"));
    m_widget->slotSetChangedFlag();
    m_widget->slotSaveAllMenu();
    QCOMPARE(logLines(*m_log),
             (QStringList{QStringLiteral("3: File module_orders.zef saved"),
                          QStringLiteral("3: File chain_file_main.zeflcs saved")}));
    // After the save no font is set on either saved file row.
    QVERIFY(!at(QStringLiteral("module_orders.zef")).data(Qt::FontRole).isValid());
    QVERIFY(!at(QStringLiteral("chain_file_main.zeflcs")).data(Qt::FontRole).isValid());
}

// Saves each file alone, keeps the bytes, puts the original bytes back and reloads; then repeats
// the same edits and saves all at once, which must write byte for byte what the single saves
// wrote.
void TestTreeWidget::saveAllWritesTheBytesOfSingleSaves() {
    const QStringList files{QStringLiteral("module_orders.zef"),
                            QStringLiteral("module_people.zef"),
                            QStringLiteral("chain_file_main.zeflcs")};
    // The edits: a new description on order, a rename of person to human through setData, and
    // explicit marks on order and owner. module_people.zef is logged as saved although it is never
    // marked with slotSetChangedFlag, so the rename alone marks its file.
    const auto edit = [this] {
        m_model->node(at(QStringLiteral("module_orders.zef/order")))
            ->setProperty(ZefType::Description, QStringLiteral("edited order"));
        // A failing QVERIFY here returns only from the lambda; the test is marked failed but its
        // caller continues.
        QVERIFY(m_model->setData(at(QStringLiteral("module_people.zef/person")),
                                 QStringLiteral("human")));
        for (const char *node : {"module_orders.zef/order", "chain_file_main.zeflcs/owner"}) {
            select(QLatin1String(node));
            m_widget->slotSetChangedFlag();
        }
    };
    QMap<QString, QByteArray> original;
    for (const QString &file : files)
        original.insert(file, readFile(definitionPath(file)));
    edit();
    for (const QString &file : files) {
        select(file);
        m_widget->slotSaveMenu();
    }
    QMap<QString, QByteArray> single;
    for (const QString &file : files) {
        single.insert(file, readFile(definitionPath(file)));
        writeFile(definitionPath(file), original.value(file));
    }

    m_model->load();
    edit();
    // Cleared so that only the lines of save all are compared.
    m_log->clear();
    m_widget->slotSaveAllMenu();
    QCOMPARE(logLines(*m_log),
             (QStringList{QStringLiteral("3: File module_orders.zef saved"),
                          QStringLiteral("3: File module_people.zef saved"),
                          QStringLiteral("3: File chain_file_main.zeflcs saved")}));
    for (const QString &file : files) {
        QCOMPARE(readFile(definitionPath(file)), single.value(file));
        QCOMPARE(at(file).data().toString(), file);
    }
    QVERIFY(readFile(definitionPath(QStringLiteral("module_orders.zef"))).contains("edited order"));
    QCOMPARE(at(QStringLiteral("module_people.zef/human")).data().toString(),
             QStringLiteral("human"));
    QVERIFY(!m_model->hasUnsavedChanges());
}

// All three files are marked, then module_people.zef is replaced by a directory. Save all goes on
// past the failure: the middle file logs not saved and a reason, the files before and after it are
// saved and lose their marks, and the failed file and its type keep (*).
void TestTreeWidget::saveAllKeepsTheMarksOfAFileNotWritten() {
    for (const char *node :
         {"module_orders.zef/order", "module_people.zef/person", "chain_file_main.zeflcs/owner"}) {
        select(QLatin1String(node));
        m_widget->slotSetChangedFlag();
    }
    // A directory in the place of the file: it cannot be written.
    QVERIFY(QFile::remove(definitionPath(QStringLiteral("module_people.zef"))));
    QVERIFY(QDir().mkdir(definitionPath(QStringLiteral("module_people.zef"))));
    {
        ModalAnswerer answerer(QMessageBox::Save);
        m_widget->slotSaveAllMenu();
    }
    const QStringList lines = logLines(*m_log);
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(0), QStringLiteral("3: File module_orders.zef saved"));
    QCOMPARE(lines.at(1), QStringLiteral("1: File module_people.zef not saved"));
    // The reason's wording is not fixed; the line only has to start with 1: and say something
    // after it.
    QVERIFY2(lines.at(2).startsWith(QLatin1String("1: ")) && lines.at(2).size() > 3,
             qPrintable(lines.at(2)));
    QCOMPARE(lines.at(3), QStringLiteral("3: File chain_file_main.zeflcs saved"));
    QCOMPARE(at(QStringLiteral("module_people.zef")).data().toString(),
             QStringLiteral("module_people.zef (*)"));
    QCOMPARE(at(QStringLiteral("module_people.zef/person")).data().toString(),
             QStringLiteral("person (*)"));
    QCOMPARE(at(QStringLiteral("module_orders.zef/order")).data().toString(),
             QStringLiteral("order"));
    QCOMPARE(at(QStringLiteral("chain_file_main.zeflcs")).data().toString(),
             QStringLiteral("chain_file_main.zeflcs"));
    QVERIFY(m_model->hasUnsavedChanges());
}

// A zero-delay timer is queued before save all; it can run during the save only if the save
// processes events while writing. Setting saving to false right after the call makes any later run
// record false.
void TestTreeWidget::saveAllLetsTheEventLoopRun() {
    select(QStringLiteral("module_orders.zef/order"));
    m_widget->slotSetChangedFlag();
    // Due at once: it runs while the file is written, or only after the save returns.
    bool ranDuringTheSave = false;
    bool saving = true;
    QTimer::singleShot(0, this, [&] { ranDuringTheSave = saving; });
    m_widget->slotSaveAllMenu();
    saving = false;
    QVERIFY(ranDuringTheSave);
    QCOMPARE(logLines(*m_log), QStringList{QStringLiteral("3: File module_orders.zef saved")});
}

// Restore returns the description to the one on disk, an order, drops the mark and makes order
// current again, emitting currentChanged exactly once; the spy starts after the edit and the mark.
void TestTreeWidget::restoreDropsEdits() {
    select(QStringLiteral("module_orders.zef/order"));
    const auto order = m_model->node(at(QStringLiteral("module_orders.zef/order")));
    order->setProperty(ZefType::Description, QStringLiteral("edited"));
    m_widget->slotSetChangedFlag();
    QSignalSpy current(m_widget->selectionModel(), &QItemSelectionModel::currentChanged);
    m_widget->slotRestoreMenu();
    QList<QVariant> properties;
    order->properties(properties);
    QCOMPARE(properties.at(ZefType::Description).toString(), QStringLiteral("an order"));
    QCOMPARE(at(QStringLiteral("module_orders.zef/order")).data().toString(),
             QStringLiteral("order"));
    QCOMPARE(current.count(), 1);
    QCOMPARE(current.at(0).at(0).toModelIndex(), at(QStringLiteral("module_orders.zef/order")));
}

// Rows: a rename undone while the old name is free, with both links renamed back; a rename that
// cannot be undone because address took the name order meanwhile, so the node keeps purchase and
// its mark; and a type never saved, which restore leaves as it is.
void TestTreeWidget::restoreKeepsMarkOrName_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("owner");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("renamed, name free")
        << "rename"
        << "order" << QStringList{QStringLiteral("order"), QStringLiteral("person")}
        << QStringList{QStringLiteral("2: Type order_line: link renamed to order"),
                       QStringLiteral("2: Type person: link renamed to order")};
    QTest::newRow("renamed, name taken meanwhile")
        << "rename and take"
        << "purchase (*)" << QStringList{QStringLiteral("person"), QStringLiteral("purchase")}
        << QStringList{QStringLiteral("1: Type order exists.")};
    QTest::newRow("never saved") << "create"
                                 << "type_1 (*)"
                                 << QStringList{QStringLiteral("order"), QStringLiteral("person")}
                                 << QStringList();
}

void TestTreeWidget::restoreKeepsMarkOrName() {
    QFETCH(QString, edit);
    QFETCH(QString, shown);
    QFETCH(QStringList, owner);
    QFETCH(QStringList, log);
    // A persistent index follows the node while the model changes rows, so it still names the node
    // after restore.
    QPersistentModelIndex node;
    if (edit == QLatin1String("create")) {
        // insertRows at row 0 adds a type that gets the name type_1.
        QVERIFY(m_model->insertRows(0, 1, at(QStringLiteral("module_orders.zef"))));
        node = at(QStringLiteral("module_orders.zef/type_1"));
    } else {
        node = at(QStringLiteral("module_orders.zef/order"));
        QVERIFY(m_model->setData(node, QStringLiteral("purchase"), Qt::EditRole));
        if (edit == QLatin1String("rename and take"))
            QVERIFY(m_model->setData(at(QStringLiteral("module_people.zef/address")),
                                     QStringLiteral("order"), Qt::EditRole));
    }
    m_widget->setCurrentIndex(node);
    QSignalSpy modelLog(m_model.get(), &ZefTreeModel::signalLog);
    m_widget->slotRestoreMenu();
    QCOMPARE(node.data().toString(), shown);
    QCOMPARE(chainMembers(QStringLiteral("chain_file_main.zeflcs/owner")), owner);
    QCOMPARE(logLines(modelLog), log);
}

// Marking person emits dataChanged exactly twice and no layoutChanged, and the mark reaches the
// file row as (*).
void TestTreeWidget::changedFlagAnnounced() {
    select(QStringLiteral("module_people.zef/person"));
    QSignalSpy announced(m_model.get(), &QAbstractItemModel::dataChanged);
    int layouts = 0;
    connect(m_model.get(), &QAbstractItemModel::layoutChanged, this, [&layouts] { ++layouts; });
    m_widget->slotSetChangedFlag();
    QCOMPARE(announced.count(), 2);
    QCOMPARE(layouts, 0);
    QCOMPARE(at(QStringLiteral("module_people.zef")).data().toString(),
             QStringLiteral("module_people.zef (*)"));
}

// log lists the model's lines followed by the widget's; removedFile names the definition file that
// must be gone from disk, empty when none is.
void TestTreeWidget::deleteNode_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("removedFile");
    // Deleting a type logs the two links removed from order_line and person.
    QTest::newRow("type") << "module_orders.zef/order" << true
                          << QStringList{QStringLiteral("2: Type order_line: link order deleted"),
                                         QStringLiteral("2: Type person: link order deleted")}
                          << QString();
    QTest::newRow("answered no") << "module_orders.zef/order" << false << QStringList()
                                 << QString();
    // Deleting the module also drops person's link to order_line and deletes the file, which is
    // logged last.
    QTest::newRow("module") << "module_orders.zef" << true
                            << QStringList{QStringLiteral("2: Type order_line: link order deleted"),
                                           QStringLiteral("2: Type person: link order deleted"),
                                           QStringLiteral(
                                               "2: Type person: link order_line deleted"),
                                           QStringLiteral("0: File module_orders.zef deleted")}
                            << "module_orders.zef";
    QTest::newRow("chain file") << "chain_file_main.zeflcs" << true
                                << QStringList{QStringLiteral(
                                       "0: File chain_file_main.zeflcs deleted")}
                                << "chain_file_main.zeflcs";
    // Deleting a table logs nothing.
    QTest::newRow("table") << "module_orders.zef/order/history" << true << QStringList()
                           << QString();
}

void TestTreeWidget::deleteNode() {
    QFETCH(QString, path);
    QFETCH(bool, yes);
    QFETCH(QStringList, log);
    QFETCH(QString, removedFile);

    QSignalSpy modelLog(m_model.get(), &ZefTreeModel::signalLog);
    select(path);
    {
        // Yes or No answers the single confirmation; its title and message are recorded as
        // title|text.
        ModalAnswerer answerer(yes ? QMessageBox::Yes : QMessageBox::No);
        m_widget->slotRemoveRecord();
        QCOMPARE(answerer.texts(),
                 QStringList{QStringLiteral("Delete element|Do you want to delete element?")});
    }
    // The two spies' lines are joined with the model's first, so each row lists them in that
    // order.
    QCOMPARE(logLines(modelLog) + logLines(*m_log), log);
    QCOMPARE(at(path).isValid(), !yes);
    if (!removedFile.isEmpty())
        QVERIFY(!QFileInfo::exists(definitionPath(removedFile)));
    // The other module's file survives every row.
    QVERIFY(QFileInfo::exists(definitionPath(QStringLiteral("module_people.zef"))));
}

// module_1.zef is made at the top level and never saved, so deleting it logs no File deleted line,
// unlike the module row of deleteNode, and just drops the node.
void TestTreeWidget::deleteNeverSavedModule() {
    QVERIFY(m_model->insertRows(0, 1, QModelIndex()));
    select(QStringLiteral("module_1.zef"));
    ModalAnswerer answerer(QMessageBox::Yes);
    m_widget->slotRemoveRecord();
    QCOMPARE(logLines(*m_log), QStringList());
    QVERIFY(!at(QStringLiteral("module_1.zef")).isValid());
}

// One Delete key press raises exactly one question; with No the type stays.
void TestTreeWidget::deleteKeyAsksOnce() {
    select(QStringLiteral("module_orders.zef/order"));
    ModalAnswerer answerer(QMessageBox::No);
    QTest::keyClick(m_widget, Qt::Key_Delete);
    QCOMPARE(answerer.texts().size(), 1);
    QVERIFY(at(QStringLiteral("module_orders.zef/order")).isValid());
}

// Reads the links through the node, so the path must name a type.
QStringList TestTreeWidget::linkNames(const QString &type) {
    ZefLinks links;
    m_model->node(at(type))->links(links);
    QStringList names;
    for (const auto &link : qAsConst(links))
        names << link->name();
    names.sort();
    return names;
}

QStringList TestTreeWidget::chainMembers(const QString &chain) {
    QStringList names = m_model->node(at(chain)).staticCast<ZefChain>()->typeNames().values();
    names.sort();
    return names;
}

// details is the detailed text of the delete confirmation, empty for a rename; marked lists nodes
// that must become changed because they refer to the element; personLinks and owner are what
// person links to and what the chain holds after save all and a reload.
void TestTreeWidget::referencesFollowDeleteAndRename_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QString>("details");
    QTest::addColumn<QStringList>("marked");
    QTest::addColumn<QStringList>("personLinks");
    QTest::addColumn<QStringList>("owner");
    const QString person = QStringLiteral("module_people.zef/person");
    const QString owner = QStringLiteral("chain_file_main.zeflcs/owner");
    QTest::newRow("delete a type")
        << "module_orders.zef/order" << QString()
        << "Element: order\nReferred to by:\nType order_line links to order\n"
           "Type person links to order\nLink chain owner holds order"
        << QStringList{person, owner} << QStringList{QStringLiteral("order_line")}
        << QStringList{QStringLiteral("person")};
    // Deleting the module leaves person with no links and the chain with person only.
    QTest::newRow("delete a module")
        << "module_orders.zef" << QString()
        << "Element: module_orders.zef\nReferred to by:\nType person links to order\n"
           "Type person links to order_line\nLink chain owner holds order"
        << QStringList{person, owner} << QStringList() << QStringList{QStringLiteral("person")};
    // Nothing refers to address: the details name only the element and no node is marked.
    QTest::newRow("delete an unreferred type")
        << "module_people.zef/address" << QString() << "Element: address" << QStringList()
        << QStringList{QStringLiteral("order"), QStringLiteral("order_line")}
        << QStringList{QStringLiteral("order"), QStringLiteral("person")};
    QTest::newRow("rename a type")
        << "module_orders.zef/order"
        << "purchase" << QString() << QStringList{person, owner}
        << QStringList{QStringLiteral("order_line"), QStringLiteral("purchase")}
        << QStringList{QStringLiteral("person"), QStringLiteral("purchase")};
}

void TestTreeWidget::referencesFollowDeleteAndRename() {
    QFETCH(QString, path);
    QFETCH(QString, newName);
    QFETCH(QString, details);
    QFETCH(QStringList, marked);
    QFETCH(QStringList, personLinks);
    QFETCH(QStringList, owner);

    select(path);
    // An empty newName means a delete answered with Yes; otherwise the node is renamed through
    // setData.
    if (newName.isEmpty()) {
        ModalAnswerer answerer(QMessageBox::Yes);
        m_widget->slotRemoveRecord();
        // The confirmation's detailed text lists every element that refers to the one being
        // deleted.
        QCOMPARE(answerer.details(), QStringList{details});
        QVERIFY(!at(path).isValid());
    } else {
        QVERIFY(m_model->setData(at(path), newName, Qt::EditRole));
    }
    for (const QString &node : marked)
        QVERIFY2(m_model->node(at(node))->isChanged(), qPrintable(node));

    // What the files say once saved is what the editor shows.
    m_widget->slotSaveAllMenu();
    QVERIFY(!m_model->hasUnsavedChanges());
    m_model->load();
    QCOMPARE(linkNames(QStringLiteral("module_people.zef/person")), personLinks);
    QCOMPARE(chainMembers(QStringLiteral("chain_file_main.zeflcs/owner")), owner);
}

// All rows are collapsed and another file is selected first, so the slot itself must expand
// module_people.zef and move the current index and the only selection to address.
void TestTreeWidget::expandToIndex() {
    m_widget->collapseAll();
    select(QStringLiteral("module_orders.zef"));
    const QModelIndex address = at(QStringLiteral("module_people.zef/address"));
    m_widget->slotExpandToIndex(address);
    QVERIFY(m_widget->isExpanded(address.parent()));
    QCOMPARE(m_widget->currentIndex(), address);
    QCOMPARE(m_widget->selectionModel()->selectedIndexes(), QModelIndexList{address});
}

// init's widget must have uniform row heights set.
void TestTreeWidget::rowsHaveUniformHeight() {
    QVERIFY(m_widget->uniformRowHeights());
}

QTEST_MAIN(TestTreeWidget)
#include "test_tree_widget.moc"
