// The chain membership widget: both lists, moving names, the chain's set and its change marks.
#include "../tree/tree_test_support.h"
#include "editor_test_support.h"

#include "editors/zef_chain_widget.h"
#include "model/zef_chain.h"
#include "tree/zef_tree_model.h"

#include <QAbstractItemModelTester>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace TreeTestSupport;
using EditorTestSupport::strings;

namespace {

QStringList texts(const QListWidget &list) {
    QStringList result;
    for (int row = 0; row < list.count(); ++row)
        result << list.item(row)->text();
    return result;
}

void select(QListWidget &list, const QStringList &names) {
    list.clearSelection();
    for (const QString &name : names) {
        const auto found = list.findItems(name, Qt::MatchExactly);
        QVERIFY2(found.size() == 1, qPrintable(name));
        found.first()->setSelected(true);
    }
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
    void followsNewTypes();

private:
    QModelIndex at(const QString &path) const { return indexAt(*m_model, path); }
    void showAt(const QString &path);
    QSharedPointer<ZefChain> chain(const QString &path) const;

    std::unique_ptr<ZefTreeModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    std::unique_ptr<ZefChainWidget> m_widget;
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
    m_widget->show();
}

void TestChainWidget::cleanup() {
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
    QCOMPARE(m_widget->inChainList()->count(), 0);
    QCOMPARE(m_widget->notInChainList()->count(), 0);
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

void TestChainWidget::followsNewTypes() {
    QVERIFY(m_model->insertRows(0, 1, at(QStringLiteral("module_shop.zef"))));
    QVERIFY(
        m_model->setData(at(QStringLiteral("module_people.zef/address")), QStringLiteral("place")));
    showAt(QStringLiteral("chain_file_main.zeflcs/owner"));
    QCOMPARE(texts(*m_widget->notInChainList()),
             strings({"basket", "line_item", "order_line", "place", "type_1"}));
}

QTEST_MAIN(TestChainWidget)
#include "test_chain_widget.moc"
