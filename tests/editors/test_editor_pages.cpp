// The right-hand pages of the main window: a type edited in the settings panel and its three tabs,
// saved to the byte and restored, and a chain edited on the chain page.
#include "../app/test_installation.h"
#include "editor_test_support.h"
#include "tests/test_paths.h"

#include "app/main_window.h"
#include "app/window_state.h"
#include "editors/zef_chain_widget.h"
#include "editors/zef_meta_editor_widget.h"
#include "editors/zef_tab_widget.h"
#include "framework/environment_singleton.h"
#include "framework/translator.h"
#include "meta/meta_node_kind.h"
#include "model/collink_table_model.h"
#include "model/user_warning.h"
#include "model/workspace.h"
#include "model/zef_file_node.h"
#include "model/zef_meta_data_new.h"
#include "model/zef_type.h"
#include "resources/zef_resources.h"
#include "tree/zef_tree_model.h"
#include "tree/zef_tree_widget.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QUndoStack>

#include <memory>
#include <utility>

using EditorTestSupport::strings;

namespace {

// Drives a shown MainWindow over a fixture installation to check the right-hand pages. It covers
// which page and settings panel a selected node brings up, and edits made through the settings
// panel, the fields, links and meta tabs and the chain page. It also checks what those edits leave
// in the tree's change marks, the undo stack and the saved files. initTestCase copies the shop
// module, the shop chain file and the orders module into the installation's definition directory
// once. init builds a fresh ZefTreeModel, watched by a QAbstractItemModelTester, and a MainWindow
// over it for every test. Saved files stay on disk between tests, so resetShopModule copies the
// fixture back and reloads it.
QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads one column over the top-level rows only, since no parent is passed, in the model's row
// order. For a tab table this includes the trailing empty row that takes a new record, e.g.
// {"colour", "amount", "barcode", "delivered", ""}.
QStringList column(const QAbstractItemModel &model, int column) {
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, column).data().toString();
    return texts;
}

} // namespace

// Each private slot is one QtTest case; the *_data slots feed rows to the case of the same name,
// and init and cleanup run around every case and row.
class TestEditorPages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pageFollowsNodeKind_data();
    void pageFollowsNodeKind();
    void typeEditedSavedAndRestored();
    void pageEditsUndoneAndRedone();
    void chainEditedOnItsPage();
    void slaveTickedInSettingsSwitchesParentChoices();
    void openCellEditorCommittedBeforeLeaving_data();
    void openCellEditorCommittedBeforeLeaving();
    void refillForChangesElsewhereKeepsTheTabs();
    void unappliedMetaTextAskedAboutOnLeaving_data();
    void unappliedMetaTextAskedAboutOnLeaving();
    void parentFollowsAMove();
    void helpFollowsTheNodeShown_data();
    void helpFollowsTheNodeShown();
    void everyCaptionFitsAtTheFirstStartSize_data();
    void everyCaptionFitsAtTheFirstStartSize();

private:
    // The shop module as its fixture has it, also on disk.
    void resetShopModule();
    QString shopModulePath() const;
    // The value cell of a labelled row of the settings panel's Information section.
    QModelIndex settingsValue(const QString &label) const;
    // Unlike select, this goes through a real mouse click on the row, so the window reacts as it
    // would to a user changing nodes.
    void clickNode(const QString &name);
    // The first tree index whose edit text equals name, searched recursively from the top row;
    // invalid when nothing matches. The edit role is used because the shown text gains " (*)" once
    // a node is changed.
    QModelIndex indexOf(const QString &name) const;
    // Sets the tree's current index directly, without mouse events.
    void select(const QString &name);
    // Types text into a cell's line edit and accepts it, as a user would.
    void typeInto(QAbstractItemView &view, const QModelIndex &index, const QString &text);
    // Opens the combo box of a table cell and walks to choice with arrow keys before Return, the
    // way a keyboard user would pick it.
    void choose(QTableView &view, const QModelIndex &index, const QString &choice);
    // The Description value of the settings panel.
    QModelIndex description() const;
    void describe(const QString &text);
    // Edits the type basket in the settings panel and in all three tabs.
    void editBasket();

    // Created once in initTestCase and kept for the whole run; the members below are rebuilt by
    // init for every test.
    std::unique_ptr<TestInstallation> m_installation;
    std::unique_ptr<ZefTreeModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    std::unique_ptr<MainWindow> m_window;
    // Borrowed pointers into m_window; they must be fetched again whenever m_window is replaced.
    ZefTabWidget *m_tabs = nullptr;
    ZefTreeWidget *m_tree = nullptr;
};

void TestEditorPages::initTestCase() {
    // So that spies on layoutChanged can record its arguments.
    qRegisterMetaType<QList<QPersistentModelIndex>>();
    qRegisterMetaType<QAbstractItemModel::LayoutChangeHint>();
    // Runs before anything in the test reads the application's resources.
    initZefResources();
    m_installation = std::make_unique<TestInstallation>(QStringList());
    const QDir definitions(m_installation->definitionDirectory());
    // Both shop fixtures go into the definition directory beside the orders module. QFile::copy
    // does not overwrite an existing file, so this copying can only happen once per process.
    for (const char *name : {"module_shop.zef", "chain_file_shop.zeflcs"})
        QVERIFY(QFile::copy(EditorTestSupport::fixture(QLatin1String(name)),
                            definitions.filePath(QLatin1String(name))));
    QVERIFY(
        QFile::copy(sourcePath(QStringLiteral("tests/tree/fixtures/workspace/module_orders.zef")),
                    definitions.filePath(QStringLiteral("module_orders.zef"))));
    // The environment is created from the installation's base directory; the comparison after it
    // confirms it resolved the same definition directory the fixtures were copied into.
    QVERIFY(QDir::setCurrent(m_installation->base()));
    QVERIFY(velmoric::create_environment());
    QCOMPARE(definitionDirectory(), m_installation->definitionDirectory());
}

void TestEditorPages::init() {
    m_model = std::make_unique<ZefTreeModel>();
    m_model->load();
    // With QtTest reporting, any model rule the tree breaks while a test runs fails that test at
    // once.
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_window = std::make_unique<MainWindow>(m_model.get());
    m_window->resize(1400, 900);
    m_window->show();
    // Focus and key clicks only reach cell editors in an active window, so the test waits until
    // the window really is active.
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // findChild returns the first match, so these assume the window holds one tab widget and one
    // tree widget.
    m_tabs = m_window->findChild<ZefTabWidget *>();
    m_tree = m_window->findChild<ZefTreeWidget *>();
    QVERIFY(m_tabs && m_tree);
}

// The window and the tester both point at the model, so they go first and the model last.
void TestEditorPages::cleanup() {
    m_window.reset();
    m_tester.reset();
    m_model.reset();
}

QModelIndex TestEditorPages::indexOf(const QString &name) const {
    // With one hit requested, match returns at most one index, and value(0) turns an empty result
    // into an invalid index.
    return m_model
        ->match(m_model->index(0, 0), Qt::EditRole, name, 1, Qt::MatchExactly | Qt::MatchRecursive)
        .value(0);
}

void TestEditorPages::select(const QString &name) {
    const QModelIndex index = indexOf(name);
    QVERIFY2(index.isValid(), qPrintable(name));
    m_tree->setCurrentIndex(index);
}

// Opens the cell editor in place, replaces its whole text and presses Return, so the value goes
// through the view's delegate as a typed edit would.
void TestEditorPages::typeInto(QAbstractItemView &view, const QModelIndex &index,
                               const QString &text) {
    view.setCurrentIndex(index);
    view.edit(index);
    // The first line edit among the viewport's children is taken to be the editor just opened.
    auto *editor = view.viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    // Selecting all makes the typed text replace the old value instead of being inserted into it.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits a line edit's text after the key press, through the event loop.
    QCoreApplication::processEvents();
    // Deletes the closed editor now, so a later findChild in the same viewport cannot pick up the
    // stale one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Steps through the cell's combo box by keys; findText fails the check when choice is not offered.
void TestEditorPages::choose(QTableView &view, const QModelIndex &index, const QString &choice) {
    view.setCurrentIndex(index);
    view.edit(index);
    auto *box = view.viewport()->findChild<QComboBox *>();
    QVERIFY(box);
    // The box needs focus for the key clicks below to move its current item.
    box->setFocus();
    const int target = box->findText(choice);
    QVERIFY2(target >= 0, qPrintable(choice));
    // One key press per step: from item 0 to a target of 3 takes three Down presses; from 5 to 2,
    // three Up presses.
    while (box->currentIndex() != target)
        QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(box, Qt::Key_Return);
    QCoreApplication::processEvents();
    // As in typeInto, the closed combo box is deleted before the next edit looks for an editor.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Each row gives the node to select, the page index the stacked widget must show, whether that
// page is enabled, and whether the settings tree is visible. A module and a chain file open their
// page disabled.
void TestEditorPages::pageFollowsNodeKind_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("settingsShown");
    QTest::newRow("type") << "basket" << int(MainWindow::TabsPage) << true << true;
    QTest::newRow("module") << "module_shop.zef" << int(MainWindow::TabsPage) << false << true;
    QTest::newRow("chain") << "sold" << int(MainWindow::ChainPage) << true << false;
    QTest::newRow("chain file") << "chain_file_shop.zeflcs" << int(MainWindow::ChainPage) << false
                                << false;
}

void TestEditorPages::pageFollowsNodeKind() {
    QFETCH(QString, name);
    // Selecting a chain and then a type first means the row's node is reached after both pages
    // have been shown, so the page must follow the last selection and not stay on an earlier one.
    select(QStringLiteral("sold"));
    select(QStringLiteral("basket"));
    select(name);
    auto *pages = m_window->findChild<QStackedWidget *>(QStringLiteral("pages"));
    QTEST(pages->currentIndex(), "page");
    auto *chain = m_window->findChild<ZefChainWidget *>();
    // The chain widget must be the current page exactly when the page index is ChainPage.
    QCOMPARE(pages->currentWidget() == chain, pages->currentIndex() == MainWindow::ChainPage);
    QTEST(pages->currentWidget()->isEnabled(), "enabled");
    QTEST(m_window->findChild<QTreeView *>(QStringLiteral("infoTree"))->isVisible(),
          "settingsShown");
}

// The value column of the third row under the first section, i.e. the Description row of
// Information after Parent and Type.
QModelIndex TestEditorPages::description() const {
    const QAbstractItemModel *settings =
        m_window->findChild<QTreeView *>(QStringLiteral("infoTree"))->model();
    return settings->index(2, 1, settings->index(0, 0));
}

void TestEditorPages::describe(const QString &text) {
    typeInto(*m_window->findChild<QTreeView *>(QStringLiteral("infoTree")), description(), text);
}

// The fixture describes basket as "a basket"; the checks below start from that state.
void TestEditorPages::editBasket() {
    QCOMPARE(description().data().toString(), QStringLiteral("a basket"));
    describe(QStringLiteral("goods of one order"));

    QTableView &fields = *m_tabs->fieldsView();
    m_tabs->setCurrentWidget(&fields);
    // The last row of the fields table is the empty row for a new record. Typing a name there adds
    // a fifth field, so the new field is row 4 after the fixture's four, and the next two edits
    // address row 4.
    typeInto(fields, fields.model()->index(fields.model()->rowCount() - 1, 0),
             QStringLiteral("Weight"));
    choose(fields, fields.model()->index(4, collinkTableModel::TypeColumn),
           QStringLiteral("double"));
    typeInto(fields, fields.model()->index(4, collinkTableModel::DescriptionColumn),
             QStringLiteral("in kg"));
    // One field edit marks both the type and the module holding it.
    QCOMPARE(indexOf(QStringLiteral("basket")).data().toString(), QStringLiteral("basket (*)"));
    QCOMPARE(indexOf(QStringLiteral("module_shop.zef")).data().toString(),
             QStringLiteral("module_shop.zef (*)"));

    QTableView &links = *m_tabs->linksView();
    m_tabs->setCurrentWidget(&links);
    // As with fields, a choice in the empty last links row adds a new link.
    choose(links, links.model()->index(links.model()->rowCount() - 1, 0),
           QStringLiteral("line_item"));
    choose(links, links.model()->index(1, collinkTableModel::ParentColumn),
           QStringLiteral("reference"));

    ZefMetaEditorWidget &meta = *m_tabs->metaEditor();
    m_tabs->setCurrentWidget(&meta);
    // The meta edit is made last, so the newest undo command is the metadata one, which
    // pageEditsUndoneAndRedone relies on.
    meta.textEdit()->setPlainText(QStringLiteral("{\"unit\": \"kg\", \"n\": [1, 2]}"));
    // The text set above only reaches the node once Apply is clicked.
    QTest::mouseClick(meta.findChild<QPushButton *>(QStringLiteral("applyButton")), Qt::LeftButton);
}

void TestEditorPages::typeEditedSavedAndRestored() {
    select(QStringLiteral("basket"));
    // Spying from before the edits lets the test prove no edit rebuilt the tree's layout.
    QSignalSpy layouts(m_model.get(), &QAbstractItemModel::layoutChanged);
    editBasket();
    QTableView &fields = *m_tabs->fieldsView();
    ZefMetaEditorWidget &meta = *m_tabs->metaEditor();

    // Every edit went through the tree's change marks, never a new layout of the tree.
    QVERIFY(layouts.isEmpty());
    // The saved module must match the edited fixture byte for byte, so serialising the edits has
    // to be deterministic.
    m_tree->slotSaveMenu();
    const QString module = QDir(definitionDirectory()).filePath(QStringLiteral("module_shop.zef"));
    QCOMPARE(readFile(module),
             readFile(EditorTestSupport::fixture(QStringLiteral("module_shop_edited.zef"))));

    // Unsaved edits go on "Restore"; the tabs show what the file holds.
    m_tabs->setCurrentWidget(&fields);
    // Removes the first field, "colour", then applies "[]" as meta and changes the description,
    // all without saving.
    fields.setCurrentIndex(fields.model()->index(0, 0));
    m_tabs->slotRemoveRecord();
    meta.textEdit()->setPlainText(QStringLiteral("[]"));
    meta.apply();
    describe(QStringLiteral("words never saved"));
    // Restore reloads the type from the saved file, so colour and the saved meta and description
    // come back.
    m_tree->slotRestoreMenu();
    QCOMPARE(column(*m_tabs->fieldsView()->model(), 0),
             strings({"colour", "amount", "barcode", "delivered", "weight", ""}));
    QCOMPARE(column(*m_tabs->linksView()->model(), 0), strings({"order", "line_item", ""}));
    // The check looks for "\"unit\" : \"kg\"", with a space before the colon, not the "\"unit\":
    // \"kg\"" text typed in editBasket.
    QVERIFY(meta.textEdit()->toPlainText().contains(QLatin1String("\"unit\" : \"kg\"")));
    QCOMPARE(description().data().toString(), QStringLiteral("goods of one order"));

    // A restore taken back brings the dropped edits back.
    QUndoStack &stack = *m_model->history().stack();
    QCOMPARE(stack.undoText(), QStringLiteral("restore of type basket"));
    stack.undo();
    QCOMPARE(column(*m_tabs->fieldsView()->model(), 0),
             strings({"amount", "barcode", "delivered", "weight", ""}));
    QCOMPARE(description().data().toString(), QStringLiteral("words never saved"));
    QCOMPARE(indexOf(QStringLiteral("basket")).data().toString(), QStringLiteral("basket (*)"));
}

QString TestEditorPages::shopModulePath() const {
    return QDir(definitionDirectory()).filePath(QStringLiteral("module_shop.zef"));
}

void TestEditorPages::resetShopModule() {
    // An earlier test may have saved its edits of the module: it starts from the fixture again.
    const QString path = shopModulePath();
    // The old file is removed first because QFile::copy does not overwrite.
    QFile::remove(path);
    QVERIFY(QFile::copy(EditorTestSupport::fixture(QStringLiteral("module_shop.zef")), path));
    // Reloading makes the tree read the fresh copy and drop whatever the previous test left in
    // memory.
    m_model->reloadFile(indexOf(QStringLiteral("module_shop.zef")));
}

// Searches only the Information section, comparing the label column's shown text; returns an
// invalid index when no row has that label.
QModelIndex TestEditorPages::settingsValue(const QString &label) const {
    const QAbstractItemModel *settings =
        m_window->findChild<QTreeView *>(QStringLiteral("infoTree"))->model();
    const QModelIndex information = settings->index(0, 0);
    for (int row = 0; row < settings->rowCount(information); ++row) {
        if (settings->index(row, 0, information).data().toString() == label)
            return settings->index(row, 1, information);
    }
    return {};
}

void TestEditorPages::clickNode(const QString &name) {
    // Expanding everything gives nested nodes a valid rectangle; an invalid one means the row is
    // not shown and cannot be clicked.
    m_tree->expandAll();
    const QRect rect = m_tree->visualRect(indexOf(name));
    QVERIFY2(rect.isValid(), qPrintable(name));
    QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(m_tree->currentIndex(), indexOf(name));
}

void TestEditorPages::pageEditsUndoneAndRedone() {
    resetShopModule();
    const QString path = shopModulePath();
    // The cast relies on the module row holding a ZefFileNode.
    auto *module = static_cast<ZefFileNode *>(
        m_model->node(indexOf(QStringLiteral("module_shop.zef"))).data());
    QStringList warnings;
    // The module's content is serialised in memory before any edit, to compare against after
    // everything is undone.
    const QByteArray original = module->fileContent(warnings);
    select(QStringLiteral("basket"));
    editBasket();
    QUndoStack &stack = *m_model->history().stack();
    QCOMPARE(stack.undoText(), QStringLiteral("metadata of type basket"));
    // Remembers the stack position after all of editBasket's commands so that they can be redone
    // in one step.
    const int done = stack.index();

    // Index 0 undoes every command on the stack: both change marks go, the pages refill, and the
    // serialised module must equal the one taken before editing.
    stack.setIndex(0);
    QCOMPARE(indexOf(QStringLiteral("basket")).data().toString(), QStringLiteral("basket"));
    QCOMPARE(indexOf(QStringLiteral("module_shop.zef")).data().toString(),
             QStringLiteral("module_shop.zef"));
    // The pages show the node as it is again.
    QCOMPARE(description().data().toString(), QStringLiteral("a basket"));
    QCOMPARE(column(*m_tabs->fieldsView()->model(), 0),
             strings({"colour", "amount", "barcode", "delivered", ""}));
    QCOMPARE(module->fileContent(warnings), original);

    // Redoing up to the remembered index must give the same bytes on save as editing did directly.
    stack.setIndex(done);
    QCOMPARE(description().data().toString(), QStringLiteral("goods of one order"));
    m_tree->slotSaveMenu();
    QCOMPARE(readFile(path),
             readFile(EditorTestSupport::fixture(QStringLiteral("module_shop_edited.zef"))));
    QCOMPARE(stack.undoText(), QStringLiteral("metadata of type basket"));
    // At index 1 only the first command stays done, and that is the Description edit, the first
    // edit editBasket makes.
    stack.setIndex(1);
    QCOMPARE(stack.undoText(), QStringLiteral("edit of Description of type basket"));
}

void TestEditorPages::chainEditedOnItsPage() {
    select(QStringLiteral("sold"));
    auto *chain = m_window->findChild<ZefChainWidget *>();
    QListView &outside = *chain->notInChainList();
    // "order" starts outside the chain, in the list of types not in it.
    const QModelIndexList order =
        outside.model()->match(outside.model()->index(0, 0), Qt::DisplayRole,
                               QStringLiteral("order"), 1, Qt::MatchExactly);
    QCOMPARE(order.size(), 1);
    outside.selectionModel()->select(order.first(), QItemSelectionModel::Select);
    // Insert moves the selected type into the chain, which marks the chain node.
    QTest::mouseClick(chain->findChild<QPushButton *>(QStringLiteral("insertButton")),
                      Qt::LeftButton);
    QCOMPARE(indexOf(QStringLiteral("sold")).data().toString(), QStringLiteral("sold (*)"));
    QUndoStack &stack = *m_model->history().stack();
    // Undoing the insert clears the mark and puts order back among the types outside the chain.
    stack.undo();
    QCOMPARE(indexOf(QStringLiteral("sold")).data().toString(), QStringLiteral("sold"));
    QVERIFY(!outside.model()
                 ->match(outside.model()->index(0, 0), Qt::DisplayRole, QStringLiteral("order"), 1,
                         Qt::MatchExactly)
                 .isEmpty());
    // The insert is redone before saving, so the file must match the edited chain fixture.
    stack.redo();
    m_tree->slotSaveMenu();
    QCOMPARE(
        readFile(QDir(definitionDirectory()).filePath(QStringLiteral("chain_file_shop.zeflcs"))),
        readFile(EditorTestSupport::fixture(QStringLiteral("chain_file_shop_edited.zeflcs"))));
}

// The settings panel and the links table sit on different sides of the window; ticking Slave in
// one must change what the other offers.
void TestEditorPages::slaveTickedInSettingsSwitchesParentChoices() {
    select(QStringLiteral("basket"));
    // Ticking Slave raises a user warning; the empty handler swallows it so no message box waits
    // for input.
    UserWarning::setHandler([](const QString &, const QString &) {});
    QAbstractItemModel *settings =
        m_window->findChild<QTreeView *>(QStringLiteral("infoTree"))->model();
    const QModelIndex information = settings->index(0, 0);
    QModelIndex slave;
    for (int row = 0; row < settings->rowCount(information); ++row) {
        if (settings->index(row, 0, information).data().toString() == QLatin1String("Slave"))
            slave = settings->index(row, 1, information);
    }
    QVERIFY(slave.isValid());
    // The value is set through the settings model itself, under the role of the Bool kind, not
    // through a delegate.
    QVERIFY(settings->setData(slave, true, metaKindCode(MetaNodeKind::Bool)));

    QTableView &links = *m_tabs->linksView();
    m_tabs->setCurrentWidget(&links);
    const QModelIndex parent = links.model()->index(0, collinkTableModel::ParentColumn);
    links.setCurrentIndex(parent);
    links.edit(parent);
    auto *box = links.viewport()->findChild<QComboBox *>();
    QVERIFY(box);
    QStringList choices;
    for (int item = 0; item < box->count(); ++item)
        choices << box->itemText(item);
    // With Slave ticked, the parent combo of the first link offers exactly "false" and "slave".
    QCOMPARE(choices, strings({"false", "slave"}));
}

QTEST_MAIN(TestEditorPages)
#include "test_editor_pages.moc"

void TestEditorPages::openCellEditorCommittedBeforeLeaving_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("property");
    QTest::addColumn<QString>("leave");
    // Two properties times three ways of leaving make six rows, named like "Description, Ctrl+S".
    for (const auto &row : {std::make_pair("Description", int(ZefType::Description)),
                            std::make_pair("Prototype", int(ZefType::Prototypes))}) {
        for (const char *leave : {"click on a node", "Ctrl+S", "Save all files"})
            QTest::addRow("%s, %s", row.first, leave)
                << QString::fromLatin1(row.first) << row.second << QString::fromLatin1(leave);
    }
}

// The text typed into a cell reaches the node and the file without Return, whichever way the
// user goes on.
void TestEditorPages::openCellEditorCommittedBeforeLeaving() {
    QFETCH(QString, label);
    QFETCH(int, property);
    QFETCH(QString, leave);
    resetShopModule();
    select(QStringLiteral("basket"));
    auto &panel = *m_window->findChild<QTreeView *>(QStringLiteral("infoTree"));
    const QModelIndex value = settingsValue(label);
    QVERIFY(value.isValid());
    panel.setCurrentIndex(value);
    panel.edit(value);
    // edit() gives focus to the line edit it opens, so the focus widget is that editor.
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    // No Return is pressed; the leave action alone must commit the text.
    QTest::keyClicks(editor, QStringLiteral("crate"));

    if (leave == QLatin1String("click on a node")) {
        clickNode(QStringLiteral("line_item"));
    } else if (leave == QLatin1String("Ctrl+S")) {
        QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    } else {
        QToolButton *button = nullptr;
        // Every tool button is checked and the last one whose action reads "Save all files" is
        // kept; the check fails if none is found.
        for (auto *candidate : m_window->findChildren<QToolButton *>()) {
            if (candidate->defaultAction() &&
                candidate->defaultAction()->text() == QLatin1String("Save all files"))
                button = candidate;
        }
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QList<QVariant> values;
    m_model->node(indexOf(QStringLiteral("basket")))->properties(values);
    // The node must hold the typed text whichever way the editor was left.
    QCOMPARE(values.value(property).toString(), QStringLiteral("crate"));
    // Clicking a node does not save, so only the two saving paths are checked on disk.
    if (leave != QLatin1String("click on a node"))
        QVERIFY(readFile(shopModulePath()).contains("crate"));
}

// A rename elsewhere and its undo refill the pages; the user's sort, tab and typing stay.
void TestEditorPages::refillForChangesElsewhereKeepsTheTabs() {
    resetShopModule();
    select(QStringLiteral("basket"));
    QTableView &fields = *m_tabs->fieldsView();
    QHeaderView *header = fields.horizontalHeader();
    // A click 5 pixels inside the Name section, at half the header's height, sorts the fields
    // table by name.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(collinkTableModel::NameColumn) + 5,
                             header->height() / 2));
    const QStringList sorted = column(*fields.model(), 0);
    // Sorting orders the names alphabetically while the empty new-record row stays last.
    QCOMPARE(sorted, strings({"amount", "barcode", "colour", "delivered", ""}));
    ZefMetaEditorWidget &meta = *m_tabs->metaEditor();
    m_tabs->setCurrentWidget(&meta);
    meta.textEdit()->setFocus();
    // The text is typed into the meta editor but never applied.
    QTest::keyClicks(meta.textEdit(), QStringLiteral("typed"));
    const QString typed = meta.textEdit()->toPlainText();

    // Renaming line_item and undoing the rename are changes made outside the basket's pages, and
    // they refill those pages.
    QVERIFY(m_model->setData(indexOf(QStringLiteral("line_item")), QStringLiteral("position"),
                             Qt::EditRole));
    m_model->history().stack()->undo();
    QVERIFY(indexOf(QStringLiteral("line_item")).isValid());
    // After the refill the unapplied text, the current tab and the sort must all be as the user
    // left them.
    QCOMPARE(meta.textEdit()->toPlainText(), typed);
    QCOMPARE(m_tabs->currentWidget(), &meta);
    QVERIFY(fields.isSortingEnabled());
    QCOMPARE(column(*fields.model(), 0), sorted);
    meta.restore();
}

void TestEditorPages::unappliedMetaTextAskedAboutOnLeaving_data() {
    QTest::addColumn<bool>("apply");
    QTest::newRow("apply") << true;
    QTest::newRow("discard") << false;
}

void TestEditorPages::unappliedMetaTextAskedAboutOnLeaving() {
    QFETCH(bool, apply);
    resetShopModule();
    select(QStringLiteral("basket"));
    ZefMetaEditorWidget &meta = *m_tabs->metaEditor();
    m_tabs->setCurrentWidget(&meta);
    meta.textEdit()->setFocus();
    meta.textEdit()->selectAll();
    // Selecting all first makes the typed JSON replace the whole meta text.
    QTest::keyClicks(meta.textEdit(), QStringLiteral("{\"n\": 1}"));
    QString question;
    // A zero timer fires inside the event loop of the modal question opened by the click below. It
    // records the question's text and presses Apply or Discard; with no modal box present it
    // leaves the question empty, and the comparison fails.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        question = box->text();
        box->button(apply ? QMessageBox::Apply : QMessageBox::Discard)->click();
    });
    // Leaving the node with unapplied meta text raises the question.
    clickNode(QStringLiteral("line_item"));
    QCOMPARE(question,
             QStringLiteral("The Meta text has changes that are not applied. Apply them?"));
    const auto basket = m_model->node(indexOf(QStringLiteral("basket")));
    // Apply leaves the meta edit pending on the node and marks basket; Discard leaves both
    // untouched.
    QCOMPARE(basket->metaData()->hasPendingEdit(), apply);
    QCOMPARE(indexOf(QStringLiteral("basket")).data().toString(),
             apply ? QStringLiteral("basket (*)") : QStringLiteral("basket"));
    // The node now shown was not touched.
    QCOMPARE(indexOf(QStringLiteral("line_item")).data().toString(), QStringLiteral("line_item"));
}

void TestEditorPages::parentFollowsAMove() {
    resetShopModule();
    clickNode(QStringLiteral("basket"));
    QCOMPARE(settingsValue(QStringLiteral("Parent")).data().toString(),
             QStringLiteral("module_shop.zef"));
    // Dragging basket is imitated with the model's own mime data, dropped onto module_orders.zef
    // with row and column -1.
    std::unique_ptr<QMimeData> data(m_model->mimeData({indexOf(QStringLiteral("basket"))}));
    QVERIFY(m_model->dropMimeData(data.get(), Qt::CopyAction, -1, -1,
                                  indexOf(QStringLiteral("module_orders.zef"))));
    // The tree's current index must follow basket to its new place, and the settings panel must
    // show the new parent.
    QCOMPARE(m_tree->currentIndex(), indexOf(QStringLiteral("basket")));
    QCOMPARE(settingsValue(QStringLiteral("Parent")).data().toString(),
             QStringLiteral("module_orders.zef"));
    // Undoing the drop puts the old parent back into the Parent row.
    m_model->history().stack()->undo();
    QCOMPARE(settingsValue(QStringLiteral("Parent")).data().toString(),
             QStringLiteral("module_shop.zef"));
}

void TestEditorPages::helpFollowsTheNodeShown_data() {
    QTest::addColumn<QString>("next");
    QTest::newRow("chain") << "sold";
    QTest::newRow("chain file") << "chain_file_shop.zeflcs";
    QTest::newRow("another type") << "line_item";
    // An empty name stands for reloading the shop module instead of clicking another node.
    QTest::newRow("reload") << QString();
}

// The help box shows the description the user clicked; once that node is no longer shown (or
// no longer holds it), the box is empty.
void TestEditorPages::helpFollowsTheNodeShown() {
    QFETCH(QString, next);
    resetShopModule();
    clickNode(QStringLiteral("basket"));
    auto &panel = *m_window->findChild<QTreeView *>(QStringLiteral("infoTree"));
    const QModelIndex value = settingsValue(QStringLiteral("Description"));
    // Clicking the Description value puts its text into the help box.
    QTest::mouseClick(panel.viewport(), Qt::LeftButton, {}, panel.visualRect(value).center());
    auto &help = *m_window->findChild<QTextEdit *>(QStringLiteral("infoText"));
    QVERIFY(help.toPlainText().contains(QLatin1String("a basket")));
    // A reload keeps basket selected but replaces the node the help text came from.
    if (next.isEmpty())
        m_model->reloadFile(indexOf(QStringLiteral("module_shop.zef")));
    else
        clickNode(next);
    QCOMPARE(help.toPlainText(), QString());
}

void TestEditorPages::everyCaptionFitsAtTheFirstStartSize_data() {
    QTest::addColumn<QString>("language");
    // No translator is installed for English.
    QTest::newRow("English") << QString();
    QTest::newRow("Russian") << "rus";
}

// On a 1366x768 screen, the size a first start opens at shows every caption and label whole.
void TestEditorPages::everyCaptionFitsAtTheFirstStartSize() {
    QFETCH(QString, language);
    std::unique_ptr<velmoric::Translator> translator;
    if (!language.isEmpty()) {
        translator = std::make_unique<velmoric::Translator>(
            sourcePath(QStringLiteral("locale/%1/bin/linux/zef_editor.tr").arg(language)));
        // An empty translator would leave the captions in English and prove nothing for the row.
        QVERIFY(!translator->isEmpty());
        QCoreApplication::installTranslator(translator.get());
    }
    // The guard removes the translator on every way out, a failed check included, so later rows
    // and tests run untranslated.
    const auto untranslated = qScopeGuard([&translator] {
        if (translator)
            QCoreApplication::removeTranslator(translator.get());
    });
    resetShopModule();
    // A new window is built after the translator is installed so that its captions come out
    // translated; assigning it destroys the one init made.
    m_window = std::make_unique<MainWindow>(m_model.get());
    // The size a first start would choose for a 1366x768 screen given the window's preferred size.
    m_window->resize(WindowState::firstStartSize(QSize(1366, 768), MainWindow::preferredSize()));
    m_window->show();
    // Only exposure is awaited here, not activation.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // The old pointers died with the old window, so they are fetched again.
    m_tabs = m_window->findChild<ZefTabWidget *>();
    m_tree = m_window->findChild<ZefTreeWidget *>();
    select(QStringLiteral("basket"));
    QCoreApplication::processEvents();

    // Sorted by its longest caption, the fields table also shows the sort arrow beside it.
    QHeaderView *fieldsHeader = m_tabs->fieldsView()->horizontalHeader();
    // Clicking the Default section sorts by it, so its section must also make room for the sort
    // arrow.
    QTest::mouseClick(
        fieldsHeader->viewport(), Qt::LeftButton, {},
        QPoint(fieldsHeader->sectionViewportPosition(collinkTableModel::DefaultColumn) + 5,
               fieldsHeader->height() / 2));
    QCOMPARE(fieldsHeader->sortIndicatorSection(), int(collinkTableModel::DefaultColumn));
    for (QTableView *table : {m_tabs->fieldsView(), m_tabs->linksView()}) {
        m_tabs->setCurrentWidget(table);
        QCoreApplication::processEvents();
        QHeaderView *header = table->horizontalHeader();
        // The header keeps its margin on both sides of a caption.
        const int margins =
            2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int section = 0; section < header->count(); ++section) {
            if (header->isSectionHidden(section))
                continue;
            const QString caption = table->model()->headerData(section, Qt::Horizontal).toString();
            // A caption 80 pixels wide with a 4 pixel margin metric needs 88 pixels.
            const int needed = header->fontMetrics().horizontalAdvance(caption) + margins;
            // A section may not be narrower than its caption plus margins nor than its own size
            // hint, whichever is larger.
            QVERIFY2(header->sectionSize(section) >= qMax(needed, header->sectionSizeHint(section)),
                     qPrintable(QStringLiteral("%1: %2 < %3")
                                    .arg(caption)
                                    .arg(header->sectionSize(section))
                                    .arg(needed)));
        }
        // A visible horizontal scroll bar would mean the sections together overflow the table.
        QVERIFY(!table->horizontalScrollBar()->isVisible());
    }

    auto &panel = *m_window->findChild<QTreeView *>(QStringLiteral("infoTree"));
    const QAbstractItemModel &settings = *panel.model();
    // The style keeps a text margin on both sides of a cell's text.
    const int cellMargins =
        2 * (panel.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &panel) + 1);
    // Every cell of both columns in every section is checked.
    for (int section = 0; section < settings.rowCount(); ++section) {
        const QModelIndex parent = settings.index(section, 0);
        for (int row = 0; row < settings.rowCount(parent); ++row) {
            for (int column = 0; column < 2; ++column) {
                const QModelIndex cell = settings.index(row, column, parent);
                const QString text = cell.data().toString();
                // Flags are drawn as boxes; a description may be longer than any panel.
                if (text == QLatin1String("true") || text == QLatin1String("false") ||
                    settings.index(row, 0, parent).data().toString() ==
                        QCoreApplication::translate("ZefSettingsPanel", "Description"))
                    continue;
                // Only the part of the cell inside the viewport counts as shown.
                const QRect shown = panel.visualRect(cell) & panel.viewport()->rect();
                QVERIFY2(shown.width() >= panel.fontMetrics().horizontalAdvance(text) + cellMargins,
                         qPrintable(QStringLiteral("%1: %2").arg(text).arg(shown.width())));
                // A shown height smaller than the cell's means the row is cut at the viewport's
                // edge.
                QVERIFY2(shown.height() == panel.visualRect(cell).height(), qPrintable(text));
            }
        }
    }
    // The settings panel must fit without scrolling sideways as well.
    QVERIFY(!panel.horizontalScrollBar()->isVisible());
}
