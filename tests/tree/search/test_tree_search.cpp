// The name search: wildcard matching over the whole tree, the order of hits, stepping with
// wrap-around and removed hits, and the search as the user types.
#include "../tree_test_support.h"

#include "tree/search/name_matcher.h"
#include "tree/search/name_search.h"
#include "tree/search/name_walk.h"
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

// QTest runs each private slot as a test, with init before and cleanup after every one, so each
// test starts from the same fresh tree.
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
    void matcherAgreesWithThePattern_data();
    void matcherAgreesWithThePattern();
    void typingWaitsForAPause();
    void returnFinishesAtOnce();
    void blankTextClearsAtOnce();
    void walkGoesOnWhereItStopped();
    void changesBeforeTheReportAreSeen();
    void longerTextNarrowsTheHits_data();
    void longerTextNarrowsTheHits();
    void changeBetweenTwoTextsIsSeen();

private:
    QStringList currentNames(int steps);
    static QStringList names(const QVector<QModelIndex> &indexes);
    QModelIndex at(const QString &path) const { return indexAt(*m_model, path); }

    // The widget and tester both use the model, so cleanup resets them before the model and only
    // then empties the shared root.
    std::unique_ptr<ZefTreeModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    std::unique_ptr<ZefTreeWidget> m_widget;
};

// Seven nodes in all: shop.zef, its five types and the table notes, which hangs under Records
// because that is child 1.
void TestTreeSearch::init() {
    // shop.zef: order, Records (with the table notes), words, old, plain
    const auto module = QSharedPointer<ZefModule>::create(QStringLiteral("shop.zef"));
    // The module goes into the ZefFiles singleton before the model is created; cleanup's clearRoot
    // empties the singleton again.
    ZefFiles::instance()->appendChild(module);
    for (const char *name : {"order", "Records", "words", "old", "plain"})
        module->appendChild(QSharedPointer<ZefType>::create(QString::fromLatin1(name)));
    module->child(1)->appendChild(QSharedPointer<ZefTable>::create(QStringLiteral("notes")));
    m_model = std::make_unique<ZefTreeModel>();
    // The tester checks the model's consistency after each change and fails the running test
    // through QtTest when something is wrong.
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_widget = std::make_unique<ZefTreeWidget>(nullptr);
    m_widget->setModel(m_model.get());
}

void TestTreeSearch::cleanup() {
    m_widget.reset();
    m_tester.reset();
    m_model.reset();
    clearRoot();
}

// Returns steps+1 names: the current one, then one more after each Next, so steps 3 gives four
// names.
QStringList TestTreeSearch::currentNames(int steps) {
    QStringList names{m_widget->currentIndex().data().toString()};
    for (int i = 0; i < steps; ++i) {
        m_widget->slotNextFindEl();
        names << m_widget->currentIndex().data().toString();
    }
    return names;
}

// For "s" the hits are shop.zef, Records, notes and words, each parent before its children; order,
// old and plain contain no s.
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
    // Only Records and words stay under shop.zef; Records is kept because it matches, and it would
    // also be kept for holding notes.
    QCOMPARE(proxy.rowCount(shop), 2);
}

// "zzz" leaves no rows at all, and an empty pattern gives back all seven nodes as matches.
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

// Matching looks anywhere in the name, case ignored: "ord" is in order, Records and words; "o?d"
// adds old; "r*s" hits Records and words ("rds"); "[op]l" finds old and plain.
void TestTreeSearch::wildcards_data() {
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("hits");
    const QStringList ord{QStringLiteral("order"), QStringLiteral("Records"),
                          QStringLiteral("words")};
    QTest::newRow("anywhere in the name") << "ord" << ord;
    QTest::newRow("trailing star") << "ord*" << ord;
    QTest::newRow("case ignored") << "ORD" << ord;
    QTest::newRow("spaces trimmed") << "  ord " << ord;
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

void TestTreeSearch::wildcards() {
    QFETCH(QString, search);
    QFETCH(QStringList, hits);
    // plain is made current first, so the no-hit rows can show that a search without hits leaves
    // the current row where it was.
    m_widget->setCurrentIndex(at(QStringLiteral("shop.zef/plain")));
    QSignalSpy color(m_widget.get(), &ZefTreeWidget::signalChangeColor);
    m_widget->slotFind(search);
    // slotFind emits signalChangeColor once, with true when there are hits; blankSearchClearsHits
    // shows a blank search also sends true.
    QCOMPARE(color.count(), 1);
    QCOMPARE(color.at(0).at(0).toBool(), !hits.isEmpty());
    if (hits.isEmpty()) {
        QCOMPARE(m_widget->currentIndex(), at(QStringLiteral("shop.zef/plain")));
        return;
    }
    // The first hit becomes current; Next walks the others in tree order.
    QCOMPARE(currentNames(hits.size() - 1), hits);
}

void TestTreeSearch::stepsWrapAround() {
    m_widget->slotFind(QStringLiteral("ord"));
    // After words, Next wraps to the first hit, order; Prev from order then wraps back to the last
    // hit, words.
    QCOMPARE(currentNames(3), (QStringList{QStringLiteral("order"), QStringLiteral("Records"),
                                           QStringLiteral("words"), QStringLiteral("order")}));
    m_widget->slotPrevFindEl();
    QCOMPARE(m_widget->currentIndex(), at(QStringLiteral("shop.zef/words")));
    m_widget->slotPrevFindEl();
    QCOMPARE(m_widget->currentIndex(), at(QStringLiteral("shop.zef/Records")));
}

void TestTreeSearch::blankSearchClearsHits() {
    m_widget->slotFind(QStringLiteral("zzz"));
    m_widget->slotFind(QStringLiteral("ord"));
    QSignalSpy color(m_widget.get(), &ZefTreeWidget::signalChangeColor);
    // A search of only spaces clears the "ord" hits, so the Next and Prev below leave order, the
    // first "ord" hit, current.
    m_widget->slotFind(QStringLiteral("   "));
    QCOMPARE(color.count(), 1);
    QCOMPARE(color.at(0).at(0).toBool(), true);
    m_widget->slotNextFindEl();
    m_widget->slotPrevFindEl();
    QCOMPARE(m_widget->currentIndex(), at(QStringLiteral("shop.zef/order")));
}

// The only hit is notes, a table under Records; deleting plain leaves it alone and no
// signalRemoveRecord is emitted.
void TestTreeSearch::removedHitsReported() {
    m_widget->slotFind(QStringLiteral("notes"));
    QSignalSpy removed(m_widget.get(), &ZefTreeWidget::signalRemoveRecord);
    m_widget->setCurrentIndex(at(QStringLiteral("shop.zef/plain")));
    {
        // The answerer lives only for this block, so Yes is given only to what slotRemoveRecord
        // asks.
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
    // With its only hit gone, Next has nothing to step to and the current row stays put.
    QCOMPARE(m_widget->currentIndex(), current);
}

// Maps indexes to their EditRole text, keeping the given order.
QStringList TestTreeSearch::names(const QVector<QModelIndex> &indexes) {
    QStringList out;
    for (const QModelIndex &index : indexes)
        out << index.data(Qt::EditRole).toString();
    return out;
}

void TestTreeSearch::matcherAgreesWithThePattern_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("matches");
    QTest::newRow("literal inside") << "der"
                                    << "order" << true;
    QTest::newRow("literal, other case") << "DeR"
                                         << "ORDER" << true;
    QTest::newRow("literal missing") << "dre"
                                     << "order" << false;
    QTest::newRow("literal after a false start") << "aab"
                                                 << "xaaab" << true;
    QTest::newRow("literal at the very end") << "ab"
                                             << "xxab" << true;
    QTest::newRow("literal longer than the name") << "abcd"
                                                  << "abc" << false;
    QTest::newRow("literal then a letter outside ASCII")
        << "ord" << QStringLiteral("ord\u00E9") << true;
    QTest::newRow("literal and question marks") << "type_001???"
                                                << "type_001234" << true;
    QTest::newRow("too few characters after the literal") << "type_001???"
                                                          << "type_00123" << false;
    QTest::newRow("literal found, pattern not") << "o*z"
                                                << "order" << false;
    QTest::newRow("star between runs") << "ty*34"
                                       << "type_001234" << true;
    QTest::newRow("set") << "[op]l"
                         << "plain" << true;
    QTest::newRow("set misses") << "[xy]l"
                                << "plain" << false;
    QTest::newRow("full stop is literal") << "a.zef"
                                          << "shopazef" << false;
    QTest::newRow("full stop found") << "p.zef"
                                     << "shop.zef" << true;
    QTest::newRow("brace and plus literal") << "a+{"
                                            << "xa+{y" << true;
    QTest::newRow("backslash escapes") << "a\\b"
                                       << "xa\\by" << false;
    // Names outside ASCII are left to the pattern, which compares them by case folding.
    QTest::newRow("dotted capital I") << "i" << QStringLiteral("\u0130d") << false;
    QTest::newRow("long s") << "s" << QStringLiteral("\u017F") << true;
    QTest::newRow("Kelvin sign") << "k" << QStringLiteral("\u212A") << true;
    QTest::newRow("umlaut in the literal")
        << QStringLiteral("\u00C4b") << QStringLiteral("x\u00E4b") << true;
    QTest::newRow("ASCII literal, other letters") << "ord" << QStringLiteral("\u00E4ORDx") << true;
}

void TestTreeSearch::matcherAgreesWithThePattern() {
    QFETCH(QString, pattern);
    QFETCH(QString, name);
    QFETCH(bool, matches);
    // indexIn >= 0 accepts a match anywhere in the name, unlike exactMatch, which matches the
    // "anywhere in the name" search rule.
    const QRegExp reference(pattern, Qt::CaseInsensitive, QRegExp::Wildcard);
    // The rows say what the pattern itself answers; the matcher only gets there faster.
    QCOMPARE(reference.indexIn(name) >= 0, matches);
    QCOMPARE(NameMatcher(pattern).matches(name), matches);
}

void TestTreeSearch::typingWaitsForAPause() {
    // Three texts arrive faster than the pause, so nothing is reported until the pause after the
    // last one ends; wait() runs the event loop until signalFound is emitted.
    NameSearch search(m_model.get());
    QSignalSpy found(&search, &NameSearch::signalFound);
    search.slotSetText(QStringLiteral("o"));
    search.slotSetText(QStringLiteral("or"));
    search.slotSetText(QStringLiteral(" ord"));
    QVERIFY(search.isPending());
    QCOMPARE(found.count(), 0);
    QVERIFY(found.wait());
    QCOMPARE(found.count(), 1);
    // The reported text is the last one with its spaces trimmed: " ord" becomes "ord".
    QCOMPARE(found.at(0).at(0).toString(), QStringLiteral("ord"));
    QCOMPARE(
        names(found.at(0).at(1).value<QVector<QModelIndex>>()),
        (QStringList{QStringLiteral("order"), QStringLiteral("Records"), QStringLiteral("words")}));
    QVERIFY(!search.isPending());
    // Only the last text is searched.
    QTest::qWait(3 * NameSearch::pauseMs);
    QCOMPARE(found.count(), 1);
}

// slotFinishNow reports at once: the count is 1 right away, without the event loop running.
void TestTreeSearch::returnFinishesAtOnce() {
    NameSearch search(m_model.get());
    QSignalSpy found(&search, &NameSearch::signalFound);
    search.slotSetText(QStringLiteral("o?d"));
    search.slotFinishNow();
    QCOMPARE(found.count(), 1);
    QCOMPARE(names(found.at(0).at(1).value<QVector<QModelIndex>>()),
             (QStringList{QStringLiteral("order"), QStringLiteral("Records"),
                          QStringLiteral("words"), QStringLiteral("old")}));
    // Nothing is left to report, neither by a second Return nor later.
    search.slotFinishNow();
    QTest::qWait(3 * NameSearch::pauseMs);
    QCOMPARE(found.count(), 1);
}

// Blank text cancels the pending "ord" and reports at once, with empty text and no hits.
void TestTreeSearch::blankTextClearsAtOnce() {
    NameSearch search(m_model.get());
    QSignalSpy found(&search, &NameSearch::signalFound);
    search.slotSetText(QStringLiteral("ord"));
    search.slotSetText(QStringLiteral("   "));
    QCOMPARE(found.count(), 1);
    QCOMPARE(found.at(0).at(0).toString(), QString());
    QVERIFY(found.at(0).at(1).value<QVector<QModelIndex>>().isEmpty());
    QVERIFY(!search.isPending());
    QTest::qWait(3 * NameSearch::pauseMs);
    QCOMPARE(found.count(), 1);
}

// The fixture widget is dropped and the model rebuilt over both modules; cleanup's reset of the
// already-empty widget pointer does nothing.
void TestTreeSearch::walkGoesOnWhereItStopped() {
    m_widget.reset();
    m_tester.reset();
    m_model.reset();
    const auto module = QSharedPointer<ZefModule>::create(QStringLiteral("many.zef"));
    for (int i = 0; i < 3000; ++i)
        module->appendChild(QSharedPointer<ZefType>::create(QStringLiteral("item_%1").arg(i)));
    ZefFiles::instance()->appendChild(module);
    m_model = std::make_unique<ZefTreeModel>();
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);

    // advance(0) gives the slice no time and returns true only once the walk is done; every false
    // return is a slice that stopped and must be resumed.
    NameWalk walk(*m_model, QStringLiteral("item_1?"));
    int slices = 1;
    // No time at all: each slice stops the first time it looks at the clock.
    while (!walk.advance(0))
        ++slices;
    QVERIFY2(slices > 1, qPrintable(QString::number(slices)));
    QStringList expected;
    for (int i = 0; i < 3000; ++i) {
        // "item_1?" needs at least one character after item_1, anywhere in the name: item_10 to
        // 19, item_100 to 199 and item_1000 to 1999, 1110 names, while item_1 itself is left out.
        if ((i >= 10 && i < 20) || (i >= 100 && i < 200) || (i >= 1000 && i < 2000))
            expected << QStringLiteral("item_%1").arg(i);
    }
    QCOMPARE(names(walk.hits()), expected);
    // The one-pass findAll must give the same list in the same order as the sliced walk.
    QCOMPARE(names(NameSearch::findAll(*m_model, QStringLiteral("item_1?"))), expected);
}

// The rename and removal happen after the text is set but before its report: order is gone, and
// plain, now top, matches "o".
void TestTreeSearch::changesBeforeTheReportAreSeen() {
    NameSearch search(m_model.get());
    QSignalSpy found(&search, &NameSearch::signalFound);
    search.slotSetText(QStringLiteral("o"));
    QVERIFY(m_model->setData(at(QStringLiteral("shop.zef/plain")), QStringLiteral("top")));
    QVERIFY(m_model->removeRows(0, 1, at(QStringLiteral("shop.zef"))));
    QVERIFY(found.wait());
    QCOMPARE(
        names(found.at(0).at(1).value<QVector<QModelIndex>>()),
        (QStringList{QStringLiteral("shop.zef"), QStringLiteral("Records"), QStringLiteral("notes"),
                     QStringLiteral("words"), QStringLiteral("old"), QStringLiteral("top")}));
}

// Each row searches earlier, then later; the second report must equal a fresh findAll of later.
// The shorter and other texts are not narrowings of the earlier text, so the earlier hits cannot
// be reused for them.
void TestTreeSearch::longerTextNarrowsTheHits_data() {
    QTest::addColumn<QString>("earlier");
    QTest::addColumn<QString>("later");
    QTest::newRow("one more letter") << "o"
                                     << "or";
    QTest::newRow("question mark added") << "o"
                                         << "o?d";
    QTest::newRow("shorter text") << "ord"
                                  << "o";
    QTest::newRow("other text") << "ord"
                                << "pl";
    // "[op" matches nothing; its hits must not stand for those of the finished set.
    QTest::newRow("set closed later") << "[op"
                                      << "[op]l";
}

void TestTreeSearch::longerTextNarrowsTheHits() {
    QFETCH(QString, earlier);
    QFETCH(QString, later);
    NameSearch search(m_model.get());
    QSignalSpy found(&search, &NameSearch::signalFound);
    search.slotSetText(earlier);
    search.slotFinishNow();
    search.slotSetText(later);
    search.slotFinishNow();
    QCOMPARE(found.count(), 2);
    const QStringList expected = names(NameSearch::findAll(*m_model, later));
    // A non-empty expected list keeps each row from passing just because both lists are empty.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(names(found.at(1).at(1).value<QVector<QModelIndex>>()), expected);
}

// plain has no o, so it is missing from the "o" hits; once it is renamed xor, the "or" report must
// still include it, which filtering the earlier hits would miss.
void TestTreeSearch::changeBetweenTwoTextsIsSeen() {
    NameSearch search(m_model.get());
    QSignalSpy found(&search, &NameSearch::signalFound);
    search.slotSetText(QStringLiteral("o"));
    QVERIFY(found.wait());
    QVERIFY(m_model->setData(at(QStringLiteral("shop.zef/plain")), QStringLiteral("xor")));
    search.slotSetText(QStringLiteral("or"));
    QVERIFY(found.wait());
    QCOMPARE(names(found.at(1).at(1).value<QVector<QModelIndex>>()),
             (QStringList{QStringLiteral("order"), QStringLiteral("Records"),
                          QStringLiteral("words"), QStringLiteral("xor")}));
}

QTEST_MAIN(TestTreeSearch)
#include "test_tree_search.moc"
