// The tree item model: presentation, renames and their log lines, generated names, removal, link
// reports and drops.
#include "tree_test_support.h"

#include "tests/support/bad_file.h"

#include "tree/zef_tree_model.h"

#include "model/collink_table_model.h"
#include "model/zef_files.h"
#include "model/zef_link.h"
#include "model/zef_type.h"

#include "resources/zef_resources.h"

#include <QAbstractItemModelTester>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QMimeData>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace TreeTestSupport;

namespace {

// Serializes a drag record as a QDataStream of the name, then the row, then the parent row, each
// number as qint32. dragDataHasNoMarker checks that this byte layout matches what mimeData writes,
// so the other tests can use it to build drop payloads by hand. For example, record("order", 0, 0)
// is exactly what dragging order from row 0 of the first module gives.
QByteArray record(const QString &name, qint32 row, qint32 parentRow) {
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << name << row << parentRow;
    return bytes;
}

} // namespace

// Qt Test case for ZefTreeModel. Every test slot runs between init and cleanup, so each one starts
// from a reset workspace and a freshly loaded model. A QAbstractItemModelTester checks the model's
// signals and structure throughout, and m_log records every signalLog emission so tests can
// compare the log lines.
class TestTreeModel : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all tests: it registers the resources, which the icon tests compare
    // against, and points the installation at a temporary place.
    void initTestCase();
    void init();
    void cleanup();

    void presentation();
    void iconByKind_data();
    void iconByKind();
    void flagsByKind_data();
    void flagsByKind();
    void changeMarksAnnounced();

    void rename_data();
    void rename();
    void renameKeepsFileOutsideTree();
    void renameOfNeverSavedFileIsSilent();
    void renameAcrossModulesNeedsFreeName();
    void tableNamesUniqueUnderTheirType();
    void chainNamesUniqueInTheirFile();

    void generatedNamesFillGaps_data();
    void generatedNamesFillGaps();
    void generatedNameSkipsFileOutsideTree();
    void brokenLinksAreNoFreeNames_data();
    void brokenLinksAreNoFreeNames();
    void nothingCreatedUnderLeaves_data();
    void nothingCreatedUnderLeaves();
    void removeFreesNames();

    void deletedLinksReported();
    void savedLinksReported();
    void linksToATypeKnownAfterItsFileIsSaved();
    void reloadResolvesLinks_data();
    void reloadResolvesLinks();

    void dragDataHasNoMarker();
    void dropMovesType_data();
    void dropMovesType();
    void dropOntoOwnModuleEndsLast();
    void dropRefused_data();
    void dropRefused();
    void unreadableFileTakesNothing_data();
    void unreadableFileTakesNothing();

private:
    // Resolves a slash-separated path such as "module_orders.zef/order" through indexAt. Paths use
    // the plain names without the " (*)" change marker; rename compares at(newPath) after a rename
    // has marked the node.
    QModelIndex at(const QString &path) const { return indexAt(*m_model, path); }

    // Owned here and rebuilt in init, so no state carries over from one test to the next.
    std::unique_ptr<ZefTreeModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    // Spy on signalLog; tests read its lines through logLines and clear it after loads whose
    // messages they don't check.
    std::unique_ptr<QSignalSpy> m_log;
};

void TestTreeModel::initTestCase() {
    initZefResources();
    useTemporaryInstallation();
}

// The tester is attached before load so that load's row insertions are checked too. The log spy is
// attached after load, so lines written while loading never reach m_log.
void TestTreeModel::init() {
    resetWorkspace();
    m_model = std::make_unique<ZefTreeModel>();
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_model->load();
    m_log = std::make_unique<QSignalSpy>(m_model.get(), &ZefTreeModel::signalLog);
}

// Releases in reverse order: the spy and the tester hold pointers into the model, so both must go
// before it, and the workspace is cleared only once nothing refers to it.
void TestTreeModel::cleanup() {
    m_log.reset();
    m_tester.reset();
    m_model.reset();
    clearRoot();
}

// Checks the text layout of the default fixture: describe indents each level by two spaces. It
// also checks how a node looks before and after it is changed: marker, tool tip, edit text, font
// and icon size.
void TestTreeModel::presentation() {
    QCOMPARE(describe(*m_model),
             QStringLiteral("module_orders.zef\n  order\n    history\n  order_line\n"
                            "module_people.zef\n  person\n  address\n"
                            "chain_file_main.zeflcs\n  owner\n"));
    const QModelIndex order = at(QStringLiteral("module_orders.zef/order"));
    // An unchanged node returns an empty variant for FontRole, so views keep their default font.
    QCOMPARE(order.data(Qt::FontRole), QVariant());
    QVERIFY(!order.data(Qt::DecorationRole).value<QPixmap>().isNull());
    // Icons are delivered at 24 by 24 pixels, whatever the source image's size.
    QCOMPARE(
        at(QStringLiteral("module_orders.zef")).data(Qt::DecorationRole).value<QPixmap>().size(),
        QSize(24, 24));

    // The change is set directly on the file model; first file, first type, which is order. The
    // tree reflects it when it is next asked for data.
    ZefFiles::instance()->child(0)->child(0)->setChanged(true);
    // Display and tool tip both get " (*)", but the edit text stays plain, so an editor never
    // starts with the marker in it.
    QCOMPARE(order.data(Qt::DisplayRole).toString(), QStringLiteral("order (*)"));
    QCOMPARE(order.data(Qt::ToolTipRole).toString(), QStringLiteral("order (*)"));
    QCOMPARE(order.data(Qt::EditRole).toString(), QStringLiteral("order"));
    // A changed node gets a font of weight 75.
    QCOMPARE(order.data(Qt::FontRole).value<QFont>().weight(), 75);
    // The change marker also shows on the module holding the changed type.
    QCOMPARE(order.parent().data().toString(), QStringLiteral("module_orders.zef (*)"));
}

// One row per kind whose icon resource is checked; each path picks a node of that kind in the
// fixture.
void TestTreeModel::iconByKind_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("resource");
    QTest::newRow("module") << "module_orders.zef"
                            << ":/img/module.png";
    QTest::newRow("table") << "module_orders.zef/order/history"
                           << ":/img/table.png";
    QTest::newRow("chain file") << "chain_file_main.zeflcs"
                                << ":/img/chainFile.png";
    QTest::newRow("chain") << "chain_file_main.zeflcs/owner"
                           << ":/img/chain.png";
}

// Compares pixels rather than pixmap identity. The expected image is the resource scaled to 24 by
// 24 with fast transformation, and both images are converted to ARGB32 so that a mere difference
// in pixel format cannot fail the comparison.
void TestTreeModel::iconByKind() {
    QFETCH(QString, path);
    QFETCH(QString, resource);
    const QImage shown = at(path).data(Qt::DecorationRole).value<QPixmap>().toImage();
    const QImage expected =
        QPixmap(resource).scaled(24, 24, Qt::IgnoreAspectRatio, Qt::FastTransformation).toImage();
    // Guards against a missing resource; otherwise two null images could compare equal and pass.
    QVERIFY(!expected.isNull());
    QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32),
             expected.convertToFormat(QImage::Format_ARGB32));
}

// Every kind can be enabled, selected and edited. Only modules accept drops and only types can be
// dragged, which is the pair the drop tests rely on.
void TestTreeModel::flagsByKind_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("flags");
    const int common = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    QTest::newRow("module") << "module_orders.zef" << (common | Qt::ItemIsDropEnabled);
    QTest::newRow("type") << "module_orders.zef/order" << (common | Qt::ItemIsDragEnabled);
    QTest::newRow("table") << "module_orders.zef/order/history" << common;
    QTest::newRow("chain file") << "chain_file_main.zeflcs" << common;
    QTest::newRow("chain") << "chain_file_main.zeflcs/owner" << common;
}

void TestTreeModel::flagsByKind() {
    QFETCH(QString, path);
    QFETCH(int, flags);
    // Qt::ItemFlags is cast to int so it can be compared with the int column.
    QCOMPARE(int(m_model->flags(at(path))), flags);
}

// markChanged on a table must announce dataChanged for the table and for each ancestor, from the
// leaf up. Each announcement is a single-cell range naming FontRole, since the font changes with
// the marker.
void TestTreeModel::changeMarksAnnounced() {
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
    m_model->markChanged(at(QStringLiteral("module_orders.zef/order/history")));
    QStringList announced;
    for (const QList<QVariant> &arguments : qAsConst(changed)) {
        const auto index = arguments.at(0).toModelIndex();
        // Top-left and bottom-right are the same index, so each signal covers exactly one cell.
        QCOMPARE(arguments.at(1).toModelIndex(), index);
        QVERIFY(arguments.at(2).value<QVector<int>>().contains(Qt::FontRole));
        announced << index.data().toString();
    }
    // Three signals in leaf-to-root order: history, then order, then module_orders.zef, each
    // already showing the marker.
    QCOMPARE(announced, (QStringList{QStringLiteral("history (*)"), QStringLiteral("order (*)"),
                                     QStringLiteral("module_orders.zef (*)")}));
}

// A row whose newPath equals its path is a refused rename. Log lines that report a refusal start
// with "1:", while applied file renames and link reports start with "2:".
void TestTreeModel::rename_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("newPath");
    QTest::addColumn<QStringList>("log");

    const QString orders = QStringLiteral("module_orders.zef");
    const QString invalidFile = QStringLiteral("1: File name contains invalid characters.");
    const QString invalidType = QStringLiteral("1: Type name contains invalid characters.");
    const QString renamedOrders = QStringLiteral("2: File module_orders.zef renamed to %1");

    // A module name without an extension gets ".zef" added; one with the extension is taken as is.
    QTest::newRow("module completed")
        << orders << "orders"
        << "orders.zef" << QStringList{renamedOrders.arg(QStringLiteral("orders.zef"))};
    QTest::newRow("module with extension")
        << orders << "orders.zef"
        << "orders.zef" << QStringList{renamedOrders.arg(QStringLiteral("orders.zef"))};
    // The base name may hold one full stop. Two in a row, two apart, a leading one, a hyphen, a
    // space or a path separator are each refused with the invalid-characters line.
    QTest::newRow("module one full stop")
        << orders << "or.ders"
        << "or.ders.zef" << QStringList{renamedOrders.arg(QStringLiteral("or.ders.zef"))};
    QTest::newRow("module two full stops")
        << orders << "or..ders" << orders << QStringList{invalidFile};
    QTest::newRow("module full stops apart")
        << orders << "a.b.c" << orders << QStringList{invalidFile};
    QTest::newRow("module hyphen") << orders << "or-ders" << orders << QStringList{invalidFile};
    QTest::newRow("module space") << orders << "or ders" << orders << QStringList{invalidFile};
    QTest::newRow("module hidden") << orders << ".orders" << orders << QStringList{invalidFile};
    QTest::newRow("chain file hidden") << "chain_file_main.zeflcs"
                                       << ".links"
                                       << "chain_file_main.zeflcs" << QStringList{invalidFile};
    QTest::newRow("module path") << orders << "../orders" << orders << QStringList{invalidFile};
    QTest::newRow("module slash") << orders << "sub/orders" << orders << QStringList{invalidFile};
    // An existing module name is refused with an "exists" line naming the completed file name.
    QTest::newRow("module exists")
        << orders << "module_people" << orders
        << QStringList{QStringLiteral("1: File module_people.zef exists.")};
    // Renaming to the current name, or to empty text, is refused without any log line.
    QTest::newRow("module same name") << orders << orders << orders << QStringList();
    QTest::newRow("empty text") << orders << "" << orders << QStringList();
    QTest::newRow("chain file completed")
        << "chain_file_main.zeflcs"
        << "links"
        << "links.zeflcs"
        << QStringList{QStringLiteral("2: File chain_file_main.zeflcs renamed to links.zeflcs")};
    // The clash check goes by full file name: a chain file gets ".zeflcs", so it may share a
    // module's base name.
    QTest::newRow("chain file named like a module")
        << "chain_file_main.zeflcs"
        << "module_people"
        << "module_people.zeflcs"
        << QStringList{
               QStringLiteral("2: File chain_file_main.zeflcs renamed to module_people.zeflcs")};
    // Renaming a type logs one line for each type holding a link to it, here order_line, then
    // person.
    QTest::newRow("type with link report")
        << "module_orders.zef/order"
        << "order_2"
        << "module_orders.zef/order_2"
        << QStringList{QStringLiteral("2: Type order_line: link renamed to order_2"),
                       QStringLiteral("2: Type person: link renamed to order_2")};
    QTest::newRow("type without links") << "module_people.zef/address"
                                        << "place"
                                        << "module_people.zef/place" << QStringList();
    QTest::newRow("type full stop") << "module_orders.zef/order"
                                    << "ord.er"
                                    << "module_orders.zef/order" << QStringList{invalidType};
    QTest::newRow("type hyphen") << "module_orders.zef/order"
                                 << "ord-er"
                                 << "module_orders.zef/order" << QStringList{invalidType};
    QTest::newRow("type space") << "module_orders.zef/order"
                                << "ord er"
                                << "module_orders.zef/order" << QStringList{invalidType};
    // Type names must be unique across all modules, not just within their own.
    QTest::newRow("type exists in other module")
        << "module_orders.zef/order"
        << "person"
        << "module_orders.zef/order" << QStringList{QStringLiteral("1: Type person exists.")};
    // Table and chain names are taken with any characters and with no log line.
    QTest::newRow("table any characters")
        << "module_orders.zef/order/history"
        << "his-tory v.2"
        << "module_orders.zef/order/his-tory v.2" << QStringList();
    QTest::newRow("chain unchecked") << "chain_file_main.zeflcs/owner"
                                     << "own-er"
                                     << "chain_file_main.zeflcs/own-er" << QStringList();
}

// Whether the rename is accepted follows from whether newPath differs from path. Afterwards the
// test checks the setData result, the log, and that the same index is now found under the new
// path, so the node is renamed in place. An accepted rename also marks the node changed, so its
// font appears.
void TestTreeModel::rename() {
    QFETCH(QString, path);
    QFETCH(QString, text);
    QFETCH(QString, newPath);
    QFETCH(QStringList, log);

    const QModelIndex index = at(path);
    const bool accepted = newPath != path;
    QCOMPARE(m_model->setData(index, text, Qt::EditRole), accepted);
    QCOMPARE(logLines(*m_log), log);
    QCOMPARE(at(newPath), index);
    QCOMPARE(index.data(Qt::FontRole).isValid(), accepted);

    // Files follow their nodes in the definition directory.
    if (accepted && !path.contains(QLatin1Char('/'))) {
        QVERIFY(!QFileInfo::exists(definitionPath(path)));
        QVERIFY(QFileInfo::exists(definitionPath(newPath)));
    }
    // After a refusal the fixture's module file is still in place.
    if (!accepted)
        QVERIFY(QFileInfo::exists(definitionPath(QStringLiteral("module_orders.zef"))));
}

// Shows that an unreadable file kept out of the tree still blocks its name. It also shows that a
// refused rename leaves that file's bytes and the renamed node untouched.
void TestTreeModel::renameKeepsFileOutsideTree() {
    // A chain file that cannot be read is not in the tree, but its file stays.
    writeFile(definitionPath(QStringLiteral("chain_file_bad.zeflcs")), "not json");
    m_model->load();
    QVERIFY(!at(QStringLiteral("chain_file_bad.zeflcs")).isValid());
    // Clears the lines written by the reload, so only the rename's refusal is compared.
    m_log->clear();

    QVERIFY(!m_model->setData(at(QStringLiteral("chain_file_main.zeflcs")),
                              QStringLiteral("chain_file_bad"), Qt::EditRole));
    QCOMPARE(logLines(*m_log),
             QStringList{QStringLiteral("1: File chain_file_bad.zeflcs exists.")});
    QCOMPARE(readFile(definitionPath(QStringLiteral("chain_file_bad.zeflcs"))),
             QByteArray("not json"));
    QVERIFY(at(QStringLiteral("chain_file_main.zeflcs")).isValid());
}

// With false as its last argument, insertRows at the root creates a module named with the first
// free number, here module_1.zef. Renaming a node that has never been saved writes nothing to disk
// and logs nothing, yet the edit text still gets the extension.
void TestTreeModel::renameOfNeverSavedFileIsSilent() {
    QVERIFY(m_model->insertRows(0, 1, QModelIndex(), false));
    const QModelIndex created = at(QStringLiteral("module_1.zef"));
    QVERIFY(created.isValid());
    QVERIFY(m_model->setData(created, QStringLiteral("fresh"), Qt::EditRole));
    QCOMPARE(created.data(Qt::EditRole).toString(), QStringLiteral("fresh.zef"));
    QCOMPARE(logLines(*m_log), QStringList());
    QVERIFY(!QFileInfo::exists(definitionPath(QStringLiteral("fresh.zef"))));
}

// Type names are reserved across modules. person cannot take order_line while that name is held;
// once order_line is renamed to line, person can take it, and then address cannot.
void TestTreeModel::renameAcrossModulesNeedsFreeName() {
    const QModelIndex person = at(QStringLiteral("module_people.zef/person"));
    QVERIFY(!m_model->setData(person, QStringLiteral("order_line"), Qt::EditRole));
    // Once renamed, the old name is free and the new one taken.
    QVERIFY(m_model->setData(at(QStringLiteral("module_orders.zef/order_line")),
                             QStringLiteral("line"), Qt::EditRole));
    QVERIFY(m_model->setData(person, QStringLiteral("order_line"), Qt::EditRole));
    QVERIFY(!m_model->setData(at(QStringLiteral("module_people.zef/address")),
                              QStringLiteral("order_line"), Qt::EditRole));
}

// A new table under order is named table_1. Taking the name history of its sibling is refused with
// a "Table ... exists." line.
void TestTreeModel::tableNamesUniqueUnderTheirType() {
    const QModelIndex order = at(QStringLiteral("module_orders.zef/order"));
    QVERIFY(m_model->insertRows(0, 1, order));
    const QModelIndex table = at(QStringLiteral("module_orders.zef/order/table_1"));
    QVERIFY(!m_model->setData(table, QStringLiteral("history"), Qt::EditRole));
    QCOMPARE(logLines(*m_log), QStringList{QStringLiteral("1: Table history exists.")});

    // The same table name is fine under another type.
    const QModelIndex line = at(QStringLiteral("module_orders.zef/order_line"));
    // The same name is accepted under order_line, because table names are only checked among the
    // tables of one type.
    QVERIFY(m_model->insertRows(0, 1, line));
    QVERIFY(m_model->setData(at(QStringLiteral("module_orders.zef/order_line/table_1")),
                             QStringLiteral("history"), Qt::EditRole));
}

// A new chain is named chain_1 in its chain file. Taking the existing chain's name owner there is
// refused with a "Link chain ... exists." line.
void TestTreeModel::chainNamesUniqueInTheirFile() {
    QVERIFY(m_model->insertRows(0, 1, at(QStringLiteral("chain_file_main.zeflcs"))));
    const QModelIndex chain = at(QStringLiteral("chain_file_main.zeflcs/chain_1"));
    QVERIFY(!m_model->setData(chain, QStringLiteral("owner"), Qt::EditRole));
    QCOMPARE(logLines(*m_log), QStringList{QStringLiteral("1: Link chain owner exists.")});

    // The same chain name is fine in another chain file.
    QVERIFY(m_model->insertRows(0, 1, QModelIndex(), true));
    const QModelIndex other = at(QStringLiteral("chain_file_1.zeflcs"));
    QVERIFY(m_model->insertRows(0, 1, other));
    // Row 0 of the new chain file is its only chain, and there the name owner is free.
    QVERIFY(m_model->setData(m_model->index(0, 0, other), QStringLiteral("owner"), Qt::EditRole));
}

// parent is empty for the top level, where chainFile picks a chain file over a module; pattern
// holds the expected name with %1 for the number.
void TestTreeModel::generatedNamesFillGaps_data() {
    QTest::addColumn<QString>("parent");
    QTest::addColumn<bool>("chainFile");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("modules") << QString() << false << "module_%1.zef";
    QTest::newRow("chain files") << QString() << true << "chain_file_%1.zeflcs";
    QTest::newRow("types") << "module_people.zef" << false << "type_%1";
    QTest::newRow("tables") << "module_orders.zef/order" << false << "table_%1";
    QTest::newRow("chains") << "chain_file_main.zeflcs" << false << "chain_%1";
}

// New nodes are appended after the existing rows even though insertRows is given row 0, and each
// takes the lowest free number. Three insertions give 1, 2 and 3 at rows before to before+2.
// Removing 2 and inserting gives 2 again, at row before+2. The next insertion gives 4, because 1,
// 2 and 3 are taken.
void TestTreeModel::generatedNamesFillGaps() {
    QFETCH(QString, parent);
    QFETCH(bool, chainFile);
    QFETCH(QString, pattern);

    const QModelIndex parentIndex = parent.isEmpty() ? QModelIndex() : at(parent);
    const int before = m_model->rowCount(parentIndex);
    QSignalSpy inserted(m_model.get(), &QAbstractItemModel::rowsInserted);
    for (int i = 0; i < 3; ++i)
        QVERIFY(m_model->insertRows(0, 1, parentIndex, chainFile));
    QCOMPARE(inserted.count(), 3);
    QCOMPARE(m_model->rowCount(parentIndex), before + 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(m_model->index(before + i, 0, parentIndex).data(Qt::EditRole).toString(),
                 pattern.arg(i + 1));
    // A new node is marked changed, except a new table, whose font stays empty.
    QVERIFY(m_model->index(before, 0, parentIndex).data(Qt::FontRole).isValid() ==
            (pattern != QLatin1String("table_%1")));

    QVERIFY(m_model->removeRows(before + 1, 1, parentIndex));
    QVERIFY(m_model->insertRows(0, 1, parentIndex, chainFile));
    QCOMPARE(m_model->index(before + 2, 0, parentIndex).data(Qt::EditRole).toString(),
             pattern.arg(2));
    QVERIFY(m_model->insertRows(0, 1, parentIndex, chainFile));
    QCOMPARE(m_model->index(before + 3, 0, parentIndex).data(Qt::EditRole).toString(),
             pattern.arg(4));
    // Adding under a parent also marks that parent changed.
    if (parentIndex.isValid())
        QVERIFY(parentIndex.data(Qt::FontRole).isValid());
}

// Both kinds plant a link that leads nowhere readable: one that loops and one that dangles.
void TestTreeModel::brokenLinksAreNoFreeNames_data() {
    QTest::addColumn<BadFile>("kind");
    QTest::newRow("link loop") << BadFile::LinkLoop;
    QTest::newRow("dangling link") << BadFile::DanglingLink;
}

// A link put in the folder after the load is there, though nothing can be read through it: a new
// file must not take its name, nor a rename.
void TestTreeModel::brokenLinksAreNoFreeNames() {
    // The link is planted after load, so the tree has never seen it. The next new module still
    // skips module_1.zef and is named module_2.zef.
    QFETCH(BadFile, kind);
    const QString planted = definitionPath(QStringLiteral("module_1.zef"));
    QVERIFY(bad_file::plant(planted, kind, 0));
    QVERIFY(m_model->insertRows(0, 1, QModelIndex(), false));
    QCOMPARE(m_model->index(m_model->rowCount() - 1, 0).data(Qt::EditRole).toString(),
             QStringLiteral("module_2.zef"));
    // Clears the insertion's output, so only the refused rename's line is compared.
    m_log->clear();
    QVERIFY(!m_model->setData(at(QStringLiteral("module_2.zef")), QStringLiteral("module_1"),
                              Qt::EditRole));
    QCOMPARE(logLines(*m_log), QStringList{QStringLiteral("1: File module_1.zef exists.")});
    // Neither the insertion nor the refused rename touched the planted link.
    QVERIFY(bad_file::untouched(planted, kind, 0));
}

// The unreadable chain file named chain_file_1 makes the next new chain file take number 2.
void TestTreeModel::generatedNameSkipsFileOutsideTree() {
    // A chain file that cannot be read is not in the tree; a new chain file must not take its name,
    // or the next save would overwrite it.
    writeFile(definitionPath(QStringLiteral("chain_file_1.zeflcs")), "not json");
    m_model->load();
    QVERIFY(m_model->insertRows(0, 1, QModelIndex(), true));
    QCOMPARE(m_model->index(m_model->rowCount() - 1, 0).data(Qt::EditRole).toString(),
             QStringLiteral("chain_file_2.zeflcs"));
    // Once the file is gone its number is free again.
    QVERIFY(QFile::remove(definitionPath(QStringLiteral("chain_file_1.zeflcs"))));
    QVERIFY(m_model->insertRows(0, 1, QModelIndex(), true));
    QCOMPARE(m_model->index(m_model->rowCount() - 1, 0).data(Qt::EditRole).toString(),
             QStringLiteral("chain_file_1.zeflcs"));
}

void TestTreeModel::nothingCreatedUnderLeaves_data() {
    QTest::addColumn<QString>("parent");
    QTest::newRow("table") << "module_orders.zef/order/history";
    QTest::newRow("chain") << "chain_file_main.zeflcs/owner";
}

// Tables and chains are leaves: insertRows under them returns false and emits no
// rowsAboutToBeInserted, so a view never sees an insertion begin that is not ended. The leaf keeps
// zero rows.
void TestTreeModel::nothingCreatedUnderLeaves() {
    QFETCH(QString, parent);
    QSignalSpy inserted(m_model.get(), &QAbstractItemModel::rowsAboutToBeInserted);
    QVERIFY(!m_model->insertRows(0, 1, at(parent)));
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(m_model->rowCount(at(parent)), 0);
}

// Removes the first top-level row, module_orders.zef, with its types order and order_line.
void TestTreeModel::removeFreesNames() {
    QVERIFY(m_model->removeRows(0, 1, QModelIndex()));
    // person links to a removed type: its file drops the link when it is written next.
    QCOMPARE(at(QStringLiteral("module_people.zef")).data().toString(),
             QStringLiteral("module_people.zef (*)"));
    QVERIFY(!QFileInfo::exists(definitionPath(QStringLiteral("module_1.zef"))));
    // The removed module's types no longer block their names.
    QVERIFY(m_model->setData(at(QStringLiteral("module_people.zef/address")),
                             QStringLiteral("order"), Qt::EditRole));
    // Two top-level rows remain, so row 5 is out of range and removal is refused.
    QVERIFY(!m_model->removeRows(5, 1, QModelIndex()));
}

// reportLinks with true logs one "link ... deleted" line per type holding a link to order, in
// order order_line, then person. It also marks each holder changed.
void TestTreeModel::deletedLinksReported() {
    m_model->reportLinks(at(QStringLiteral("module_orders.zef/order")), true);
    QCOMPARE(logLines(*m_log),
             (QStringList{QStringLiteral("2: Type order_line: link order deleted"),
                          QStringLiteral("2: Type person: link order deleted")}));
    // The holders' files must drop the link when they are written next.
    QVERIFY(at(QStringLiteral("module_people.zef/person")).data(Qt::FontRole).isValid());
    QVERIFY(at(QStringLiteral("module_orders.zef/order_line")).data(Qt::FontRole).isValid());
}

// Saving the module that holds order must not lose the knowledge of which types link to it:
// reporting afterwards still names both holders. warnings collects messages from the save and is
// not checked here.
void TestTreeModel::linksToATypeKnownAfterItsFileIsSaved() {
    const QModelIndex order = at(QStringLiteral("module_orders.zef/order"));
    m_model->markChanged(order);
    QStringList warnings;
    QVERIFY(m_model->saveFile(order.parent(), warnings));
    m_log->clear();
    m_model->reportLinks(order, true);
    QCOMPARE(logLines(*m_log),
             (QStringList{QStringLiteral("2: Type order_line: link order deleted"),
                          QStringLiteral("2: Type person: link order deleted")}));
}

// An empty content keeps the fixture's file as it is on disk. Each row names a link holder and its
// expected targets as "file/type", in link order.
void TestTreeModel::reloadResolvesLinks_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QStringList>("targets");
    QTest::newRow("file as it was") << QByteArray() << "module_people.zef/person"
                                    << QStringList{QStringLiteral("module_orders.zef/order"),
                                                   QStringLiteral("module_orders.zef/order_line")};
    // A link written into the file from outside, pointing into another module, must be resolved on
    // reload.
    QTest::newRow("link added outside")
        << QByteArray(R"({"module": {"type": [{"name": "person"},
            {"name": "address", "links": [{"name": "order_line", "parent": "false", "count": 0}]}]}})")
        << "module_people.zef/address"
        << QStringList{QStringLiteral("module_orders.zef/order_line")};
    // The link can also point to a type in the same file being reloaded.
    QTest::newRow("link to a type of the same file")
        << QByteArray(R"({"module": {"type": [{"name": "person"},
            {"name": "address", "links": [{"name": "person", "parent": "false", "count": 0}]}]}})")
        << "module_people.zef/address" << QStringList{QStringLiteral("module_people.zef/person")};
}

// Rewrites module_people.zef if needed, reloads only that file, then collects the holder's links.
// Each link must resolve to a node, and QVERIFY2 prints the name of a link that doesn't. Each
// target's path is built from its parent's name and its own, and indexOf of the target must give
// the same index as that path. So a resolved target is a node the tree itself shows, not a
// detached copy.
void TestTreeModel::reloadResolvesLinks() {
    QFETCH(QByteArray, content);
    QFETCH(QString, holder);
    QFETCH(QStringList, targets);
    if (!content.isEmpty())
        writeFile(definitionPath(QStringLiteral("module_people.zef")), content);
    m_model->reloadFile(at(QStringLiteral("module_people.zef")));
    ZefLinks links;
    m_model->node(at(holder))->links(links);
    QStringList found;
    for (const auto &link : qAsConst(links)) {
        const auto target = link->target();
        QVERIFY2(target, qPrintable(link->name()));
        found << target->parent()->name() + QLatin1Char('/') + target->name();
        QCOMPARE(m_model->indexOf(target.data()), at(found.last()));
    }
    QCOMPARE(found, targets);
}

// A link set in the type's links table is not counted until its file is saved. After the save the
// node's font is empty again, so saving clears the mark.
void TestTreeModel::savedLinksReported() {
    // A link added in the links table counts once its file is written.
    const QModelIndex address = at(QStringLiteral("module_people.zef/address"));
    const auto links = m_model->node(address)->linksModel();
    // Sets column 0 of the links table's last row to order, adding the link the rename below must
    // report.
    QVERIFY(links->setData(links->index(links->rowCount() - 1, 0), QStringLiteral("order")));
    m_model->markChanged(address);
    QStringList warnings;
    QVERIFY(m_model->saveFile(address.parent(), warnings));
    QVERIFY(!address.data(Qt::FontRole).isValid());

    // Renaming order now reports address as a third holder, after the two fixture holders. It also
    // marks address changed again.
    QVERIFY(m_model->setData(at(QStringLiteral("module_orders.zef/order")),
                             QStringLiteral("purchase"), Qt::EditRole));
    QCOMPARE(logLines(*m_log),
             (QStringList{QStringLiteral("2: Type order_line: link renamed to purchase"),
                          QStringLiteral("2: Type person: link renamed to purchase"),
                          QStringLiteral("2: Type address: link renamed to purchase")}));
    QCOMPARE(address.data().toString(), QStringLiteral("address (*)"));
}

// Dragging a changed type carries its plain name: the record holds "order" with row 0 and parent
// row 0, without " (*)". The model offers only the one mime type that dropMimeData reads.
void TestTreeModel::dragDataHasNoMarker() {
    const QModelIndex order = at(QStringLiteral("module_orders.zef/order"));
    m_model->markChanged(order);
    std::unique_ptr<QMimeData> data(m_model->mimeData({order}));
    QCOMPARE(m_model->mimeTypes(), QStringList{QStringLiteral("application/vnd.text.list")});
    QCOMPARE(data->data(QStringLiteral("application/vnd.text.list")),
             record(QStringLiteral("order"), 0, 0));
}

// tree holds the expected describe output after the drop. The moved type ends last in its target,
// with its tables under it. Moving to another module marks both modules changed; reordering within
// its own module marks only that module.
void TestTreeModel::dropMovesType_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("tree");
    QTest::newRow("to another module") << "module_orders.zef/order"
                                       << "module_people.zef"
                                       << "module_orders.zef (*)\n  order_line\nmodule_people.zef "
                                          "(*)\n  person\n  address\n  order\n"
                                          "    history\nchain_file_main.zeflcs\n  owner\n";
    QTest::newRow("to own module") << "module_people.zef/person"
                                   << "module_people.zef"
                                   << "module_orders.zef\n  order\n    history\n  "
                                      "order_line\nmodule_people.zef (*)\n  address\n"
                                      "  person\nchain_file_main.zeflcs\n  owner\n";
}

// A persistent index is held so it can be followed through the move. Row and column -1 drop onto
// the target node itself. One drop emits exactly one rowsMoved, one signalDropData and one
// signalSetIndex.
void TestTreeModel::dropMovesType() {
    QFETCH(QString, type);
    QFETCH(QString, target);
    QFETCH(QString, tree);

    const QPersistentModelIndex moved = at(type);
    std::unique_ptr<QMimeData> data(m_model->mimeData({moved}));
    QSignalSpy rowsMoved(m_model.get(), &QAbstractItemModel::rowsMoved);
    QSignalSpy setIndex(m_model.get(), &ZefTreeModel::signalSetIndex);
    QSignalSpy dropped(m_model.get(), &ZefTreeModel::signalDropData);

    QVERIFY(m_model->dropMimeData(data.get(), Qt::CopyAction, -1, -1, at(target)));
    QCOMPARE(describe(*m_model), tree);
    QCOMPARE(rowsMoved.count(), 1);
    QCOMPARE(dropped.count(), 1);
    QCOMPARE(setIndex.count(), 1);
    // Indexes held by views follow the moved row.
    QCOMPARE(setIndex.at(0).at(0).toModelIndex(), QModelIndex(moved));
    QCOMPARE(moved.parent(), at(target));
}

// order_line is already the last type of its module, so the drop leaves it in place. It still
// marks the module changed and still emits signalSetIndex with the same index, while order_line
// itself shows no marker.
void TestTreeModel::dropOntoOwnModuleEndsLast() {
    const QModelIndex last = at(QStringLiteral("module_orders.zef/order_line"));
    std::unique_ptr<QMimeData> data(m_model->mimeData({last}));
    QSignalSpy setIndex(m_model.get(), &ZefTreeModel::signalSetIndex);
    QVERIFY(m_model->dropMimeData(data.get(), Qt::CopyAction, -1, -1, last.parent()));
    QCOMPARE(last.data().toString(), QStringLiteral("order_line"));
    QCOMPARE(last.parent().data().toString(), QStringLiteral("module_orders.zef (*)"));
    QCOMPARE(setIndex.at(0).at(0).toModelIndex(), last);
}

// Each row spoils one part of an otherwise valid drop of order onto module_people.zef. The spoiled
// part is the target kind, the column, the format, the record bytes, the row or parent row
// pointing nowhere, or a name that does not match the row found.
void TestTreeModel::dropRefused_data() {
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("column");
    const QString mime = QStringLiteral("application/vnd.text.list");
    const QByteArray order = record(QStringLiteral("order"), 0, 0);
    QTest::newRow("top level") << order << mime << QString() << -1;
    QTest::newRow("onto a type") << order << mime << "module_people.zef/person" << -1;
    QTest::newRow("onto a chain file") << order << mime << "chain_file_main.zeflcs" << -1;
    QTest::newRow("column above 0") << order << mime << "module_people.zef" << 1;
    QTest::newRow("foreign format") << order << "text/plain"
                                    << "module_people.zef" << -1;
    QTest::newRow("no record") << QByteArray() << mime << "module_people.zef" << -1;
    QTest::newRow("truncated record")
        << order.left(order.size() - 2) << mime << "module_people.zef" << -1;
    // Parent row 0 is module_orders.zef, which has no row 7, and no top-level row 9 exists.
    QTest::newRow("row missing") << record(QStringLiteral("order"), 7, 0) << mime
                                 << "module_people.zef" << -1;
    QTest::newRow("module missing")
        << record(QStringLiteral("order"), 0, 9) << mime << "module_people.zef" << -1;
    // Row 0 of module 0 is order, so a record naming order_line at that place is refused as stale.
    QTest::newRow("stale name") << record(QStringLiteral("order_line"), 0, 0) << mime
                                << "module_people.zef" << -1;
    // Parent row 2 is the chain file; its chain owner cannot be dropped into a module.
    QTest::newRow("chain of a chain file")
        << record(QStringLiteral("owner"), 0, 2) << mime << "module_people.zef" << -1;
}

// Builds the payload by hand under the given format. A refused drop must return false, leave the
// describe output unchanged and emit no signalDropData.
void TestTreeModel::dropRefused() {
    QFETCH(QByteArray, payload);
    QFETCH(QString, format);
    QFETCH(QString, target);
    QFETCH(int, column);

    QMimeData data;
    data.setData(format, payload);
    const QString before = describe(*m_model);
    QSignalSpy dropped(m_model.get(), &ZefTreeModel::signalDropData);
    const QModelIndex parent = target.isEmpty() ? QModelIndex() : at(target);
    QVERIFY(!m_model->dropMimeData(&data, Qt::CopyAction, -1, column, parent));
    QCOMPARE(describe(*m_model), before);
    QCOMPARE(dropped.count(), 0);
}

// reason is a fragment the tool tip must contain. Text that cannot be parsed is reported as file,
// line and colon; readable JSON of the wrong shape is reported as file, colon and space.
void TestTreeModel::unreadableFileTakesNothing_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    QTest::newRow("module not JSON")
        << "module_bad.zef" << QByteArray("{\"module\": [") << "module_bad.zef:1:";
    QTest::newRow("module of another shape")
        << "module_bad.zef" << QByteArray("[1, 2]") << "module_bad.zef: ";
    QTest::newRow("chain file of another shape")
        << "chain_file_bad.zeflcs" << QByteArray("{\"possible_link_chains\": 5}")
        << "chain_file_bad.zeflcs: ";
}

// An unreadable file is shown in the tree with the error icon, a tool tip holding the reason, and
// its name without a marker. It takes neither new nodes nor dropped types. Every refusal leaves
// the tree unchanged, the file unmarked and its bytes on disk as written.
void TestTreeModel::unreadableFileTakesNothing() {
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    writeFile(definitionPath(file), content);
    m_model->load();
    const QModelIndex bad = at(file);
    QVERIFY(bad.isValid());
    // Clears the reload's lines, so exactly one line is expected from the refused insertion.
    m_log->clear();

    // Shown with the warning icon, the reason as its tool tip.
    QCOMPARE(bad.data(Qt::DecorationRole).value<QPixmap>().toImage(),
             QPixmap(QStringLiteral(":/img/error_1.png"))
                 .scaled(24, 24, Qt::IgnoreAspectRatio)
                 .toImage());
    QVERIFY2(bad.data(Qt::ToolTipRole).toString().contains(reason),
             qPrintable(bad.data(Qt::ToolTipRole).toString()));
    QCOMPARE(bad.data(Qt::DisplayRole).toString(), file);

    // Neither a new node nor a dropped type goes in.
    const QString before = describe(*m_model);
    QVERIFY(!m_model->insertRows(0, 1, bad));
    const QStringList log = logLines(*m_log);
    QCOMPARE(log.size(), 1);
    QVERIFY2(log.first().startsWith(QStringLiteral("1: Nothing can be added to ") + file),
             qPrintable(log.first()));
    std::unique_ptr<QMimeData> data(
        m_model->mimeData({at(QStringLiteral("module_people.zef/address"))}));
    // Both the check and the drop itself refuse, so a view is never offered a drop that would then
    // fail.
    QVERIFY(!m_model->canDropMimeData(data.get(), Qt::CopyAction, -1, -1, bad));
    QVERIFY(!m_model->dropMimeData(data.get(), Qt::CopyAction, -1, -1, bad));
    QCOMPARE(describe(*m_model), before);
    QCOMPARE(bad.data(Qt::FontRole), QVariant());
    QCOMPARE(readFile(definitionPath(file)), content);
}

// Generates a main that runs every private slot of TestTreeModel. The moc include is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestTreeModel)
#include "test_tree_model.moc"
