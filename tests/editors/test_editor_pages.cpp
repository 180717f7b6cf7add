// The right-hand pages of the main window: a type edited in the settings panel and its three tabs,
// saved to the byte and restored, and a chain edited on the chain page.
#include "../app/test_installation.h"
#include "editor_test_support.h"
#include "tests/test_paths.h"

#include "app/main_window.h"
#include "editors/zef_chain_widget.h"
#include "editors/zef_meta_editor_widget.h"
#include "editors/zef_tab_widget.h"
#include "framework/environment_singleton.h"
#include "meta/meta_node_kind.h"
#include "model/collink_table_model.h"
#include "model/user_warning.h"
#include "model/zef_file_node.h"
#include "model/workspace.h"
#include "resources/zef_resources.h"
#include "tree/zef_tree_model.h"
#include "tree/zef_tree_widget.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <QUndoStack>

#include <memory>

using EditorTestSupport::strings;

namespace {

QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList column(const QAbstractItemModel &model, int column) {
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, column).data().toString();
    return texts;
}

} // namespace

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

private:
    QModelIndex indexOf(const QString &name) const;
    void select(const QString &name);
    // Types text into a cell's line edit and accepts it, as a user would.
    void typeInto(QAbstractItemView &view, const QModelIndex &index, const QString &text);
    void choose(QTableView &view, const QModelIndex &index, const QString &choice);
    // The Description value of the settings panel.
    QModelIndex description() const;
    void describe(const QString &text);
    // Edits the type basket in the settings panel and in all three tabs.
    void editBasket();

    std::unique_ptr<TestInstallation> m_installation;
    std::unique_ptr<ZefTreeModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    std::unique_ptr<MainWindow> m_window;
    ZefTabWidget *m_tabs = nullptr;
    ZefTreeWidget *m_tree = nullptr;
};

void TestEditorPages::initTestCase() {
    // So that spies on layoutChanged can record its arguments.
    qRegisterMetaType<QList<QPersistentModelIndex>>();
    qRegisterMetaType<QAbstractItemModel::LayoutChangeHint>();
    initZefResources();
    m_installation = std::make_unique<TestInstallation>(QStringList());
    const QDir definitions(m_installation->definitionDirectory());
    for (const char *name : {"module_shop.zef", "chain_file_shop.zeflcs"})
        QVERIFY(QFile::copy(EditorTestSupport::fixture(QLatin1String(name)),
                            definitions.filePath(QLatin1String(name))));
    QVERIFY(
        QFile::copy(sourcePath(QStringLiteral("tests/tree/fixtures/workspace/module_orders.zef")),
                    definitions.filePath(QStringLiteral("module_orders.zef"))));
    QVERIFY(QDir::setCurrent(m_installation->base()));
    QVERIFY(velmoric::create_environment());
    QCOMPARE(definitionDirectory(), m_installation->definitionDirectory());
}

void TestEditorPages::init() {
    m_model = std::make_unique<ZefTreeModel>();
    m_model->load();
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_window = std::make_unique<MainWindow>(m_model.get());
    m_window->resize(1400, 900);
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_tabs = m_window->findChild<ZefTabWidget *>();
    m_tree = m_window->findChild<ZefTreeWidget *>();
    QVERIFY(m_tabs && m_tree);
}

void TestEditorPages::cleanup() {
    m_window.reset();
    m_tester.reset();
    m_model.reset();
}

QModelIndex TestEditorPages::indexOf(const QString &name) const {
    return m_model
        ->match(m_model->index(0, 0), Qt::EditRole, name, 1, Qt::MatchExactly | Qt::MatchRecursive)
        .value(0);
}

void TestEditorPages::select(const QString &name) {
    const QModelIndex index = indexOf(name);
    QVERIFY2(index.isValid(), qPrintable(name));
    m_tree->setCurrentIndex(index);
}

void TestEditorPages::typeInto(QAbstractItemView &view, const QModelIndex &index,
                               const QString &text) {
    view.setCurrentIndex(index);
    view.edit(index);
    auto *editor = view.viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits a line edit's text after the key press, through the event loop.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestEditorPages::choose(QTableView &view, const QModelIndex &index, const QString &choice) {
    view.setCurrentIndex(index);
    view.edit(index);
    auto *box = view.viewport()->findChild<QComboBox *>();
    QVERIFY(box);
    box->setFocus();
    const int target = box->findText(choice);
    QVERIFY2(target >= 0, qPrintable(choice));
    while (box->currentIndex() != target)
        QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(box, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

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
    select(QStringLiteral("sold"));
    select(QStringLiteral("basket"));
    select(name);
    auto *pages = m_window->findChild<QStackedWidget *>(QStringLiteral("pages"));
    QTEST(pages->currentIndex(), "page");
    auto *chain = m_window->findChild<ZefChainWidget *>();
    QCOMPARE(pages->currentWidget() == chain, pages->currentIndex() == MainWindow::ChainPage);
    QTEST(pages->currentWidget()->isEnabled(), "enabled");
    QTEST(m_window->findChild<QTreeView *>(QStringLiteral("infoTree"))->isVisible(),
          "settingsShown");
}

QModelIndex TestEditorPages::description() const {
    const QAbstractItemModel *settings =
        m_window->findChild<QTreeView *>(QStringLiteral("infoTree"))->model();
    return settings->index(2, 1, settings->index(0, 0));
}

void TestEditorPages::describe(const QString &text) {
    typeInto(*m_window->findChild<QTreeView *>(QStringLiteral("infoTree")), description(), text);
}

void TestEditorPages::editBasket() {
    QCOMPARE(description().data().toString(), QStringLiteral("a basket"));
    describe(QStringLiteral("goods of one order"));

    QTableView &fields = *m_tabs->fieldsView();
    m_tabs->setCurrentWidget(&fields);
    typeInto(fields, fields.model()->index(fields.model()->rowCount() - 1, 0),
             QStringLiteral("Weight"));
    choose(fields, fields.model()->index(4, collinkTableModel::TypeColumn),
           QStringLiteral("double"));
    typeInto(fields, fields.model()->index(4, collinkTableModel::DescriptionColumn),
             QStringLiteral("in kg"));
    QCOMPARE(indexOf(QStringLiteral("basket")).data().toString(), QStringLiteral("basket (*)"));
    QCOMPARE(indexOf(QStringLiteral("module_shop.zef")).data().toString(),
             QStringLiteral("module_shop.zef (*)"));

    QTableView &links = *m_tabs->linksView();
    m_tabs->setCurrentWidget(&links);
    choose(links, links.model()->index(links.model()->rowCount() - 1, 0),
           QStringLiteral("line_item"));
    choose(links, links.model()->index(1, collinkTableModel::ParentColumn),
           QStringLiteral("reference"));

    ZefMetaEditorWidget &meta = *m_tabs->metaEditor();
    m_tabs->setCurrentWidget(&meta);
    meta.textEdit()->setPlainText(QStringLiteral("{\"unit\": \"kg\", \"n\": [1, 2]}"));
    QTest::mouseClick(meta.findChild<QPushButton *>(QStringLiteral("applyButton")), Qt::LeftButton);
}

void TestEditorPages::typeEditedSavedAndRestored() {
    select(QStringLiteral("basket"));
    QSignalSpy layouts(m_model.get(), &QAbstractItemModel::layoutChanged);
    editBasket();
    QTableView &fields = *m_tabs->fieldsView();
    ZefMetaEditorWidget &meta = *m_tabs->metaEditor();

    // Every edit went through the tree's change marks, never a new layout of the tree.
    QVERIFY(layouts.isEmpty());
    m_tree->slotSaveMenu();
    const QString module = QDir(definitionDirectory()).filePath(QStringLiteral("module_shop.zef"));
    QCOMPARE(readFile(module),
             readFile(EditorTestSupport::fixture(QStringLiteral("module_shop_edited.zef"))));

    // Unsaved edits go on "Restore"; the tabs show what the file holds.
    m_tabs->setCurrentWidget(&fields);
    fields.setCurrentIndex(fields.model()->index(0, 0));
    m_tabs->slotRemoveRecord();
    meta.textEdit()->setPlainText(QStringLiteral("[]"));
    meta.apply();
    describe(QStringLiteral("words never saved"));
    m_tree->slotRestoreMenu();
    QCOMPARE(column(*m_tabs->fieldsView()->model(), 0),
             strings({"colour", "amount", "barcode", "delivered", "weight", ""}));
    QCOMPARE(column(*m_tabs->linksView()->model(), 0), strings({"order", "line_item", ""}));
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

void TestEditorPages::pageEditsUndoneAndRedone() {
    // An earlier test may have saved its edits of the module: it starts from the fixture again.
    const QString path = QDir(definitionDirectory()).filePath(QStringLiteral("module_shop.zef"));
    QFile::remove(path);
    QVERIFY(QFile::copy(EditorTestSupport::fixture(QStringLiteral("module_shop.zef")), path));
    m_model->reloadFile(indexOf(QStringLiteral("module_shop.zef")));
    auto *module = static_cast<ZefFileNode *>(
        m_model->node(indexOf(QStringLiteral("module_shop.zef"))).data());
    QStringList warnings;
    const QByteArray original = module->fileContent(warnings);
    select(QStringLiteral("basket"));
    editBasket();
    QUndoStack &stack = *m_model->history().stack();
    QCOMPARE(stack.undoText(), QStringLiteral("metadata of type basket"));
    const int done = stack.index();

    stack.setIndex(0);
    QCOMPARE(indexOf(QStringLiteral("basket")).data().toString(), QStringLiteral("basket"));
    QCOMPARE(indexOf(QStringLiteral("module_shop.zef")).data().toString(),
             QStringLiteral("module_shop.zef"));
    // The pages show the node as it is again.
    QCOMPARE(description().data().toString(), QStringLiteral("a basket"));
    QCOMPARE(column(*m_tabs->fieldsView()->model(), 0),
             strings({"colour", "amount", "barcode", "delivered", ""}));
    QCOMPARE(module->fileContent(warnings), original);

    stack.setIndex(done);
    QCOMPARE(description().data().toString(), QStringLiteral("goods of one order"));
    m_tree->slotSaveMenu();
    QCOMPARE(readFile(path),
             readFile(EditorTestSupport::fixture(QStringLiteral("module_shop_edited.zef"))));
    QCOMPARE(stack.undoText(), QStringLiteral("metadata of type basket"));
    stack.setIndex(1);
    QCOMPARE(stack.undoText(), QStringLiteral("edit of Description of type basket"));
}

void TestEditorPages::chainEditedOnItsPage() {
    select(QStringLiteral("sold"));
    auto *chain = m_window->findChild<ZefChainWidget *>();
    QListView &outside = *chain->notInChainList();
    const QModelIndexList order =
        outside.model()->match(outside.model()->index(0, 0), Qt::DisplayRole,
                               QStringLiteral("order"), 1, Qt::MatchExactly);
    QCOMPARE(order.size(), 1);
    outside.selectionModel()->select(order.first(), QItemSelectionModel::Select);
    QTest::mouseClick(chain->findChild<QPushButton *>(QStringLiteral("insertButton")),
                      Qt::LeftButton);
    QCOMPARE(indexOf(QStringLiteral("sold")).data().toString(), QStringLiteral("sold (*)"));
    QUndoStack &stack = *m_model->history().stack();
    stack.undo();
    QCOMPARE(indexOf(QStringLiteral("sold")).data().toString(), QStringLiteral("sold"));
    QVERIFY(!outside.model()->match(outside.model()->index(0, 0), Qt::DisplayRole,
                                    QStringLiteral("order"), 1, Qt::MatchExactly)
                 .isEmpty());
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
    QCOMPARE(choices, strings({"false", "slave"}));
}

QTEST_MAIN(TestEditorPages)
#include "test_editor_pages.moc"
