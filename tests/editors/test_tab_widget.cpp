// The tab widget of a type or table: tabs per node kind, the choice editors, removing and sorting
// rows, and the JSON metadata editor.
#include "../tree/tree_test_support.h"
#include "editor_test_support.h"

#include "editors/combo_box_delegate.h"
#include "editors/zef_meta_editor_widget.h"
#include "editors/zef_tab_widget.h"
#include "model/collink_table_model.h"
#include "model/tree_object.h"
#include "model/user_warning.h"
#include "model/zef_meta_data_new.h"
#include "model/zef_type.h"
#include "resources/zef_resources.h"
#include "tree/zef_tree_model.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>

#include <boost/json/serialize.hpp>

#include <memory>

using namespace TreeTestSupport;
using EditorTestSupport::strings;

namespace {

// Collects the texts of the box from first to last, so comparing the result checks both which
// choices are offered and their order.
QStringList comboItems(const QComboBox &box) {
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    return items;
}

// The names column of a view from top to bottom, as the user reads it.
QStringList shownNames(const QTableView &view) {
    QStringList names;
    for (int row = 0; row < view.model()->rowCount(); ++row)
        names << view.model()->index(row, 0).data().toString();
    return names;
}

// A JSON text of depth levels of arrays around a number.
QByteArray nested(int depth) {
    // Builds the text from depth opening brackets, the digit and depth closing brackets; for
    // example, depth 3 gives "[[[1]]]" and depth 0 gives just "1".
    return QByteArray(depth, '[') + '1' + QByteArray(depth, ']');
}

} // namespace

// Qt Test runs each private slot as a test and feeds each slot ending in _data its rows. It calls
// init before every test and cleanup after it, so every test starts from a freshly loaded tree
// model and a new tab widget that is shown and active.
class TestTabWidget : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tabsPerNodeKind_data();
    void tabsPerNodeKind();
    void isNullColumnNeverShown();
    void typeColumnOffersFieldTypes();
    void choiceReachesModelWhenEditorCloses();
    void parentChoices_data();
    void parentChoices();
    void storedValueOutsideChoicesSurvivesEditor();
    void linkTargetsFollowTypes();
    void deleteFromContextMenu();
    void removeInputRowDoesNothing();
    void sortedRemoveActsOnRowShown_data();
    void sortedRemoveActsOnRowShown();
    void sortedInputRowStaysLastAndUsable();
    void sortingEndsOnNextSelection();
    void captionsStayWholeInANarrowView();
    void editsAnnounced();

    void restoreShowsStoredValue();
    void applyStoresPendingEdit();
    void applyRefusals_data();
    void applyRefusals();
    void deepestAcceptedValueReadsBack();

private:
    // Resolves the path again on every call, so an index taken after rows were inserted, renamed
    // or removed points at the node's current place.
    QModelIndex at(const QString &path) const { return indexAt(*m_model, path); }
    // Shows the node at path in the tabs and attaches model testers to the tables it fills;
    // declared here, defined below.
    void show(const QString &path);
    collinkTableModel *fields() const;
    QComboBox *openCombo(QTableView &view, const QModelIndex &index);
    // Clicks the header of the fields table as a user sorts it.
    void clickHeader(int section);

    // The tab widget is given this model's raw pointer in init, so the widget must be destroyed
    // before the model; cleanup and deepestAcceptedValueReadsBack reset them in that order.
    std::unique_ptr<ZefTreeModel> m_model;
    std::unique_ptr<ZefTabWidget> m_tabs;
    // One tester per table model attached by show, kept until cleanup so each one watches its
    // model for the whole test.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> m_testers;
    // Filled by the user warning handler installed in init, one "title|text" string per warning.
    QStringList m_warnings;
};

// Runs once before all tests: it loads the resources and points the program at a temporary
// installation.
void TestTabWidget::initTestCase() {
    initZefResources();
    useTemporaryInstallation();
}

// The workspace is reset before the model loads it, so edits saved by an earlier test are not read
// back.
void TestTabWidget::init() {
    EditorTestSupport::resetWorkspace();
    m_model = std::make_unique<ZefTreeModel>();
    m_model->load();
    m_tabs = std::make_unique<ZefTabWidget>(m_model.get());
    m_tabs->resize(800, 400);
    m_tabs->show();
    // Key clicks and focus changes in the tests only reach widgets of the active window, so init
    // waits for activation; a failed wait ends the test here.
    QApplication::setActiveWindow(m_tabs.get());
    QVERIFY(QTest::qWaitForWindowActive(m_tabs.get()));
    m_warnings.clear();
    // Warnings are collected instead of being shown to the user, so no dialog blocks a test.
    UserWarning::setHandler([this](const QString &title, const QString &text) {
        m_warnings << title + QLatin1Char('|') + text;
    });
}

// Clears the handler first because its lambda captures this, and clears the testers before the
// models they watch are destroyed. Tabs go before the model they point into, and clearRoot runs
// last.
void TestTabWidget::cleanup() {
    UserWarning::setHandler({});
    m_testers.clear();
    m_tabs.reset();
    m_model.reset();
    clearRoot();
}

// A failed QVERIFY2 here returns only from this helper; Qt Test still records the failure, and the
// test goes on.
void TestTabWidget::show(const QString &path) {
    const QModelIndex index = at(path);
    QVERIFY2(index.isValid(), qPrintable(path));
    m_tabs->setTabs(index);
    // A view without a model or with zero columns gets no tester. Each call adds testers, so
    // showing a node twice watches its models twice until cleanup.
    for (QTableView *view : {m_tabs->fieldsView(), m_tabs->linksView()}) {
        if (view->model() && view->model()->columnCount() > 0)
            m_testers.push_back(std::make_unique<QAbstractItemModelTester>(
                view->model(), QAbstractItemModelTester::FailureReportingMode::QtTest));
    }
}

// Once the user sorts, the fields view shows a QSortFilterProxyModel. Unwrapping it gives the
// node's own model, whose rows stay in file order.
collinkTableModel *TestTabWidget::fields() const {
    auto *view = m_tabs->fieldsView();
    if (auto *proxy = qobject_cast<QSortFilterProxyModel *>(view->model()))
        return qobject_cast<collinkTableModel *>(proxy->sourceModel());
    return qobject_cast<collinkTableModel *>(view->model());
}

// The tab is made current before editing so that the view is visible. The delegate creates its
// editor inside the viewport, and findChild returns null when no combo box was created there.
QComboBox *TestTabWidget::openCombo(QTableView &view, const QModelIndex &index) {
    m_tabs->setCurrentWidget(&view);
    view.setCurrentIndex(index);
    view.edit(index);
    return view.viewport()->findChild<QComboBox *>();
}

// Clicks 5 pixels right of the section's left edge, at half the header's height. For example, a
// section starting at viewport x 0 is clicked at (5, height/2), which still lands inside a narrow
// section.
void TestTabWidget::clickHeader(int section) {
    QHeaderView *header = m_tabs->fieldsView()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
}

// A type gets all three tabs, a table only the fields tab, and a module disables the whole widget.
void TestTabWidget::tabsPerNodeKind_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("widget");
    QTest::addColumn<bool>("fieldsTab");
    QTest::addColumn<bool>("linksTab");
    QTest::addColumn<bool>("metaTab");
    QTest::newRow("type") << "module_shop.zef/basket" << true << true << true << true;
    QTest::newRow("table") << "module_orders.zef/order/history" << true << true << false << false;
    QTest::newRow("module") << "module_shop.zef" << false << false << false << false;
}

void TestTabWidget::tabsPerNodeKind() {
    QFETCH(QString, path);
    // Starting on the Meta tab makes the later check prove that showing a node with fields
    // switches to the fields tab.
    m_tabs->setCurrentIndex(ZefTabWidget::MetaTab);
    show(path);
    QTEST(m_tabs->isEnabled(), "widget");
    QFETCH(bool, fieldsTab);
    QFETCH(bool, linksTab);
    QFETCH(bool, metaTab);
    QCOMPARE(m_tabs->isTabEnabled(ZefTabWidget::FieldsTab), fieldsTab);
    QCOMPARE(m_tabs->isTabEnabled(ZefTabWidget::LinksTab), linksTab);
    QCOMPARE(m_tabs->isTabEnabled(ZefTabWidget::MetaTab), metaTab);
    // The captions are checked for every row, whether or not the tab is enabled.
    QCOMPARE(m_tabs->tabText(ZefTabWidget::FieldsTab), QStringLiteral("Fields and settings"));
    QCOMPARE(m_tabs->tabText(ZefTabWidget::LinksTab), QStringLiteral("Connections"));
    QCOMPARE(m_tabs->tabText(ZefTabWidget::MetaTab), QStringLiteral("Meta"));
    if (fieldsTab)
        QCOMPARE(m_tabs->currentIndex(), int(ZefTabWidget::FieldsTab));
    QCOMPARE(m_tabs->fieldsView()->model() != nullptr, fieldsTab);
}

// The second check after the header click shows that hiding survives the proxy. The DefaultColumn
// check shows that not every column is hidden.
void TestTabWidget::isNullColumnNeverShown() {
    show(QStringLiteral("module_shop.zef/basket"));
    QVERIFY(m_tabs->fieldsView()->isColumnHidden(collinkTableModel::IsNullColumn));
    // Sorting wraps the model in a proxy; the column stays hidden.
    clickHeader(collinkTableModel::NameColumn);
    QVERIFY(m_tabs->fieldsView()->isColumnHidden(collinkTableModel::IsNullColumn));
    QVERIFY(!m_tabs->fieldsView()->isColumnHidden(collinkTableModel::DefaultColumn));
}

void TestTabWidget::typeColumnOffersFieldTypes() {
    show(QStringLiteral("module_shop.zef/basket"));
    QTableView &view = *m_tabs->fieldsView();
    // Row 1 is the field "amount", whose stored type is integer; the choices come in alphabetical
    // order.
    QComboBox *box = openCombo(view, view.model()->index(1, collinkTableModel::TypeColumn));
    QVERIFY(box);
    QCOMPARE(comboItems(*box),
             strings({"binary", "datetime", "double", "integer", "string", "uuid"}));
    QCOMPARE(box->currentText(), QStringLiteral("integer"));
}

// Choosing in the box changes nothing; leaving the cell writes the choice.
void TestTabWidget::choiceReachesModelWhenEditorCloses() {
    show(QStringLiteral("module_shop.zef/basket"));
    QTableView &view = *m_tabs->fieldsView();
    const QModelIndex type = view.model()->index(1, collinkTableModel::TypeColumn);
    QComboBox *box = openCombo(view, type);
    QVERIFY(box);
    QSignalSpy announced(m_tabs.get(), &ZefTabWidget::signalTableDataChanged);
    box->setFocus();
    // Down moves from integer to the next choice, string; the model still holds integer until the
    // editor closes.
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->currentText(), QStringLiteral("string"));
    QCOMPARE(type.data().toString(), QStringLiteral("integer"));
    QVERIFY(announced.isEmpty());
    QTest::keyClick(box, Qt::Key_Tab);
    QCOMPARE(type.data().toString(), QStringLiteral("string"));
    QVERIFY(!announced.isEmpty());
    // A sized type makes the size cell editable.
    QVERIFY(view.model()->index(1, collinkTableModel::SizeColumn).flags() & Qt::ItemIsEditable);
}

// switchTo -1 keeps the choices the node brings with it, 1 switches to the slave choices and 0
// back to the ordinary ones.
void TestTabWidget::parentChoices_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("switchTo");
    QTest::addColumn<QStringList>("choices");
    const QStringList ordinary = strings({"false", "reference", "true"});
    const QStringList slave = strings({"false", "slave"});
    QTest::newRow("ordinary type") << "module_shop.zef/basket" << -1 << ordinary;
    QTest::newRow("slave type") << "module_shop.zef/line_item" << -1 << slave;
    QTest::newRow("switched on") << "module_shop.zef/basket" << 1 << slave;
    QTest::newRow("switched off") << "module_shop.zef/line_item" << 0 << ordinary;
}

void TestTabWidget::parentChoices() {
    QFETCH(QString, path);
    QFETCH(int, switchTo);
    show(path);
    if (switchTo >= 0)
        m_tabs->setSlaveParentChoices(switchTo == 1);
    QTableView &view = *m_tabs->linksView();
    QComboBox *box = openCombo(view, view.model()->index(0, collinkTableModel::ParentColumn));
    QVERIFY(box);
    QTEST(comboItems(*box), "choices");
}

// A slave type's link stored as "true" is none of its choices; opening and
// leaving the editor must not blank it.
void TestTabWidget::storedValueOutsideChoicesSurvivesEditor() {
    show(QStringLiteral("module_shop.zef/line_item"));
    QTableView &view = *m_tabs->linksView();
    const QModelIndex parent = view.model()->index(0, collinkTableModel::ParentColumn);
    QComboBox *box = openCombo(view, parent);
    QVERIFY(box);
    // Index -1 means the box selects nothing, because "true" is not among "false" and "slave"; Tab
    // then closes the editor.
    QCOMPARE(box->currentIndex(), -1);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Tab);
    QCOMPARE(parent.data().toString(), QStringLiteral("true"));
}

void TestTabWidget::linkTargetsFollowTypes() {
    show(QStringLiteral("module_shop.zef/basket"));
    QTableView &view = *m_tabs->linksView();
    // The last row of the links table is the input row, where a new link's target is chosen in
    // column 0.
    const QModelIndex input = view.model()->index(view.model()->rowCount() - 1, 0);

    QComboBox *box = openCombo(view, input);
    QVERIFY(box);
    QCOMPARE(comboItems(*box),
             strings({"address", "basket", "line_item", "order", "order_line", "person"}));
    // Escape closes the editor without writing. The box is deleted later, so deferred deletes are
    // sent first; otherwise findChild could still find the old box.
    QTest::keyClick(box, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!view.viewport()->findChild<QComboBox *>());

    // Created, renamed and removed while the type stays shown.
    QVERIFY(m_model->insertRows(0, 1, at(QStringLiteral("module_people.zef"))));
    QVERIFY(
        m_model->setData(at(QStringLiteral("module_people.zef/address")), QStringLiteral("place")));
    QVERIFY(m_model->removeRows(0, 1, at(QStringLiteral("module_people.zef"))));
    box = openCombo(view, input);
    QVERIFY(box);
    QCOMPARE(comboItems(*box),
             strings({"basket", "line_item", "order", "order_line", "place", "type_1"}));
    // The choice made is the link's target.
    box->setFocus();
    // setCurrentIndex only changes the box; the Tab press that closes the editor writes the choice
    // into row 1, the row the input row had been.
    box->setCurrentIndex(box->findText(QStringLiteral("place")));
    QTest::keyClick(box, Qt::Key_Tab);
    QCOMPARE(view.model()->index(1, 0).data().toString(), QStringLiteral("place"));
    // An empty variant means the model supplies no background for the new link's target cell.
    QCOMPARE(view.model()->index(1, 0).data(Qt::BackgroundRole), QVariant());
}

// Emitting the signal directly opens the menu at the cell's centre without a real right click. The
// menu is a child of the tab widget and holds a single Delete action with an icon.
void TestTabWidget::deleteFromContextMenu() {
    show(QStringLiteral("module_shop.zef/basket"));
    QTableView &view = *m_tabs->fieldsView();
    view.setCurrentIndex(view.model()->index(1, 0));
    QSignalSpy announced(m_tabs.get(), &ZefTabWidget::signalTableDataChanged);
    const QRect cell = view.visualRect(view.currentIndex());
    emit view.customContextMenuRequested(cell.center());
    QMenu *menu = m_tabs->findChild<QMenu *>();
    QVERIFY(menu);
    QVERIFY(menu->isVisible());
    QCOMPARE(menu->actions().size(), 1);
    QAction *remove = menu->actions().first();
    QCOMPARE(remove->text(), QStringLiteral("Delete"));
    QVERIFY(!remove->icon().isNull());
    remove->trigger();
    // Triggering Delete removed row 1, "amount", and left the input row last.
    QCOMPARE(shownNames(view), strings({"colour", "barcode", "delivered", ""}));
    QVERIFY(!announced.isEmpty());
}

// Remove is asked for three times: with no row current, with the input row current, and while the
// Meta tab is current with a real row selected. None of these removes a row or emits the signal.
void TestTabWidget::removeInputRowDoesNothing() {
    show(QStringLiteral("module_shop.zef/basket"));
    QTableView &view = *m_tabs->fieldsView();
    QSignalSpy announced(m_tabs.get(), &ZefTabWidget::signalTableDataChanged);
    m_tabs->slotRemoveRecord();
    view.setCurrentIndex(view.model()->index(view.model()->rowCount() - 1, 0));
    m_tabs->slotRemoveRecord();
    // On the Meta tab a remove request touches no table.
    view.setCurrentIndex(view.model()->index(0, 0));
    m_tabs->setCurrentIndex(ZefTabWidget::MetaTab);
    m_tabs->slotRemoveRecord();
    QCOMPARE(shownNames(view), strings({"colour", "amount", "barcode", "delivered", ""}));
    QVERIFY(announced.isEmpty());
}

// One click sorts ascending and two sort descending. Row 2 is then colour in ascending order and
// barcode in descending order.
void TestTabWidget::sortedRemoveActsOnRowShown_data() {
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QStringList>("sorted");
    QTest::addColumn<QStringList>("left");
    // The third row shown goes, whatever its place in the file.
    QTest::newRow("ascending") << 1 << strings({"amount", "barcode", "colour", "delivered", ""})
                               << strings({"amount", "barcode", "delivered", ""});
    QTest::newRow("descending") << 2 << strings({"delivered", "colour", "barcode", "amount", ""})
                                << strings({"delivered", "colour", "amount", ""});
}

void TestTabWidget::sortedRemoveActsOnRowShown() {
    QFETCH(int, clicks);
    show(QStringLiteral("module_shop.zef/basket"));
    QTableView &view = *m_tabs->fieldsView();
    for (int click = 0; click < clicks; ++click)
        clickHeader(collinkTableModel::NameColumn);
    QTEST(shownNames(view), "sorted");
    // The description column is selected, so the whole row goes whichever cell is current.
    view.setCurrentIndex(view.model()->index(2, collinkTableModel::DescriptionColumn));
    m_tabs->slotRemoveRecord();
    QTEST(shownNames(view), "left");
    // The node's own model lost the same field.
    QStringList modelNames;
    // The node's own model keeps file order while left is in display order, so the names are
    // compared as sets.
    for (int row = 0; row < fields()->rowCount(); ++row)
        modelNames << fields()->index(row, 0).data().toString();
    QFETCH(QStringList, left);
    QCOMPARE(QSet<QString>(modelNames.begin(), modelNames.end()),
             QSet<QString>(left.begin(), left.end()));
}

void TestTabWidget::sortedInputRowStaysLastAndUsable() {
    show(QStringLiteral("module_shop.zef/basket"));
    QTableView &view = *m_tabs->fieldsView();
    clickHeader(collinkTableModel::NameColumn);
    QCOMPARE(shownNames(view).last(), QString());
    const QModelIndex input = view.model()->index(view.model()->rowCount() - 1, 0);
    view.setCurrentIndex(input);
    view.edit(input);
    auto *editor = view.viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    // The typed "Bar" reads back as "bar", and the new field starts with the integer type.
    QTest::keyClicks(editor, QStringLiteral("Bar"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits a line edit's text after the key press, through the event loop.
    QCoreApplication::processEvents();
    QCOMPARE(shownNames(view), strings({"amount", "bar", "barcode", "colour", "delivered", ""}));
    const int bar = shownNames(view).indexOf(QStringLiteral("bar"));
    QCOMPARE(view.model()->index(bar, collinkTableModel::TypeColumn).data().toString(),
             QStringLiteral("integer"));
    // In file order the new field is appended after the four stored fields at row 4, and the input
    // row moves to row 5, while the sorted view places bar between amount and barcode.
    QCOMPARE(fields()->index(4, 0).data().toString(), QStringLiteral("bar"));
    QCOMPARE(fields()->index(5, 0).data().toString(), QString());
}

// Showing another node and then basket again turns sorting off and shows the rows in file order
// again.
void TestTabWidget::sortingEndsOnNextSelection() {
    show(QStringLiteral("module_shop.zef/basket"));
    clickHeader(collinkTableModel::NameColumn);
    QVERIFY(m_tabs->fieldsView()->isSortingEnabled());
    show(QStringLiteral("module_orders.zef/order"));
    show(QStringLiteral("module_shop.zef/basket"));
    QVERIFY(!m_tabs->fieldsView()->isSortingEnabled());
    QCOMPARE(shownNames(*m_tabs->fieldsView()),
             strings({"colour", "amount", "barcode", "delivered", ""}));
}

// Narrower than its captions, the table scrolls instead of cutting one, the sort arrow included.
void TestTabWidget::captionsStayWholeInANarrowView() {
    // 260 pixels is narrower than the captions. Each visible section must keep at least its size
    // hint, which includes the sort arrow on the name column.
    m_tabs->resize(260, 300);
    show(QStringLiteral("module_shop.zef/basket"));
    clickHeader(collinkTableModel::NameColumn);
    QHeaderView *header = m_tabs->fieldsView()->horizontalHeader();
    QCOMPARE(header->sortIndicatorSection(), int(collinkTableModel::NameColumn));
    for (int section = 0; section < header->count(); ++section) {
        if (!header->isSectionHidden(section))
            QVERIFY2(header->sectionSize(section) >= header->sectionSizeHint(section),
                     qPrintable(QString::number(section)));
    }
}

void TestTabWidget::editsAnnounced() {
    show(QStringLiteral("module_shop.zef/basket"));
    QSignalSpy announced(m_tabs.get(), &ZefTabWidget::signalTableDataChanged);
    // Editing through the view's model emits the signal exactly once.
    QVERIFY(m_tabs->linksView()->model()->setData(
        m_tabs->linksView()->model()->index(0, collinkTableModel::CountColumn), 7));
    QCOMPARE(announced.size(), 1);
    // The models of a node shown earlier no longer speak for the tabs.
    const auto basket = m_model->node(at(QStringLiteral("module_shop.zef/basket")));
    show(QStringLiteral("module_orders.zef/order"));
    announced.clear();
    QVERIFY(basket->linksModel()->setData(
        basket->linksModel()->index(0, collinkTableModel::CountColumn), 9));
    QVERIFY(announced.isEmpty());
}

void TestTabWidget::restoreShowsStoredValue() {
    show(QStringLiteral("module_shop.zef/basket"));
    // The stored metadata shows pretty-printed with tab indentation, the keys in stored order.
    QCOMPARE(m_tabs->metaEditor()->tabText(0), QStringLiteral("JSON"));
    QCOMPARE(m_tabs->metaEditor()->textEdit()->toPlainText(),
             QStringLiteral("{\n\t\"tags\" : [\n\t    \"a\",\n\t    {\n\t    \t\"deep\" : [\n\t    "
                            "\t    1,\n\t    \t    2.5\n\t    \t]\n\t    }\n\t],\n\t\"label\" : "
                            "\"B\"\n}\n"));
}

// Apply stores the text as a pending edit and emits the signal once. Restore puts the stored text
// back in the editor but leaves the pending edit in place.
void TestTabWidget::applyStoresPendingEdit() {
    show(QStringLiteral("module_shop.zef/basket"));
    ZefMetaEditorWidget &editor = *m_tabs->metaEditor();
    const QString stored = editor.textEdit()->toPlainText();
    QSignalSpy announced(m_tabs.get(), &ZefTabWidget::signalTableDataChanged);
    editor.textEdit()->setPlainText(QStringLiteral("{}"));
    QTest::mouseClick(editor.findChild<QPushButton *>(QStringLiteral("applyButton")),
                      Qt::LeftButton);
    QCOMPARE(announced.size(), 1);
    const auto meta = editor.metaData();
    QVERIFY(meta->hasPendingEdit());
    QCOMPARE(QString::fromStdString(boost::json::serialize(meta->pendingEdit())),
             QStringLiteral("{}"));
    QTest::mouseClick(editor.findChild<QPushButton *>(QStringLiteral("restoreButton")),
                      Qt::LeftButton);
    QCOMPARE(editor.textEdit()->toPlainText(), stored);
    QVERIFY(meta->hasPendingEdit());
}

// Each row pairs a text with a fragment of the message it must produce; "too deep" goes one level
// past the maximum depth.
void TestTabWidget::applyRefusals_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("trailing comma")
        << QByteArray("{\n  \"a\" : 1,\n}") << QStringLiteral("Line 3, column 1: ");
    QTest::newRow("not JSON") << QByteArray("tags") << QStringLiteral("Line 1, column ");
    QTest::newRow("too deep") << nested(ZefMetaEditorWidget::maxMetaDepth() + 1)
                              << QString::number(ZefMetaEditorWidget::maxMetaDepth()) +
                                     QStringLiteral(" levels of metadata");
}

void TestTabWidget::applyRefusals() {
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    show(QStringLiteral("module_shop.zef/basket"));
    ZefMetaEditorWidget &editor = *m_tabs->metaEditor();
    editor.textEdit()->setPlainText(QString::fromUtf8(text));
    QSignalSpy announced(m_tabs.get(), &ZefTabWidget::signalTableDataChanged);
    // The answerer clicks Ok on each message box and records it as "title|text", which the checks
    // below match.
    ModalAnswerer answerer(QMessageBox::Ok);
    // A refused text shows exactly one box, emits nothing and leaves no pending edit.
    editor.apply();
    QCOMPARE(answerer.texts().size(), 1);
    const QString box = answerer.texts().first();
    QVERIFY2(box.startsWith(QStringLiteral("JSON error|")), qPrintable(box));
    QVERIFY2(box.contains(message), qPrintable(box));
    QVERIFY(announced.isEmpty());
    QVERIFY(!editor.metaData()->hasPendingEdit());
}

// What "Apply" lets through must load again from the module file it is saved into.
void TestTabWidget::deepestAcceptedValueReadsBack() {
    show(QStringLiteral("module_shop.zef/basket"));
    ZefMetaEditorWidget &editor = *m_tabs->metaEditor();
    // Exactly maxMetaDepth levels of arrays is the deepest text that apply accepts.
    editor.textEdit()->setPlainText(QString::fromUtf8(nested(ZefMetaEditorWidget::maxMetaDepth())));
    editor.apply();
    QVERIFY(editor.metaData()->hasPendingEdit());
    const QModelIndex module = at(QStringLiteral("module_shop.zef"));
    // Marking the type changed makes saveFile write the module, and the pending metadata with it.
    m_model->markChanged(at(QStringLiteral("module_shop.zef/basket")));
    QStringList warnings;
    QVERIFY(m_model->saveFile(module, warnings));

    // Tabs are reset before the model because they point into it. clearRoot then drops everything
    // loaded, so the fresh model reads only the saved file.
    m_tabs.reset();
    m_model.reset();
    clearRoot();
    m_model = std::make_unique<ZefTreeModel>();
    m_model->load();
    // An empty problem list shows that the saved depth loads without complaint, and the depth read
    // back equals the maximum.
    QVERIFY(m_model->loadProblems().isEmpty());
    const auto type = m_model->node(at(QStringLiteral("module_shop.zef/basket")));
    QVERIFY(type);
    QCOMPARE(ZefMetaEditorWidget::nestingDepth(type->metaData()->value()),
             ZefMetaEditorWidget::maxMetaDepth());
}

// QTEST_MAIN creates the QApplication the widgets need and runs every test. The moc include is
// needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestTabWidget)
#include "test_tab_widget.moc"
