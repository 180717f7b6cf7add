// The name search: wildcard matching over the whole tree, the order of hits, stepping with
// wrap-around and removed hits.
#include "tree_test_support.h"

#include "tree/tree_sort_filter_model.h"
#include "tree/zef_tree_model.h"
#include "tree/zef_tree_widget.h"

#include "model/zef_files.h"
#include "model/zef_module.h"
#include "model/zef_table.h"
#include "model/zef_type.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace TreeTestSupport;

// Qt Test runs init before and cleanup after every private slot, so each test searches the same
// freshly built tree of one module with a new model, tester and widget.
class TestTreeSearch : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void filterRecordsPreOrder();
    void emptyPatternMatchesEverything();
    void wildcards_data();
    void wildcards();
    void stepsWrapAround();
    void blankSearchClearsHits();
    void removedHitsReported();

private:
    // Returns the current node's name, then the name after each of steps calls to slotNextFindEl,
    // so the list always holds steps + 1 names; steps 2 from order over the hits order, Records,
    // words gives all three.
    QStringList currentNames(int steps);
    QModelIndex at(const QString &path) const { return indexAt(*m_model, path); }

    std::unique_ptr<ZefTreeModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    std::unique_ptr<ZefTreeWidget> m_widget;
};

// The tree is built on the shared ZefFiles::instance() root before the model is constructed; the
// tester then checks the model's invariants and reports any breach as a QtTest failure.
void TestTreeSearch::init() {
    // shop.zef: order, Records (with the table notes), words, old, plain
    const auto module = QSharedPointer<ZefModule>::create(QStringLiteral("shop.zef"));
    ZefFiles::instance()->appendChild(module);
    for (const char *name : {"order", "Records", "words", "old", "plain"})
        module->appendChild(QSharedPointer<ZefType>::create(QString::fromLatin1(name)));
    // child(1) is Records only because the loop appends the types in the listed order; reordering
    // that list moves the table elsewhere.
    module->child(1)->appendChild(QSharedPointer<ZefTable>::create(QStringLiteral("notes")));
    m_model = std::make_unique<ZefTreeModel>();
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The widget has no parent and is never shown; the tests here only set and read its current
    // index and call its slots.
    m_widget = std::make_unique<ZefTreeWidget>(nullptr);
    m_widget->setModel(m_model.get());
}

// The widget and the tester, which both hold the model, are released before it; clearRoot runs
// last, after the fixture's objects are gone.
void TestTreeSearch::cleanup() {
    m_widget.reset();
    m_tester.reset();
    m_model.reset();
    clearRoot();
}

QStringList TestTreeSearch::currentNames(int steps) {
    QStringList names{m_widget->currentIndex().data().toString()};
    for (int i = 0; i < steps; ++i) {
        m_widget->slotNextFindEl();
        names << m_widget->currentIndex().data().toString();
    }
    return names;
}

// With pattern s the hits are shop.zef, Records, notes and words; order, old and plain lack an s.
// They come in pre-order: notes follows its parent Records and precedes the later sibling words.
void TestTreeSearch::filterRecordsPreOrder() {
    TreeSortFilterModel proxy;
    proxy.setSourceModel(m_model.get());
    proxy.updateFilterPattern(QStringLiteral("s"));
    QVERIFY(proxy.index(0, 0).isValid());
    QStringList names;
    for (const QModelIndex &match : proxy.matches())
        names << match.data().toString();
    QCOMPARE(names, (QStringList{QStringLiteral("shop.zef"), QStringLiteral("Records"),
                                 QStringLiteral("notes"), QStringLiteral("words")}));
    // The rows kept are the matches and their ancestors.
    const QModelIndex shop = proxy.index(0, 0);
    // shop keeps two rows, Records and words; the three types without an s are filtered out.
    QCOMPARE(proxy.rowCount(shop), 2);
}

// zzz hides even the top-level row; the empty pattern then brings back all seven nodes: shop.zef,
// its five types and the table notes.
void TestTreeSearch::emptyPatternMatchesEverything() {
    TreeSortFilterModel proxy;
    proxy.setSourceModel(m_model.get());
    proxy.updateFilterPattern(QStringLiteral("zzz"));
    QVERIFY(!proxy.index(0, 0).isValid());
    QVERIFY(proxy.matches().isEmpty());
    proxy.updateFilterPattern(QString());
    QVERIFY(proxy.index(0, 0).isValid());
    QCOMPARE(proxy.matches().size(), 7);
}

// Each row pairs a search text with the hits expected in tree order; shop.zef and notes match none
// of these patterns.
void TestTreeSearch::wildcards_data() {
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("hits");
    const QStringList ord{QStringLiteral("order"), QStringLiteral("Records"),
                          QStringLiteral("words")};
    QTest::newRow("anywhere in the name") << "ord" << ord;
    QTest::newRow("trailing star") << "ord*" << ord;
    QTest::newRow("case ignored") << "ORD" << ord;
    QTest::newRow("spaces trimmed") << "  ord " << ord;
    // o?d adds old, where the ? stands for the l; the other three contain ord.
    QTest::newRow("question mark")
        << "o?d"
        << (QStringList{QStringLiteral("order"), QStringLiteral("Records"), QStringLiteral("words"),
                        QStringLiteral("old")});
    QTest::newRow("star inside") << "r*s"
                                 << (QStringList{QStringLiteral("Records"),
                                                 QStringLiteral("words")});
    QTest::newRow("character set")
        << "[op]l" << (QStringList{QStringLiteral("old"), QStringLiteral("plain")});
    QTest::newRow("nothing") << "zzz" << QStringList();
}

// plain is made current first, so a search without hits can be shown to leave the current node
// where it was.
void TestTreeSearch::wildcards() {
    QFETCH(QString, search);
    QFETCH(QStringList, hits);
    m_widget->setCurrentIndex(at(QStringLiteral("shop.zef/plain")));
    // The spy is made after setCurrentIndex, so only the search's own emission is counted,
    // carrying whether anything was hit.
    QSignalSpy color(m_widget.get(), &ZefTreeWidget::signalChangeColor);
    m_widget->slotFind(search);
    QCOMPARE(color.count(), 1);
    QCOMPARE(color.at(0).at(0).toBool(), !hits.isEmpty());
    if (hits.isEmpty()) {
        QCOMPARE(m_widget->currentIndex(), at(QStringLiteral("shop.zef/plain")));
        return;
    }
    // The first hit becomes current; Next walks the others in tree order.
    QCOMPARE(currentNames(hits.size() - 1), hits);
}

// Three hits, so three Next steps from order wrap back to order; Prev from the first hit then
// wraps the other way to the last hit, words, and a second Prev reaches Records.
void TestTreeSearch::stepsWrapAround() {
    m_widget->slotFind(QStringLiteral("ord"));
    QCOMPARE(currentNames(3), (QStringList{QStringLiteral("order"), QStringLiteral("Records"),
                                           QStringLiteral("words"), QStringLiteral("order")}));
    m_widget->slotPrevFindEl();
    QCOMPARE(m_widget->currentIndex(), at(QStringLiteral("shop.zef/words")));
    m_widget->slotPrevFindEl();
    QCOMPARE(m_widget->currentIndex(), at(QStringLiteral("shop.zef/Records")));
}

// The zzz and ord searches run before the spy exists, so it counts only the blank search. A text
// of spaces counts as blank: it emits true once, and Next followed by Prev leaves order, the node
// the ord search made current, in place.
void TestTreeSearch::blankSearchClearsHits() {
    m_widget->slotFind(QStringLiteral("zzz"));
    m_widget->slotFind(QStringLiteral("ord"));
    QSignalSpy color(m_widget.get(), &ZefTreeWidget::signalChangeColor);
    m_widget->slotFind(QStringLiteral("   "));
    QCOMPARE(color.count(), 1);
    QCOMPARE(color.at(0).at(0).toBool(), true);
    m_widget->slotNextFindEl();
    m_widget->slotPrevFindEl();
    QCOMPARE(m_widget->currentIndex(), at(QStringLiteral("shop.zef/order")));
}

// The search for notes has one hit, inside Records. Deleting plain, which holds no hit, must emit
// no signalRemoveRecord.
void TestTreeSearch::removedHitsReported() {
    m_widget->slotFind(QStringLiteral("notes"));
    QSignalSpy removed(m_widget.get(), &ZefTreeWidget::signalRemoveRecord);
    m_widget->setCurrentIndex(at(QStringLiteral("shop.zef/plain")));
    {
        // The scope ends the answerer right after this delete, whose confirmation it answers with
        // Yes.
        ModalAnswerer answerer(QMessageBox::Yes);
        m_widget->slotRemoveRecord();
    }
    QCOMPARE(removed.count(), 0);

    // The hit lies inside the deleted type: its index is gone and is never shown again.
    m_widget->setCurrentIndex(at(QStringLiteral("shop.zef/Records")));
    {
        ModalAnswerer answerer(QMessageBox::Yes);
        m_widget->slotRemoveRecord();
    }
    QCOMPARE(removed.count(), 1);
    const QModelIndex current = m_widget->currentIndex();
    m_widget->slotNextFindEl();
    QCOMPARE(m_widget->currentIndex(), current);
}

QTEST_MAIN(TestTreeSearch)
#include "test_tree_search.moc"
