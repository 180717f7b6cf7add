// Tests of the metatype catalogue file: its reader, the section writer and saving the file.
#include "meta/meta_catalogue.h"
#include "meta/meta_catalogue_limits.h"
#include "meta/meta_catalogue_reader.h"
#include "meta/zef_custom_type_model.h"
#include "meta/zef_meta_type_model.h"
#include "meta_test_files.h"
#include "meta_test_trees.h"
#include "tests/test_paths.h"

#include "framework/regular_file.h"
#include "tests/support/bad_file.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <boost/property_tree/json_parser.hpp>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

using boost::property_tree::ptree;

// name|type|value|array:kind(children) of every node below parent.
QString dump(const MetaTreeItem *parent) {
    QStringList rows;
    for (int row = 0; row < parent->childCount(); ++row) {
        const MetaTreeItem *item = parent->child(row);
        QString text = item->data(0).toString() + QLatin1Char('|') + item->data(1).toString() +
                       QLatin1Char('|') + item->data(2).toString() + QLatin1Char('|') +
                       item->data(3).toString() + QLatin1Char(':') + QString::number(item->kind());
        // Children are dumped recursively inside parentheses, so two dumps match only when the
        // whole subtree has the same shape, texts and kinds. For example, a parent "a" with one
        // child "b" reads as a's row followed by "(" and b's row and ")".
        if (item->childCount() > 0)
            text += QLatin1Char('(') + dump(item) + QLatin1Char(')');
        rows.append(text);
    }
    // Rows are joined with commas. An item without children gives an empty string, so an empty
    // model dumps as nothing.
    return rows.join(QLatin1Char(','));
}

// Puts both models of a catalogue into one string, custom types first, with " / " between them.
// This lets a test compare a whole catalogue before and after a reload or a failed save in a
// single QCOMPARE.
QString dump(const MetaCatalogue &catalogue) {
    return dump(catalogue.customTypes()->root()) + QLatin1String(" / ") +
           dump(catalogue.metaTypes()->root());
}

// A catalogue whose custom types nest levels deep along one chain of nodes named n1, n2, ...
QByteArray nestedCatalogue(int levels) {
    // The chain is built from the innermost node outward, starting with the empty JSON string that
    // a leaf carries as its fields. With levels 2, the first pass wraps "" as the fields of n2,
    // and the second wraps that object as the fields of n1. With levels 0 the section itself is
    // the empty string.
    std::string fields = "\"\"";
    for (int level = levels; level >= 1; --level)
        fields = "{" + record("n" + std::to_string(level), "struct", "", "", fields) + "}";
    return QByteArray::fromStdString("{\"custom_types\": " + fields + ", \"metatypes\": {}}");
}

// Follows only the first child at each step and counts the steps. The root of nestedCatalogue(3)
// gives 3: root to n1, n1 to n2, n2 to n3, and n3 has no children. An empty model gives 0.
int depthOf(const MetaTreeItem *item) {
    int depth = 0;
    for (; item->childCount() > 0; item = item->child(0))
        ++depth;
    return depth;
}

// Writes compact JSON with no indentation, ending in a newline. Comparing these texts checks
// member order as well as names and values.
std::string writtenJson(const ptree &tree) {
    std::ostringstream text;
    boost::property_tree::write_json(text, tree, false);
    return text.str();
}

// A chain a → b → c, where c is an integer leaf, plus a top-level sibling z. z is an array string
// with the value "v", so the records cover nesting, a leaf and a set flag.
const std::string threeLevels =
    "{" +
    record("a", "struct", "", "",
           "{" + record("b", "struct", "", "", "{" + record("c", "integer", "") + "}") + "}") +
    ", " + record("z", "string", "true", "v") + "}";

} // namespace

// Every test function works in its own temporary directory, which init replaces before each one.
class TestMetaCatalogue : public QObject {
    Q_OBJECT

private slots:
    void init();

    void collectNestsChildrenUnderFields();
    void collectOneItem();
    void collectKeepsRowOrder();
    void collectWritesCheckBoxFlagsAsText();
    void collectRefusesNames_data();
    void collectRefusesNames();
    void nameRefusal_data();
    void nameRefusal();

    void roundTrip_data();
    void roundTrip();
    void saveKeepsOtherMembersInPlace();
    void missingFileIsCreatedBySave();
    void unreadableFileIsNeverOverwritten_data();
    void unreadableFileIsNeverOverwritten();
    void badFilesAreNeverOverwritten_data();
    void badFilesAreNeverOverwritten();
    void failedSaveKeepsFileAndModels();
    void brokenRecordNamesSectionAndPath_data();
    void brokenRecordNamesSectionAndPath();

    void readerDepthLimit_data();
    void readerDepthLimit();
    void hugeNestingIsRefusedWithoutCrash();
    void writerKeepsToTheReadersDepth();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

// QTest calls init before every test function. Replacing the unique_ptr removes the previous
// directory, so no test finds a metatypes.txt left by another.
void TestMetaCatalogue::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("metatypes.txt"));
}

// collect with no item writes the whole model into the tree, one record per node, with children
// under "fields".
void TestMetaCatalogue::collectNestsChildrenUnderFields() {
    const ZefCustomTypeModel model(treeFromJson(threeLevels));
    ptree written;
    model.collect(written);
    const ptree expected = treeFromJson(
        R"({"a": {"node_type": "struct", "is_array": "", "value": "", "fields": {
              "b": {"node_type": "struct", "is_array": "", "value": "", "fields": {
                "c": {"node_type": "integer", "is_array": "", "value": "", "fields": ""}}}}},
            "z": {"node_type": "string", "is_array": "true", "value": "v", "fields": ""}})");
    // Both sides go through writtenJson, so this also checks that members appear in the same order
    // as in the expected text.
    QCOMPARE(writtenJson(written), writtenJson(expected));
    // Every record holds its members in this order, a leaf's "fields" as the empty string.
    QCOMPARE(writtenJson(written.get_child("z")),
             std::string(R"({"node_type":"string","is_array":"true","value":"v","fields":""})") +
                 "\n");
}

// Passing an item writes only that item and its subtree under the item's own name. Here that is b
// with c, and neither its parent a nor the sibling z appears.
void TestMetaCatalogue::collectOneItem() {
    const ZefCustomTypeModel model(treeFromJson(threeLevels));
    ptree written;
    model.collect(written, model.root()->child(0)->child(0));
    QCOMPARE(writtenJson(written),
             writtenJson(treeFromJson(
                 R"({"b": {"node_type": "struct", "is_array": "", "value": "", "fields": {
                       "c": {"node_type": "integer", "is_array": "", "value": "", "fields": ""}}}})")));
}

// The records are deliberately out of alphabetical order, so any sorting by the writer or the
// reader would show up.
void TestMetaCatalogue::collectKeepsRowOrder() {
    ZefCustomTypeModel model(treeFromJson("{" + record("z", "string", "") + ", " +
                                          record("a", "integer", "") + ", " +
                                          record("m", "uuid", "") + "}"));
    // The tester watches the model's signals during the insert and the rename below.
    QAbstractItemModelTester tester(&model);
    // A row added at the front and one moved to the end keep their places through a save.
    QVERIFY(model.insertRows(0, 1));
    QVERIFY(model.setData(model.index(0, 0), QStringLiteral("first")));
    ptree written;
    model.collect(written);
    // The tree that was just written is read back into a second model.
    const ZefCustomTypeModel reread(written);
    // The two dumps must agree except for the inserted row's kind, which reads 0 in the edited
    // model and 311 once the record is read back. The row order first, z, a, m has to survive the
    // save unchanged.
    QCOMPARE(
        dump(reread.root()),
        dump(model.root()).replace(QLatin1String("first|||:0"), QLatin1String("first|||:311")));
    // customTypeNames is expected in row order, not sorted.
    QCOMPARE(reread.customTypeNames(), (QStringList{QStringLiteral("first"), QStringLiteral("z"),
                                                    QStringLiteral("a"), QStringLiteral("m")}));
}

// Column 3 holds the array flag. A bool set through setData must reach the file as the text
// "true".
void TestMetaCatalogue::collectWritesCheckBoxFlagsAsText() {
    ZefCustomTypeModel model(treeFromJson("{" + record("a", "enum", "false") + "}"));
    QVERIFY(model.setData(model.index(0, 3), true));
    ptree written;
    model.collect(written);
    QCOMPARE(written.get<std::string>("a.is_array"), std::string("true"));
    // Reading the written tree back yields kind 306 for the flagged enum row.
    QCOMPARE(ZefCustomTypeModel(written).root()->child(0)->kind(), 306);
}

// A parentRow of -1 adds the node at the top level, and 0 adds it below a. The expected path joins
// levels with ".fields.", as records nest in the file.
void TestMetaCatalogue::collectRefusesNames_data() {
    QTest::addColumn<int>("parentRow");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty at the top")
        << -1 << QString() << QStringLiteral("node \"\": a node needs a name");
    QTest::newRow("empty below a")
        << 0 << QString() << QStringLiteral("node \"a.fields.\": a node needs a name");
    QTest::newRow("dot below a") << 0 << QStringLiteral("x.y")
                                 << QStringLiteral(
                                        "node \"a.fields.x.y\": a node name cannot hold \".\"");
    QTest::newRow("twin at the top")
        << -1 << QStringLiteral("z")
        << QStringLiteral("node \"z\": two nodes at this level have this name");
    QTest::newRow("twin below a")
        << 0 << QStringLiteral("b")
        << QStringLiteral("node \"a.fields.b\": two nodes at this level have this name");
}

// appendNode and setData both accept the bad name. Only collect refuses it, by throwing
// std::runtime_error whose text is the whole message, path included. If nothing is thrown, the
// QFAIL ends the test.
void TestMetaCatalogue::collectRefusesNames() {
    QFETCH(int, parentRow);
    QFETCH(QString, name);
    QFETCH(QString, message);

    ZefCustomTypeModel model(treeFromJson(threeLevels));
    QString refusal;
    // An invalid index stands for the top level.
    const QModelIndex parent = parentRow < 0 ? QModelIndex() : model.index(parentRow, 0);
    const QModelIndex node = model.appendNode(parent, &refusal);
    QVERIFY(node.isValid());
    QVERIFY(model.setData(node, name));
    ptree written;
    try {
        model.collect(written);
        QFAIL("the writer took a name it cannot keep");
    } catch (const std::runtime_error &error) {
        QCOMPARE(QString::fromUtf8(error.what()), message);
    }
}

// A null refusal means the name is accepted. "z" is accepted for b because z lies at the top
// level, not beside b. A node may also keep its own name.
void TestMetaCatalogue::nameRefusal_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("own name") << QStringLiteral("b") << QString();
    QTest::newRow("new name") << QStringLiteral("d") << QString();
    QTest::newRow("name of a node elsewhere") << QStringLiteral("z") << QString();
    QTest::newRow("empty") << QString() << QStringLiteral("a node needs a name");
    QTest::newRow("dot") << QStringLiteral(".") << QStringLiteral("a node name cannot hold \".\"");
    QTest::newRow("sibling") << QStringLiteral("e")
                             << QStringLiteral("\"e\" already names a node at this level");
}

// The index is b, the first child of a. Its siblings are b itself and e, so only "e" counts as a
// twin.
void TestMetaCatalogue::nameRefusal() {
    QFETCH(QString, name);
    QFETCH(QString, refusal);

    ZefCustomTypeModel model(
        treeFromJson("{" +
                     record("a", "struct", "", "",
                            "{" + record("b", "", "") + ", " + record("e", "", "") + "}") +
                     ", " + record("z", "", "") + "}"));
    QCOMPARE(model.nameRefusal(model.index(0, 0, model.index(0, 0)), name), refusal);
}

// mustKeep is text that must appear verbatim in the saved bytes. For the Cyrillic fixture, this
// requires the writer to emit the characters as UTF-8 rather than escaping them.
void TestMetaCatalogue::roundTrip_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("mustKeep");

    QTest::newRow("demo catalogue")
        << sourcePath(QStringLiteral("demo/zef/demo/metatypes.txt")) << QStringLiteral("amber");
    QTest::newRow("Cyrillic text")
        << sourcePath(QStringLiteral("tests/meta/fixtures/cyrillic_metatypes.txt"))
        << QStringLiteral("Красный «тёмный»");
}

// The source is copied into the temporary directory so saving never touches the file in the source
// tree.
void TestMetaCatalogue::roundTrip() {
    QFETCH(QString, source);
    QFETCH(QString, mustKeep);

    QVERIFY(QFile::copy(source, m_path));
    QString failure;
    const auto loaded = MetaCatalogue::open(m_path, &failure);
    QVERIFY2(loaded, qPrintable(failure));
    QVERIFY(loaded->readProblem().isNull());
    QVERIFY(loaded->customTypes()->rowCount() > 0);
    QString error;
    QVERIFY2(loaded->save(&error), qPrintable(error));
    // The bytes of the first save are the reference for every later save.
    const QByteArray first = fileBytes(m_path);
    QVERIFY(first.contains(mustKeep.toUtf8()));

    const auto reloaded = MetaCatalogue::open(m_path, &failure);
    QVERIFY2(reloaded, qPrintable(failure));
    // A reload of what was saved must give the same models.
    QCOMPARE(dump(*reloaded), dump(*loaded));
    // Saving from the reloaded catalogue and saving again from the original must both reproduce
    // the first bytes exactly. Saving is expected to be stable.
    QVERIFY2(reloaded->save(&error), qPrintable(error));
    QCOMPARE(fileBytes(m_path), first);
    QVERIFY2(loaded->save(&error), qPrintable(error));
    QCOMPARE(fileBytes(m_path), first);
}

// The file carries members the catalogue does not know, placed before, between and after its two
// sections.
void TestMetaCatalogue::saveKeepsOtherMembersInPlace() {
    QVERIFY(
        writeBytes(m_path, R"({"version": "7", "custom_types": {}, "notes": {"list": ["x", "y"]},
                                   "metatypes": {}, "tail": "end"})"));
    QString failure;
    const auto catalogue = MetaCatalogue::open(m_path, &failure);
    QVERIFY2(catalogue, qPrintable(failure));
    QString refusal;
    // An invalid parent appends at the top level of the metatypes model. Naming the node makes the
    // save write something new.
    QVERIFY(catalogue->metaTypes()->setData(catalogue->metaTypes()->appendNode({}, &refusal),
                                            QStringLiteral("added")));
    QString error;
    QVERIFY2(catalogue->save(&error), qPrintable(error));

    ReadProblem problem;
    const ptree saved = MetaCatalogueReader::read(m_path, problem);
    QVERIFY2(problem.isNull(), qPrintable(problem.toString()));
    QStringList keys;
    // Iterating a ptree visits members in document order, so the key list checks each member's
    // position, not just its presence.
    for (const auto &member : saved)
        keys << QString::fromStdString(member.first);
    QCOMPARE(keys, (QStringList{QStringLiteral("version"), QStringLiteral("custom_types"),
                                QStringLiteral("notes"), QStringLiteral("metatypes"),
                                QStringLiteral("tail")}));
    QCOMPARE(saved.get<std::string>("version"), std::string("7"));
    QCOMPARE(writtenJson(saved.get_child("notes")), std::string("{\"list\":[\"x\",\"y\"]}\n"));
    // A freshly added node is written with an empty "fields" string.
    QCOMPARE(saved.get<std::string>("metatypes.added.fields"), std::string());
}

// Opening a path where no file exists still yields a catalogue with empty models and no read
// problem.
void TestMetaCatalogue::missingFileIsCreatedBySave() {
    QString failure;
    const auto catalogue = MetaCatalogue::open(m_path, &failure);
    QVERIFY(catalogue);
    QVERIFY(catalogue->readProblem().isNull());
    QCOMPARE(catalogue->customTypes()->rowCount(), 0);
    QCOMPARE(catalogue->metaTypes()->rowCount(), 0);
    QString error;
    QVERIFY2(catalogue->save(&error), qPrintable(error));
    // When the file had neither section, both are written as empty strings with metatypes first.
    // The output is indented by four spaces and ends with a newline.
    QCOMPARE(fileBytes(m_path),
             QByteArray("{\n    \"metatypes\": \"\",\n    \"custom_types\": \"\"\n}\n"));
    const auto reopened = MetaCatalogue::open(m_path, &failure);
    QVERIFY(reopened && reopened->readProblem().isNull());
}

// Each problem is a fragment expected in the message. Most carry line:column, and the "cut short"
// and "trailing text" rows check only the position.
void TestMetaCatalogue::unreadableFileIsNeverOverwritten_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("problem");

    QTest::newRow("syntax error") << QByteArray("{\n  \"custom_types\": {,}\n}")
                                  << QStringLiteral(":2:20: syntax error");
    QTest::newRow("cut short") << QByteArray("{\"custom_types\": {") << QStringLiteral(":1:19: ");
    QTest::newRow("not an object")
        << QByteArray("[]") << QStringLiteral(":1:1: is not a JSON object");
    QTest::newRow("trailing text") << QByteArray("{} x") << QStringLiteral(":1:4: ");
    // One node level beyond the model's limit is expected to trip the reader's JSON depth check,
    // so the message names maxCatalogueJsonDepth.
    QTest::newRow("nested too deep")
        << nestedCatalogue(maxMetaNodeLevels + 1)
        << QStringLiteral(": nested deeper than %1 levels").arg(maxCatalogueJsonDepth);
}

// An unreadable file still opens, with empty models and a readProblem that starts with the full
// path. Save must refuse, its error must equal unreadableNotice and start with the bare file name,
// and the file's bytes must stay as written.
void TestMetaCatalogue::unreadableFileIsNeverOverwritten() {
    QFETCH(QByteArray, content);
    QFETCH(QString, problem);

    QVERIFY(writeBytes(m_path, content));
    QString failure;
    const auto catalogue = MetaCatalogue::open(m_path, &failure);
    QVERIFY(catalogue);
    QVERIFY2(catalogue->readProblem().toString().startsWith(m_path),
             qPrintable(catalogue->readProblem().toString()));
    QVERIFY2(catalogue->readProblem().toString().contains(problem),
             qPrintable(catalogue->readProblem().toString()));
    QCOMPARE(catalogue->customTypes()->rowCount(), 0);
    QString error;
    QVERIFY(!catalogue->save(&error));
    QVERIFY2(error.startsWith(QStringLiteral("metatypes.txt:")) && error.contains(problem),
             qPrintable(error));
    QCOMPARE(error, catalogue->unreadableNotice());
    QCOMPARE(fileBytes(m_path), content);
}

// One data row for each kind of bad file that bad_file::all lists.
void TestMetaCatalogue::badFilesAreNeverOverwritten_data() {
    QTest::addColumn<BadFile>("kind");
    for (const BadFile kind : bad_file::all())
        QTest::newRow(bad_file::name(kind)) << kind;
}

// Something is there, so it is no missing catalogue that a save may create.
void TestMetaCatalogue::badFilesAreNeverOverwritten() {
    QFETCH(BadFile, kind);
    // A bad file is planted at the catalogue path, sized against the catalogue's read limit.
    QVERIFY(bad_file::plant(m_path, kind, velmoric::read_limit::catalogue));
    const QString path = m_path;
    // The lambda copies the path and a shared pointer rather than referring to this frame's locals
    // by reference.
    auto problem = std::make_shared<ReadProblem>();
    // A false result from finishes means the read did not return, which fails the test with "the
    // reader blocked".
    QVERIFY2(bad_file::finishes([path, problem] { MetaCatalogueReader::read(path, *problem); }),
             "the reader blocked");
    QVERIFY(!problem->isNull());

    QString failure;
    const auto catalogue = MetaCatalogue::open(m_path, &failure);
    QVERIFY(catalogue);
    // For these files the problem is the path followed by ": ", with no line and column as a
    // syntax error would give.
    QVERIFY2(catalogue->readProblem().toString().startsWith(m_path + QStringLiteral(": ")),
             qPrintable(catalogue->readProblem().toString()));
    QString error;
    QVERIFY(!catalogue->save(&error));
    QCOMPARE(error, catalogue->unreadableNotice());
    QVERIFY(bad_file::untouched(m_path, kind, velmoric::read_limit::catalogue));
}

// The demo catalogue gets an unnamed top-level custom type, which the writer refuses.
void TestMetaCatalogue::failedSaveKeepsFileAndModels() {
    QVERIFY(QFile::copy(sourcePath(QStringLiteral("demo/zef/demo/metatypes.txt")), m_path));
    const QByteArray before = fileBytes(m_path);
    QString failure;
    const auto catalogue = MetaCatalogue::open(m_path, &failure);
    QVERIFY(catalogue);
    QString refusal;
    catalogue->customTypes()->appendNode({}, &refusal);
    // The dump is taken after the bad node is added, so a failed save must leave even that node in
    // place.
    const QString models = dump(*catalogue);
    QString error;
    QVERIFY(!catalogue->save(&error));
    QCOMPARE(error, QStringLiteral("node \"\": a node needs a name"));
    // The refused save leaves both the file bytes and the models exactly as they were.
    QCOMPARE(fileBytes(m_path), before);
    QCOMPARE(dump(*catalogue), models);

    // A catalogue whose folder is gone cannot be written; the save says so and keeps the models.
    const QString gone = m_dir->filePath(QStringLiteral("gone/metatypes.txt"));
    // A path in a folder that does not exist opens like a missing file. Saving it fails with a
    // non-empty error and creates nothing.
    const auto orphan = MetaCatalogue::open(gone, &failure);
    QVERIFY(orphan);
    QVERIFY(!orphan->save(&error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(gone));
}

// holder.fields.inner lacks both "value" and "fields", and the message names "value" first. The
// metatypes record t lacks only "fields".
void TestMetaCatalogue::brokenRecordNamesSectionAndPath_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("failure");

    const std::string broken =
        "{" + record("good", "integer", "") + ", " +
        record("holder", "struct", "", "", R"({"inner": {"node_type": "", "is_array": ""}})") + "}";
    QTest::newRow("custom types")
        << QByteArray::fromStdString("{\"custom_types\": " + broken + ", \"metatypes\": {}}")
        << QStringLiteral("The record \"holder.fields.inner\" of the section \"custom_types\" "
                          "cannot be read: no member \"value\"");
    QTest::newRow("metatypes")
        << QByteArray(R"({"metatypes": {"t": {"node_type": "", "is_array": "", "value": ""}}})")
        << QStringLiteral("The record \"t\" of the section \"metatypes\" cannot be read: no member "
                          "\"fields\"");
}

void TestMetaCatalogue::brokenRecordNamesSectionAndPath() {
    QFETCH(QByteArray, content);
    QFETCH(QString, failure);

    QVERIFY(writeBytes(m_path, content));
    QString reason;
    // Unlike a file that does not parse, a parsed file with a broken record makes open return
    // null, with the reason filled in.
    QVERIFY(!MetaCatalogue::open(m_path, &reason));
    QVERIFY2(reason.startsWith(failure), qPrintable(reason));
}

// 16 levels, the limit and one below it must read. One level above the limit must not.
void TestMetaCatalogue::readerDepthLimit_data() {
    QTest::addColumn<int>("levels");
    QTest::addColumn<bool>("readable");

    QTest::newRow("the former limit and one more") << 16 << true;
    QTest::newRow("one level below the limit") << maxMetaNodeLevels - 1 << true;
    QTest::newRow("at the limit") << maxMetaNodeLevels << true;
    QTest::newRow("one level above the limit") << maxMetaNodeLevels + 1 << false;
}

// open always returns a catalogue here. Past the limit, readProblem is set and the custom types
// model is left empty, so its depth is 0.
void TestMetaCatalogue::readerDepthLimit() {
    QFETCH(int, levels);
    QFETCH(bool, readable);

    QVERIFY(writeBytes(m_path, nestedCatalogue(levels)));
    QString failure;
    const auto catalogue = MetaCatalogue::open(m_path, &failure);
    QVERIFY2(catalogue, qPrintable(failure));
    QCOMPARE(catalogue->readProblem().isNull(), readable);
    QCOMPARE(depthOf(catalogue->customTypes()->root()), readable ? levels : 0);
}

void TestMetaCatalogue::hugeNestingIsRefusedWithoutCrash() {
    const QByteArray arrays = QByteArray(100000, '[') + QByteArray(100000, ']');
    ReadProblem problem;
    const ptree tree = MetaCatalogueReader::parse(arrays, problem);
    QVERIFY(tree.empty());
    QCOMPARE(problem.line, 1);
    QCOMPARE(problem.column, static_cast<int>(maxCatalogueJsonDepth) + 1);
    QVERIFY(problem.message.contains(QLatin1String("nested deeper")));

    // The same nesting inside a section is refused too, leaving an empty tree and a problem.
    const QByteArray section = "{\"custom_types\": " + arrays + "}";
    QVERIFY(MetaCatalogueReader::parse(section, problem).empty());
    QVERIFY(!problem.isNull());
}

// The catalogue opens on a missing file, so it starts empty and can be saved.
void TestMetaCatalogue::writerKeepsToTheReadersDepth() {
    QString failure;
    const auto catalogue = MetaCatalogue::open(m_path, &failure);
    QVERIFY(catalogue);
    ZefCustomTypeModel *model = catalogue->customTypes();
    QAbstractItemModelTester tester(model);
    QModelIndex parent;
    QString refusal;
    // Each pass appends under the node the previous pass created, building one chain exactly
    // maxMetaNodeLevels deep.
    for (int level = 1; level <= maxMetaNodeLevels; ++level) {
        parent = model->appendNode(parent, &refusal);
        QVERIFY2(parent.isValid(), qPrintable(refusal));
        QVERIFY(model->setData(parent, QStringLiteral("n%1").arg(level)));
    }
    // appendNode refuses one more level. It returns an invalid index and writes the reason into
    // refusal.
    QVERIFY(!model->appendNode(parent, &refusal).isValid());
    QCOMPARE(refusal,
             QStringLiteral("a node cannot lie deeper than %1 levels").arg(maxMetaNodeLevels));
    QString error;
    QVERIFY2(catalogue->save(&error), qPrintable(error));
    const auto reread = MetaCatalogue::open(m_path, &failure);
    QVERIFY2(reread && reread->readProblem().isNull(), qPrintable(failure));
    QCOMPARE(depthOf(reread->customTypes()->root()), maxMetaNodeLevels);

    // Rows inserted past the refusal are refused again when saving, and the file stays readable.
    const QByteArray saved = fileBytes(m_path);
    // insertRows does not apply appendNode's depth check, so a row past the limit can still be
    // created.
    QVERIFY(model->insertRows(0, 1, parent));
    QVERIFY(model->setData(model->index(0, 0, parent), QStringLiteral("deeper")));
    // The save refuses that row with the same message at the end of its error, and the file keeps
    // the bytes of the last good save.
    QVERIFY(!catalogue->save(&error));
    QVERIFY2(error.endsWith(
                 QStringLiteral("a node cannot lie deeper than %1 levels").arg(maxMetaNodeLevels)),
             qPrintable(error));
    QCOMPARE(fileBytes(m_path), saved);
}

QTEST_GUILESS_MAIN(TestMetaCatalogue)
#include "test_meta_catalogue.moc"
