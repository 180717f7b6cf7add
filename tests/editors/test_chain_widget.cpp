// The chain membership widget: both lists, moving names, the chain's set and its change marks.
#include "../tree/tree_test_support.h"
#include "editor_test_support.h"

#include "editors/sorted_name_list_model.h"
#include "editors/zef_chain_widget.h"
#include "model/zef_chain.h"
#include "tree/zef_tree_model.h"

#include <QAbstractItemModelTester>
#include <QGroupBox>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace TreeTestSupport;
using EditorTestSupport::strings;

namespace {

QStringList texts(const QListView &list) {
    QStringList result;
    for (int row = 0; row < list.model()->rowCount(); ++row)
        result << list.model()->index(row, 0).data().toString();
    return result;
}

QModelIndex find(const QListView &list, const QString &name) {
    const QModelIndexList found =
        list.model()->match(list.model()->index(0, 0), Qt::DisplayRole, name, -1, Qt::MatchExactly);
    return found.size() == 1 ? found.first() : QModelIndex();
}

void select(QListView &list, const QStringList &names) {
    list.clearSelection();
    for (const QString &name : names) {
        const QModelIndex index = find(list, name);
        QVERIFY2(index.isValid(), qPrintable(name));
        list.selectionModel()->select(index, QItemSelectionModel::Select);
    }
}

QStringList selectedTexts(const QListView &list) {
    QStringList result;
    for (const QModelIndex &index : list.selectionModel()->selectedIndexes())
        result << index.data().toString();
    result.sort();
    return result;
}

QStringList sortedMembers(const ZefChain &chain) {
    QStringList names(chain.typeNames().begin(), chain.typeNames().end());
    names.sort();
    return names;
}

} // namespace

class TestChainWidget : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void layout();
    void showChain();
    void chainFileClearsAndDisables();
    void moveNames_data();
    void moveNames();
    void movedGhostLeavesOnNextShow();
    void movesKeepOtherSelections();
    void listModelMoves_data();
    void listModelMoves();
    void followsTypeNames_data();
    void followsTypeNames();

private:
    QModelIndex at(const QString &path) const { return indexAt(*m_model, path); }
    void showAt(const QString &path);
    QSharedPointer<ZefChain> chain(const QString &path) const;

    std::unique_ptr<ZefTreeModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    std::unique_ptr<ZefChainWidget> m_widget;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> m_listTesters;
};

void TestChainWidget::initTestCase() {
    // So that spies on layoutChanged can record its arguments.
    qRegisterMetaType<QList<QPersistentModelIndex>>();
    qRegisterMetaType<QAbstractItemModel::LayoutChangeHint>();
    useTemporaryInstallation();
}

void TestChainWidget::init() {
    EditorTestSupport::resetWorkspace();
    m_model = std::make_unique<ZefTreeModel>();
    m_model->load();
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_widget = std::make_unique<ZefChainWidget>(m_model.get());
    for (const QListView *list : {m_widget->notInChainList(), m_widget->inChainList()})
        m_listTesters.push_back(std::make_unique<QAbstractItemModelTester>(
            list->model(), QAbstractItemModelTester::FailureReportingMode::QtTest));
    m_widget->show();
}

void TestChainWidget::cleanup() {
    m_listTesters.clear();
    m_widget.reset();
    m_tester.reset();
    m_model.reset();
    clearRoot();
}

void TestChainWidget::showAt(const QString &path) {
    const QModelIndex index = at(path);
    QVERIFY2(index.isValid(), qPrintable(path));
    m_widget->showChain(index);
}

QSharedPointer<ZefChain> TestChainWidget::chain(const QString &path) const {
    return m_model->node(at(path)).dynamicCast<ZefChain>();
}

void TestChainWidget::layout() {
    QStringList titles;
    for (const QGroupBox *box : m_widget->findChildren<QGroupBox *>())
        titles << box->title();
    QCOMPARE(titles, strings({"Not in chain", "In chain"}));
    QStringList buttons;
    for (const QPushButton *button : m_widget->findChildren<QPushButton *>())
        buttons << button->text();
    QCOMPARE(buttons, strings({"==>", "<=="}));
    QCOMPARE(m_widget->inChainList()->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(m_widget->notInChainList()->selectionMode(), QAbstractItemView::ExtendedSelection);
    // Nothing shown yet: nothing to press.
    QVERIFY(!m_widget->isEnabled());
}

void TestChainWidget::showChain() {
    showAt(QStringLiteral("chain_file_shop.zeflcs/sold"));
    QVERIFY(m_widget->isEnabled());
    QCOMPARE(texts(*m_widget->inChainList()), strings({"basket", "ghost"}));
    QCOMPARE(texts(*m_widget->notInChainList()),
             strings({"address", "line_item", "order", "order_line", "person"}));
}

void TestChainWidget::chainFileClearsAndDisables() {
    showAt(QStringLiteral("chain_file_shop.zeflcs/sold"));
    showAt(QStringLiteral("chain_file_shop.zeflcs"));
    QVERIFY(!m_widget->isEnabled());
    QCOMPARE(m_widget->inChainList()->model()->rowCount(), 0);
    QCOMPARE(m_widget->notInChainList()->model()->rowCount(), 0);
}

void TestChainWidget::moveNames_data() {
    QTest::addColumn<bool>("insert");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QStringList>("inChain");
    QTest::addColumn<QStringList>("notInChain");
    QTest::newRow("in, chosen out of order") << true << strings({"person", "address"})
                                             << strings({"address", "basket", "ghost", "person"})
                                             << strings({"line_item", "order", "order_line"});
    QTest::newRow("in, a run and a single")
        << true << strings({"order", "order_line", "address"})
        << strings({"address", "basket", "ghost", "order", "order_line"})
        << strings({"line_item", "person"});
    QTest::newRow("out") << false << strings({"basket"}) << strings({"ghost"})
                         << strings({"address", "basket", "line_item", "order", "order_line",
                                     "person"});
    QTest::newRow("nothing selected")
        << true << QStringList() << strings({"basket", "ghost"})
        << strings({"address", "line_item", "order", "order_line", "person"});
}

void TestChainWidget::moveNames() {
    QFETCH(bool, insert);
    QFETCH(QStringList, selected);
    showAt(QStringLiteral("chain_file_shop.zeflcs/sold"));
    select(insert ? *m_widget->notInChainList() : *m_widget->inChainList(), selected);
    QSignalSpy marks(m_model.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy layouts(m_model.get(), &QAbstractItemModel::layoutChanged);
    QTest::mouseClick(m_widget->findChild<QPushButton *>(insert ? QStringLiteral("insertButton")
                                                                : QStringLiteral("removeButton")),
                      Qt::LeftButton);
    QTEST(texts(*m_widget->inChainList()), "inChain");
    QTEST(texts(*m_widget->notInChainList()), "notInChain");
    QTEST(sortedMembers(*chain(QStringLiteral("chain_file_shop.zeflcs/sold"))), "inChain");

    // The chain, its file and the root are marked, announced as marks, never as a new layout.
    QVERIFY(chain(QStringLiteral("chain_file_shop.zeflcs/sold"))->isChanged());
    QVERIFY(m_model->node(at(QStringLiteral("chain_file_shop.zeflcs")))->isChanged());
    QVERIFY(!m_model->node(at(QStringLiteral("chain_file_main.zeflcs")))->isChanged());
    QVERIFY(layouts.isEmpty());
    QStringList announced;
    for (const auto &arguments : marks) {
        const QModelIndex index = arguments.at(0).toModelIndex();
        QVERIFY(!arguments.at(2).value<QVector<int>>().isEmpty());
        announced << index.data(Qt::EditRole).toString();
    }
    QCOMPARE(announced, strings({"sold", "chain_file_shop.zeflcs"}));
    QCOMPARE(at(QStringLiteral("chain_file_shop.zeflcs/sold")).data().toString(),
             QStringLiteral("sold (*)"));
}

void TestChainWidget::movedGhostLeavesOnNextShow() {
    showAt(QStringLiteral("chain_file_shop.zeflcs/sold"));
    select(*m_widget->inChainList(), {QStringLiteral("ghost")});
    m_widget->removeFromChain();
    QVERIFY(texts(*m_widget->notInChainList()).contains(QStringLiteral("ghost")));
    showAt(QStringLiteral("chain_file_shop.zeflcs/sold"));
    QVERIFY(!texts(*m_widget->notInChainList()).contains(QStringLiteral("ghost")));
    QVERIFY(!texts(*m_widget->inChainList()).contains(QStringLiteral("ghost")));
}

// What the user had selected in the destination stays selected on the same names, and
// the list moved out of keeps its current name when that one stayed.
void TestChainWidget::movesKeepOtherSelections() {
    showAt(QStringLiteral("chain_file_shop.zeflcs/sold"));
    QListView &inside = *m_widget->inChainList();
    QListView &outside = *m_widget->notInChainList();
    select(inside, {QStringLiteral("ghost")});
    outside.setCurrentIndex(find(outside, QStringLiteral("person")));
    select(outside, {QStringLiteral("address"), QStringLiteral("line_item")});
    m_widget->insertInChain();
    QCOMPARE(selectedTexts(inside), strings({"ghost"}));
    QCOMPARE(selectedTexts(outside), QStringList());
    QCOMPARE(outside.currentIndex().data().toString(), QStringLiteral("person"));
}

void TestChainWidget::listModelMoves_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QVector<int>>("taken");
    QTest::addColumn<QStringList>("inserted");
    QTest::addColumn<QString>("held");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("heldRow");
    const QStringList abcde = strings({"a", "c", "e", "g", "i"});
    QTest::newRow("take first and last, hold the middle")
        << abcde << QVector<int>{0, 4} << QStringList() << "e" << strings({"c", "e", "g"}) << 1;
    QTest::newRow("take the held name")
        << abcde << QVector<int>{1, 2} << QStringList() << "e" << strings({"a", "g", "i"}) << -1;
    QTest::newRow("insert around the held name")
        << abcde << QVector<int>() << strings({"0", "b", "d", "z"}) << "e"
        << strings({"0", "a", "b", "c", "d", "e", "g", "i", "z"}) << 5;
    QTest::newRow("take all") << abcde << QVector<int>{0, 1, 2, 3, 4} << QStringList() << "i"
                              << QStringList() << -1;
    QTest::newRow("insert into nothing") << QStringList() << QVector<int>() << strings({"x", "y"})
                                         << "" << strings({"x", "y"}) << -1;
}

void TestChainWidget::listModelMoves() {
    QFETCH(QStringList, names);
    QFETCH(QVector<int>, taken);
    QFETCH(QStringList, inserted);
    QFETCH(QString, held);
    SortedNameListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setNames(names);
    const QPersistentModelIndex persistent = model.index(names.indexOf(held), 0);
    QStringList expectedTaken;
    for (const int row : qAsConst(taken))
        expectedTaken << names.at(row);
    QCOMPARE(model.takeRows(taken), expectedTaken);
    model.insertNames(inserted);
    QTEST(model.names(), "expected");
    QTEST(persistent.row(), "heldRow");
    if (persistent.isValid())
        QCOMPARE(persistent.data().toString(), held);
}

void TestChainWidget::followsTypeNames_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("notInChain");
    QTest::newRow("new type") << "insert"
                              << strings(
                                     {"address", "basket", "line_item", "order_line", "type_1"});
    QTest::newRow("renamed") << "rename" << strings({"basket", "line_item", "order_line", "place"});
    QTest::newRow("deleted") << "remove" << strings({"basket", "line_item", "order_line"});
}

// The lists were shown before the change, so a stale list of type names would show.
void TestChainWidget::followsTypeNames() {
    QFETCH(QString, change);
    showAt(QStringLiteral("chain_file_main.zeflcs/owner"));
    const QModelIndex address = at(QStringLiteral("module_people.zef/address"));
    if (change == QLatin1String("insert"))
        QVERIFY(m_model->insertRows(0, 1, at(QStringLiteral("module_shop.zef"))));
    else if (change == QLatin1String("rename"))
        QVERIFY(m_model->setData(address, QStringLiteral("place")));
    else
        QVERIFY(m_model->removeRows(address.row(), 1, address.parent()));
    showAt(QStringLiteral("chain_file_main.zeflcs/owner"));
    QTEST(texts(*m_widget->notInChainList()), "notInChain");
}

QTEST_MAIN(TestChainWidget)
#include "test_chain_widget.moc"
