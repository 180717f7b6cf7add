// Tests of the metadata node tree, the catalogue readers and the meta item models.
#include "meta/meta_item_tree_model.h"
#include "meta/meta_node_kind.h"
#include "meta/meta_tree_item.h"
#include "meta/zef_custom_type_model.h"
#include "meta/zef_meta_model.h"
#include "meta/zef_meta_type_model.h"
#include "meta_test_trees.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QTreeView>

#include <boost/json/parse.hpp>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

namespace {

const std::string customCatalogue =
    "{" + record("Colors", "dictionary", "", "", "{" + record("red", "", "", "r") + "}") + ", " +
    record("Mode", "enum", "") + ", " + record("Count", "integer", "") + ", " +
    record("Flag", "bool", "") + "}";

// One top-level record, or one record nested below a struct when nested is set.
std::string sectionWith(const std::string &nodeRecord, bool nested) {
    if (!nested)
        return "{" + nodeRecord + "}";
    return "{" + record("holder", "struct", "", "", "{" + nodeRecord + "}") + "}";
}

const MetaTreeItem *readNode(const ZefBaseMetaModel &model, bool nested) {
    const MetaTreeItem *top = model.root()->child(0);
    return nested ? top->child(0) : top;
}

// A compact picture of a ZefMetaModel tree: name#marker=value:kind(children), for the walk tests.
QString dump(const MetaTreeItem *parent) {
    // Rows are joined with commas, so an item with no children gives an empty string; e.g. an
    // array named list with the string elements a and b prints as list#1(0#2=a:258,1#2=b:258).
    QStringList rows;
    for (int row = 0; row < parent->childCount(); ++row) {
        const MetaTreeItem *item = parent->child(row);
        QString text = item->data(0).toString();
        // Marker, value and kind are each appended only when set (marker and kind when nonzero,
        // value when non-empty), so plain rows print as a bare name.
        if (item->containerMarker() != 0)
            text += QLatin1Char('#') + QString::number(item->containerMarker());
        if (!item->data(1).toString().isEmpty())
            text += QLatin1Char('=') + item->data(1).toString();
        if (item->kind() != 0)
            text += QLatin1Char(':') + QString::number(item->kind());
        // Children are printed by recursion inside parentheses right after their parent's own
        // text.
        if (item->childCount() > 0)
            text += QLatin1Char('(') + dump(item) + QLatin1Char(')');
        rows.append(text);
    }
    return rows.join(QLatin1Char(','));
}

// Records the order of the notifications of a model, for the removal protocol.
struct SignalLog : QObject {
    // Event names in arrival order; tests compare the whole list, so any extra or reordered signal
    // shows up.
    QStringList events;
    explicit SignalLog(QAbstractItemModel &model) {
        connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this] { events << QStringLiteral("aboutToRemove"); });
        connect(&model, &QAbstractItemModel::rowsRemoved, this,
                [this] { events << QStringLiteral("removed"); });
        // Only the top-left index is recorded, with its display text, so a change to a parent row
        // logs as dataChanged:Colors.
        connect(&model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &index) {
            events << QStringLiteral("dataChanged:") + index.data().toString();
        });
    }
};

} // namespace

// Qt Test runs each private slot as a test function; a slot ending in _data fills a table whose
// rows the slot of the same name without the suffix reads with QFETCH, once per row.
class TestMetaModels : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void kindColoursKeepTextReadable_data();
    void kindColoursKeepTextReadable();
    void itemInsertChildren_data();
    void itemInsertChildren();
    void itemRemoveChildren_data();
    void itemRemoveChildren();
    void itemColumnsAndChildrenOutOfRange();
    void nodePath();

    void customTypeKind_data();
    void customTypeKind();
    void metaTypeKind_data();
    void metaTypeKind();
    void topLevelBuiltinNameResolvesThroughCustomTypes();
    void kindColor_data();
    void kindColor();
    void lookupsUseFirstMatch();
    void leafAndNonObjectFieldsHaveNoChildren();
    void sectionArrayElementsReadIntoSameParent();
    void unicodeNamesSurvive();

    void badRecordFailsConstruction_data();
    void badRecordFailsConstruction();
    void badRecordLeavesModelUnchanged();
    void metaTypeModelWithoutCustomTypes();

    void baseModelIndexAndCounts();
    void baseModelSetDataKeepsKind();
    void baseModelRefusesOutOfRangeRows_data();
    void baseModelRefusesOutOfRangeRows();
    void removalAnnouncesParentBeforeItEnds();
    void modelTesterWhileEditing();
    void viewsSurviveRemoval();

    void metaModelWalk_data();
    void metaModelWalk();
    void metaModelEmptyTreeKeepsCaptions();
    void metaModelFlags_data();
    void metaModelFlags();
    void metaModelSetDataKind_data();
    void metaModelSetDataKind();
    void metaModelRowColor();
    void metaModelTester_data();
    void metaModelTester();
};

void TestMetaModels::initTestCase() {
    // QSignalSpy keeps signal arguments as QVariant, so the QVector<int> roles argument of
    // dataChanged must be a registered metatype before the spies below can hold it and give it
    // back.
    qRegisterMetaType<QVector<int>>();
}

void TestMetaModels::itemInsertChildren_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("childCount");

    // The item starts with two children.
    QTest::newRow("at start") << 0 << 2 << true << 4;
    // Inserting at a position equal to childCount appends: 2 existing plus 1 new gives 3.
    QTest::newRow("at end") << 2 << 1 << true << 3;
    // Positions outside 0..childCount are refused and leave both children in place.
    QTest::newRow("negative position") << -1 << 1 << false << 2;
    QTest::newRow("past the end") << 3 << 1 << false << 2;
    QTest::newRow("zero count") << 1 << 0 << true << 2;
    // A negative count is accepted as a no-op, returning true with the two children kept.
    QTest::newRow("negative count") << 1 << -3 << true << 2;
}

void TestMetaModels::itemInsertChildren() {
    QFETCH(int, position);
    QFETCH(int, count);
    QFETCH(bool, result);
    QFETCH(int, childCount);

    // The parent has four columns; the first call adds two children of four columns, the call
    // under test adds children of three.
    MetaTreeItem item(QVector<QVariant>(4));
    QVERIFY(item.insertChildren(0, 2, 4));
    QCOMPARE(item.insertChildren(position, count, 3), result);
    QCOMPARE(item.childCount(), childCount);
    // Every child, old or new, must point back at this item, report its own row, and start with
    // kind 0.
    for (int row = 0; row < item.childCount(); ++row) {
        QCOMPARE(item.child(row)->parent(), &item);
        QCOMPARE(item.child(row)->childNumber(), row);
        QCOMPARE(item.child(row)->kind(), 0);
    }
}

void TestMetaModels::itemRemoveChildren_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("remaining");

    // The item starts with the children a, b, c.
    QTest::newRow("middle") << 1 << 1 << true << "a,c";
    QTest::newRow("all") << 0 << 3 << true << "";
    // Position 1 plus count 3 reaches past the third child, so the whole request is refused rather
    // than removing part of it.
    QTest::newRow("one too many") << 1 << 3 << false << "a,b,c";
    QTest::newRow("negative position") << -1 << 1 << false << "a,b,c";
    QTest::newRow("zero count") << 1 << 0 << true << "a,b,c";
    // Position plus count overflows int here; the expectation is a refusal with all three children
    // kept.
    QTest::newRow("huge count") << 1 << std::numeric_limits<int>::max() << false << "a,b,c";
}

void TestMetaModels::itemRemoveChildren() {
    QFETCH(int, position);
    QFETCH(int, count);
    QFETCH(bool, result);
    QFETCH(QString, remaining);

    // One column is enough, as dump only reads column 0 and the kind, which stays 0, so names
    // print bare.
    MetaTreeItem item(QVector<QVariant>(1));
    item.insertChildren(0, 3, 1);
    const QStringList names{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    for (int row = 0; row < 3; ++row)
        item.child(row)->setData(0, names.at(row));
    QCOMPARE(item.removeChildren(position, count), result);
    QCOMPARE(dump(&item), remaining);
}

void TestMetaModels::itemColumnsAndChildrenOutOfRange() {
    MetaTreeItem item(QVector<QVariant>(2));
    item.insertChildren(0, 1, 2);
    // With one child only row 0 exists, so both neighbours give nullptr.
    QCOMPARE(item.child(-1), nullptr);
    QCOMPARE(item.child(1), nullptr);
    // Columns are limited to the two given at construction; reads outside give an invalid QVariant
    // and writes return false.
    QVERIFY(!item.data(2).isValid());
    QVERIFY(!item.data(-1).isValid());
    QVERIFY(!item.setData(2, 1));
    QVERIFY(!item.setData(-1, 1));
    QVERIFY(item.setData(1, QStringLiteral("v")));
    QCOMPARE(item.data(1).toString(), QStringLiteral("v"));
    // An item without a parent reports row 0.
    QCOMPARE(item.childNumber(), 0);
}

void TestMetaModels::nodePath() {
    // Tree: a holds x at row 0 and the struct b at row 1, which holds c.
    const ZefCustomTypeModel model(treeFromJson(
        "{" +
        record("a", "struct", "", "",
               "{" + record("x", "", "") + ", " +
                   record("b", "struct", "", "", "{" + record("c", "string", "") + "}") + "}") +
        "}"));
    const MetaTreeItem *a = model.root()->child(0);
    // A top-level item's path is its name alone; each level below adds ".fields." and the child's
    // name, following where the child sits inside its parent's record.
    QCOMPARE(a->nodePath(), QStringLiteral("a"));
    QCOMPARE(a->child(1)->nodePath(), QStringLiteral("a.fields.b"));
    QCOMPARE(a->child(1)->child(0)->nodePath(), QStringLiteral("a.fields.b.fields.c"));
}

void TestMetaModels::customTypeKind_data() {
    QTest::addColumn<QString>("nodeType");
    QTest::addColumn<QString>("isArray");
    QTest::addColumn<bool>("nested");
    QTest::addColumn<int>("kind");

    // Columns are the type name, the is_array text, whether the record sits below a struct, and
    // the expected kind code.
    QTest::newRow("integer") << "integer"
                             << "false" << false << 257;
    QTest::newRow("uuid") << "uuid"
                          << "false" << false << 301;
    QTest::newRow("struct") << "struct"
                            << "false" << false << 310;
    QTest::newRow("string") << "string"
                            << "" << false << 258;
    QTest::newRow("dictionary") << "dictionary"
                                << "false" << false << 305;
    QTest::newRow("enum") << "enum"
                          << "false" << false << 309;
    QTest::newRow("enum array") << "enum"
                                << "true" << false << 306;
    // An empty type with an empty is_array gives 311, but the same type with is_array "false"
    // gives 0, so the is_array text takes part in the choice.
    QTest::newRow("untyped") << ""
                             << "" << false << 311;
    QTest::newRow("empty type, false") << ""
                                       << "false" << false << 0;
    // An is_array of exactly "true" gives 306 whatever the type.
    QTest::newRow("empty type, array") << ""
                                       << "true" << false << 306;
    QTest::newRow("bool has no kind") << "bool"
                                      << "false" << false << 0;
    QTest::newRow("double has no kind") << "double"
                                        << "false" << false << 0;
    QTest::newRow("datetime has no kind") << "datetime"
                                          << "false" << false << 0;
    QTest::newRow("array name is no array") << "array"
                                            << "false" << false << 0;
    // Type names match case-sensitively, so "Integer" gets no kind.
    QTest::newRow("case matters") << "Integer"
                                  << "false" << false << 0;
    // "True" does not count as the array flag, so the integer kind stays.
    QTest::newRow("only exact true") << "integer"
                                     << "True" << false << 257;
    // In the custom type model nesting does not change the kind.
    QTest::newRow("nested enum") << "enum"
                                 << "" << true << 309;
    QTest::newRow("nested untyped") << ""
                                    << "" << true << 311;
}

void TestMetaModels::customTypeKind() {
    QFETCH(QString, nodeType);
    QFETCH(QString, isArray);
    QFETCH(bool, nested);
    QFETCH(int, kind);

    const ZefCustomTypeModel model(treeFromJson(
        sectionWith(record("node", nodeType.toStdString(), isArray.toStdString(), "v"), nested)));
    const MetaTreeItem *node = readNode(model, nested);
    // Columns 0 to 3 must hold the name, type, value and is_array text exactly as read.
    QCOMPARE(node->kind(), kind);
    QCOMPARE(node->data(0).toString(), QStringLiteral("node"));
    QCOMPARE(node->data(1).toString(), nodeType);
    QCOMPARE(node->data(2).toString(), QStringLiteral("v"));
    QCOMPARE(node->data(3).toString(), isArray);
}

void TestMetaModels::metaTypeKind_data() {
    QTest::addColumn<QString>("nodeType");
    QTest::addColumn<QString>("isArray");
    QTest::addColumn<bool>("nested");
    QTest::addColumn<int>("kind");

    // Top-level built-in scalar names map straight to their kinds; other top-level names are
    // looked up in customCatalogue, and names not found there fall back to 258.
    QTest::newRow("top integer") << "integer"
                                 << "false" << false << 257;
    QTest::newRow("top string") << "string"
                                << "false" << false << 258;
    QTest::newRow("top bool") << "bool"
                              << "false" << false << 304;
    QTest::newRow("top double") << "double"
                                << "false" << false << 259;
    QTest::newRow("top uuid") << "uuid"
                              << "false" << false << 301;
    QTest::newRow("top datetime") << "datetime"
                                  << "false" << false << 300;
    QTest::newRow("top struct") << "struct"
                                << "false" << false << 310;
    // At top level "dictionary", "enum" and "array" are only names to look up, and the catalogue
    // has none of them, so they fall back.
    QTest::newRow("top dictionary is no custom type") << "dictionary"
                                                      << "false" << false << 258;
    QTest::newRow("top enum is no custom type") << "enum"
                                                << "false" << false << 258;
    QTest::newRow("top array name") << "array"
                                    << "false" << false << 258;
    QTest::newRow("top custom dictionary") << "Colors"
                                           << "false" << false << 305;
    QTest::newRow("top custom enum") << "Mode"
                                     << "false" << false << 309;
    QTest::newRow("top custom integer") << "Count"
                                        << "false" << false << 257;
    // A catalogue type that maps to no kind gives 0, not the fallback.
    QTest::newRow("top custom without kind") << "Flag"
                                             << "false" << false << 0;
    QTest::newRow("top unknown") << "Nothing"
                                 << "false" << false << 258;
    // Catalogue lookups are case-sensitive.
    QTest::newRow("top custom name, other case") << "colors"
                                                 << "false" << false << 258;
    QTest::newRow("top empty") << ""
                               << "" << false << 258;
    // An is_array of "true" overrides the custom type's kind.
    QTest::newRow("top array flag wins") << "Colors"
                                         << "true" << false << 306;
    // Nested records take dictionary, enum and array by their built-in meanings, while custom
    // names are still resolved through the catalogue.
    QTest::newRow("nested enum") << "enum"
                                 << "false" << true << 309;
    QTest::newRow("nested dictionary") << "dictionary"
                                       << "false" << true << 305;
    QTest::newRow("nested array name") << "array"
                                       << "false" << true << 306;
    QTest::newRow("nested bool") << "bool"
                                 << "false" << true << 304;
    QTest::newRow("nested custom dictionary") << "Colors"
                                              << "false" << true << 305;
    QTest::newRow("nested custom without kind") << "Flag"
                                                << "false" << true << 0;
    QTest::newRow("nested unknown") << "Nothing"
                                    << "false" << true << 258;
    QTest::newRow("nested array flag wins") << "enum"
                                            << "true" << true << 306;
    // Only lowercase "true" marks an array here too.
    QTest::newRow("nested only exact true") << "integer"
                                            << "TRUE" << true << 257;
}

void TestMetaModels::metaTypeKind() {
    QFETCH(QString, nodeType);
    QFETCH(QString, isArray);
    QFETCH(bool, nested);
    QFETCH(int, kind);

    // The catalogue is declared first, so it is destroyed after the metatype model built on it.
    ZefCustomTypeModel customTypes(treeFromJson(customCatalogue));
    const ZefMetaTypeModel model(
        &customTypes, treeFromJson(sectionWith(
                          record("node", nodeType.toStdString(), isArray.toStdString()), nested)));
    QCOMPARE(readNode(model, nested)->kind(), kind);
    // The model hands back the catalogue pointer it was given.
    QCOMPARE(model.customTypeModel(), &customTypes);
}

void TestMetaModels::topLevelBuiltinNameResolvesThroughCustomTypes() {
    // A custom type may take the name "dictionary"; top-level metatypes then follow it,
    // nested ones keep the built-in meaning.
    ZefCustomTypeModel customTypes(treeFromJson("{" + record("dictionary", "enum", "") + "}"));
    const ZefMetaTypeModel model(
        &customTypes, treeFromJson("{" + record("top", "dictionary", "") + ", " +
                                   record("holder", "struct", "", "",
                                          "{" + record("inner", "dictionary", "") + "}") +
                                   "}"));
    // Top-level "dictionary" resolves through the catalogue to the custom enum's kind 309; the
    // struct's inner field keeps the built-in dictionary kind 305.
    QCOMPARE(model.root()->child(0)->kind(), 309);
    QCOMPARE(model.root()->child(1)->child(0)->kind(), 305);
    // kindOfTypeName answers "dictionary" with the built-in kind even though the catalogue defines
    // that name, and returns String for a name neither knows.
    QCOMPARE(model.kindOfTypeName(QStringLiteral("dictionary")), MetaNodeKind::Dictionary);
    QCOMPARE(model.kindOfTypeName(QStringLiteral("Unknown")), MetaNodeKind::String);
}

void TestMetaModels::kindColor_data() {
    QTest::addColumn<QString>("nodeType");
    QTest::addColumn<QString>("isArray");
    QTest::addColumn<QColor>("color");

    // An invalid QColor means the model gives no BackgroundRole value at all for that node.
    QTest::newRow("integer") << "integer"
                             << "" << QColor();
    QTest::newRow("string") << "string"
                            << "" << QColor();
    QTest::newRow("double") << "double"
                            << "" << QColor();
    QTest::newRow("datetime") << "datetime"
                              << "" << QColor(Qt::darkCyan);
    QTest::newRow("uuid") << "uuid"
                          << "" << QColor(0, 0, 255, 127);
    QTest::newRow("bool") << "bool"
                          << "" << QColor(Qt::cyan);
    // These colours come through the catalogue: Colors resolves to its dictionary kind, Mode to
    // enum, and Flag to no kind and so no colour.
    QTest::newRow("dictionary") << "Colors"
                                << "" << QColor(Qt::green);
    QTest::newRow("array") << "integer"
                           << "true" << QColor(Qt::yellow);
    QTest::newRow("enum") << "Mode"
                          << "" << QColor(Qt::magenta);
    QTest::newRow("struct") << "struct"
                            << "" << QColor(Qt::darkGreen);
    QTest::newRow("no kind") << "Flag"
                             << "" << QColor();
}

void TestMetaModels::kindColor() {
    QFETCH(QString, nodeType);
    QFETCH(QString, isArray);
    QFETCH(QColor, color);

    ZefCustomTypeModel customTypes(treeFromJson(customCatalogue));
    const ZefMetaTypeModel model(
        &customTypes, treeFromJson(sectionWith(
                          record("node", nodeType.toStdString(), isArray.toStdString()), false)));
    // The background is read at column 2, so the kind colour must reach a column other than the
    // name.
    const QVariant background = model.index(0, 2).data(Qt::BackgroundRole);
    // Validity is compared first, so both a missing colour and an unexpected one fail.
    QCOMPARE(background.isValid(), color.isValid());
    if (color.isValid())
        QCOMPARE(background.value<QColor>(), color);
}

void TestMetaModels::lookupsUseFirstMatch() {
    // Duplicate keys of one JSON object collapse in the parser, so the twins come from an array.
    ZefCustomTypeModel model(treeFromJson("{}"));
    // Given a JSON array, read adds each element's records below the given parent in order, here
    // four rows.
    model.read(boost::json::parse("[{" + record("Twin", "enum", "", "first") + "}, {" +
                                  record("Twin", "integer", "", "second") + "}, {" +
                                  record("Mixed", "string", "", "plain") + "}, {" +
                                  record("Mixed", "dictionary", "", "dict") + "}]"),
               model.root());
    // Names are listed in row order with duplicates kept.
    QCOMPARE(model.customTypeNames(),
             (QStringList{QStringLiteral("Twin"), QStringLiteral("Twin"), QStringLiteral("Mixed"),
                          QStringLiteral("Mixed")}));
    // findByName stops at the first match, so Twin gives the value "first" and the enum's kind.
    QCOMPARE(model.findByName(QStringLiteral("Twin"))->data(2).toString(), QStringLiteral("first"));
    QCOMPARE(model.customTypeKind(QStringLiteral("Twin")), MetaNodeKind::Enum);
    QCOMPARE(model.findByName(QStringLiteral("Mixed"))->data(2).toString(),
             QStringLiteral("plain"));
    // findDictionaryOrEnum passes over the string-typed Mixed and returns the later dictionary
    // one.
    QCOMPARE(model.findDictionaryOrEnum(QStringLiteral("Mixed"))->data(2).toString(),
             QStringLiteral("dict"));
    // A miss gives the root item, not nullptr, and customTypeKind then falls back to String, so
    // callers must compare against root().
    QCOMPARE(model.findByName(QStringLiteral("None")), model.root());
    QCOMPARE(model.findDictionaryOrEnum(QStringLiteral("None")), model.root());
    QCOMPARE(model.customTypeKind(QStringLiteral("None")), MetaNodeKind::String);

    // indexOf builds an index for an item at the requested column; it equals the index reached by
    // row number.
    const QModelIndex second = model.indexOf(model.root()->child(1), 2);
    QCOMPARE(second, model.index(1, 2));
    // Neither nullptr nor the invisible root maps to a valid index.
    QVERIFY(!model.indexOf(nullptr).isValid());
    QVERIFY(!model.indexOf(model.root()).isValid());
}

void TestMetaModels::leafAndNonObjectFieldsHaveNoChildren() {
    // Fields given as an empty string or as a JSON array, not an object, produce no child rows.
    const ZefCustomTypeModel model(treeFromJson("{" + record("leaf", "string", "", "v", "\"\"") +
                                                ", " + record("list", "struct", "", "", "[\"x\"]") +
                                                "}"));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.rowCount(model.index(0, 0)), 0);
    QCOMPARE(model.rowCount(model.index(1, 0)), 0);
}

void TestMetaModels::sectionArrayElementsReadIntoSameParent() {
    ZefCustomTypeModel model(treeFromJson("{}"));
    // The non-object element 7 is skipped without error, while each object element adds its
    // records below the same parent.
    const boost::json::value section = boost::json::parse(
        "[{" + record("a", "integer", "") + "}, {" + record("b", "enum", "") + "}, 7]");
    model.read(section, model.root());
    QCOMPARE(dump(model.root()), QStringLiteral("a=integer:257,b=enum:309"));
}

void TestMetaModels::unicodeNamesSurvive() {
    const ZefCustomTypeModel model(treeFromJson(
        "{" + record("\xd0\xa6\xd0\xb2\xd0\xb5\xd1\x82", "string", "", "\xc3\xa9") + "}"));
    QCOMPARE(model.index(0, 0).data().toString(),
             QString::fromUtf8("\xd0\xa6\xd0\xb2\xd0\xb5\xd1\x82"));
    QCOMPARE(model.index(0, 2).data().toString(), QString::fromUtf8("\xc3\xa9"));
}

void TestMetaModels::badRecordFailsConstruction_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("error");

    // Each row holds a JSON section and the name of the exception type its construction must
    // throw.
    const auto row = [](const char *name, const std::string &section, const char *error) {
        QTest::newRow(name) << QString::fromStdString(section) << QString::fromLatin1(error);
    };
    // Each of node_type, is_array, value and fields is required; leaving any out fails with
    // std::out_of_range.
    row("no node_type", R"({"a": {"is_array": "", "value": "", "fields": ""}})", "out_of_range");
    row("no is_array", R"({"a": {"node_type": "", "value": "", "fields": ""}})", "out_of_range");
    row("no value", R"({"a": {"node_type": "", "is_array": "", "fields": ""}})", "out_of_range");
    row("no fields", R"({"a": {"node_type": "", "is_array": "", "value": ""}})", "out_of_range");
    // A record that is text instead of an object fails with std::invalid_argument.
    row("record is text", R"({"a": "x"})", "invalid_argument");
    // A bad record inside a struct, after a good top-level record, still fails the whole
    // construction.
    row("deep failure after good records",
        "{" + record("good", "integer", "") + ", " +
            record("holder", "struct", "", "", R"({"inner": {"node_type": "", "is_array": ""}})") +
            "}",
        "out_of_range");
}

void TestMetaModels::badRecordFailsConstruction() {
    QFETCH(QString, section);
    QFETCH(QString, error);

    QObject owner;
    // A valid catalogue, so the metatype model's failure can only come from the section.
    ZefCustomTypeModel customTypes(treeFromJson(customCatalogue));
    const auto tree = treeFromJson(section.toStdString());
    QString caught;
    try {
        // The owner is the QObject parent; if the constructor throws, the already built QObject
        // part is destroyed again and leaves the owner's child list. Without a throw, caught stays
        // empty and the comparison fails.
        new ZefCustomTypeModel(tree, &owner);
    } catch (const std::out_of_range &) {
        caught = QStringLiteral("out_of_range");
    } catch (const std::invalid_argument &) {
        caught = QStringLiteral("invalid_argument");
    }
    QCOMPARE(caught, error);
    try {
        // The metatype model reads the same record layout and must reject the same section, with
        // any std::exception.
        new ZefMetaTypeModel(&customTypes, tree, &owner);
        QFAIL("the metatype model accepted a bad record");
    } catch (const std::exception &) {
    }
    // A failed construction leaves no model behind with the owner.
    QVERIFY(owner.children().isEmpty());
}

void TestMetaModels::badRecordLeavesModelUnchanged() {
    ZefCustomTypeModel model(treeFromJson(customCatalogue));
    // The tester checks every signal the model sends during the failed read and the good one.
    QAbstractItemModelTester tester(&model);
    QSignalSpy inserting(&model, &QAbstractItemModel::rowsAboutToBeInserted);
    const QString before = dump(model.root());
    // The good record fine comes first, to show that nothing of the section is kept once a later
    // record fails.
    const boost::json::value section = boost::json::parse(
        "{" + record("fine", "integer", "") +
        R"(, "bad": {"node_type": "string", "is_array": "", "value": 5, "fields": ""}})");
    try {
        model.read(section, model.root());
        QFAIL("a number as value was accepted");
    } catch (const std::invalid_argument &error) {
        // A non-string value is rejected with std::invalid_argument carrying the text "not a
        // string".
        QCOMPARE(QString::fromLatin1(error.what()), QStringLiteral("not a string"));
    }
    // Tree unchanged and no insertion announced: reading must check the whole section before
    // touching the model.
    QCOMPARE(dump(model.root()), before);
    QCOMPARE(inserting.count(), 0);

    // A good section read into a nested parent is announced as one insertion.
    model.read(boost::json::parse("{" + record("green", "", "", "g") + "}"),
               model.root()->child(0));
    QCOMPARE(inserting.count(), 1);
    QCOMPARE(dump(model.root()->child(0)), QStringLiteral("red:311,green:311"));
}

void TestMetaModels::metaTypeModelWithoutCustomTypes() {
    // Held by unique_ptr so the catalogue can be destroyed while the metatype model lives on.
    auto customTypes = std::make_unique<ZefCustomTypeModel>(treeFromJson(customCatalogue));
    ZefMetaTypeModel model(customTypes.get(), treeFromJson("{" + record("a", "Colors", "") + "}"));
    // The custom name Colors resolves through the catalogue when the model is built.
    QCOMPARE(model.root()->child(0)->kind(), 305);
    customTypes.reset();
    // Once the catalogue is destroyed the model reports nullptr, not the old pointer, and custom
    // names then resolve to String.
    QCOMPARE(model.customTypeModel(), nullptr);
    QCOMPARE(model.kindOfTypeName(QStringLiteral("Colors")), MetaNodeKind::String);
    // Built with no catalogue at all, a custom name falls back to 258 at top level.
    const ZefMetaTypeModel orphan(nullptr, treeFromJson("{" + record("a", "Colors", "") + "}"));
    QCOMPARE(orphan.root()->child(0)->kind(), 258);
}

void TestMetaModels::baseModelIndexAndCounts() {
    ZefCustomTypeModel model(treeFromJson(customCatalogue));
    // Four columns with horizontal captions for the display role only; vertical headers and other
    // roles give nothing.
    QCOMPARE(model.columnCount(), 4);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Array"));
    QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
    QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::EditRole).isValid());

    const QModelIndex colors = model.index(0, 0);
    QCOMPARE(model.rowCount(colors), 1);
    // Children hang off column 0 only, as the item view contract wants.
    QVERIFY(!model.index(0, 0, colors.siblingAtColumn(1)).isValid());
    QCOMPARE(model.rowCount(colors.siblingAtColumn(2)), 0);
    // Column 4 and row 9 lie outside the four columns and four top-level rows.
    QVERIFY(!model.index(0, 4).isValid());
    QVERIFY(!model.index(9, 0).isValid());
    // The parent of a child index is the column-0 index of its parent row, whatever the child's
    // column.
    QCOMPARE(model.parent(model.index(0, 3, colors)), colors);
    QVERIFY(!model.parent(colors).isValid());

    // Valid indexes are selectable, editable and enabled; the invalid index has no flags.
    QCOMPARE(model.flags(colors), Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
    QCOMPARE(model.flags(QModelIndex()), Qt::NoItemFlags);
    QVERIFY(!model.data(QModelIndex()).isValid());
    // The tooltip role gives nothing, while the edit role returns the stored name.
    QVERIFY(!model.data(colors, Qt::ToolTipRole).isValid());
    QCOMPARE(model.data(colors, Qt::EditRole).toString(), QStringLiteral("Colors"));
}

void TestMetaModels::baseModelSetDataKeepsKind() {
    ZefCustomTypeModel model(treeFromJson(customCatalogue));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    const QModelIndex type = model.index(0, 1);
    // The role 258 is not a standard Qt role; the model still stores the text and passes the role
    // on in dataChanged.
    QVERIFY(model.setData(type, QStringLiteral("integer"), 258));
    QCOMPARE(type.data().toString(), QStringLiteral("integer"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), type);
    // The third argument of dataChanged is the roles vector, here holding just the role given to
    // setData.
    QCOMPARE(changed.at(0).at(2).value<QVector<int>>(), QVector<int>{258});
    // The colour follows the kind as read, not the edited type name.
    QCOMPARE(type.data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::green));
    // An invalid index, or one from another model, is refused without a signal, and headers stay
    // as they were.
    QVERIFY(!model.setData(QModelIndex(), QStringLiteral("x")));
    const ZefCustomTypeModel other(treeFromJson(customCatalogue));
    QVERIFY(!model.setData(other.index(0, 0), QStringLiteral("x")));
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    QCOMPARE(changed.count(), 1);
}

void TestMetaModels::baseModelRefusesOutOfRangeRows_data() {
    QTest::addColumn<bool>("insert");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("result");

    // Colors has one child.
    QTest::newRow("insert negative") << true << -1 << 1 << false;
    QTest::newRow("insert past end") << true << 2 << 1 << false;
    // A zero-row request returns true but changes nothing.
    QTest::newRow("insert none") << true << 0 << 0 << true;
    QTest::newRow("remove negative") << false << -1 << 1 << false;
    QTest::newRow("remove too many") << false << 0 << 2 << false;
    QTest::newRow("remove past end") << false << 1 << 1 << false;
    QTest::newRow("remove none") << false << 0 << 0 << true;
}

void TestMetaModels::baseModelRefusesOutOfRangeRows() {
    QFETCH(bool, insert);
    QFETCH(int, position);
    QFETCH(int, rows);
    QFETCH(bool, result);

    ZefCustomTypeModel model(treeFromJson(customCatalogue));
    QAbstractItemModelTester tester(&model);
    QSignalSpy inserting(&model, &QAbstractItemModel::rowsAboutToBeInserted);
    QSignalSpy removing(&model, &QAbstractItemModel::rowsAboutToBeRemoved);
    const QModelIndex colors = model.index(0, 0);
    QCOMPARE(insert ? model.insertRows(position, rows, colors)
                    : model.removeRows(position, rows, colors),
             result);
    // Whatever the result, Colors keeps its one child and no about-to signal is sent, so refused
    // and empty requests never open an insertion or removal.
    QCOMPARE(model.rowCount(colors), 1);
    QCOMPARE(inserting.count() + removing.count(), 0);
    // Rows live under column 0 only.
    QVERIFY(!model.insertRows(0, 1, colors.siblingAtColumn(1)));
}

void TestMetaModels::removalAnnouncesParentBeforeItEnds() {
    ZefCustomTypeModel model(treeFromJson(customCatalogue));
    SignalLog log(model);
    // Removing red below Colors sends dataChanged for the Colors row between rowsAboutToBeRemoved
    // and rowsRemoved, while the parent index is still valid.
    QVERIFY(model.removeRows(0, 1, model.index(0, 0)));
    QCOMPARE(log.events,
             (QStringList{QStringLiteral("aboutToRemove"), QStringLiteral("dataChanged:Colors"),
                          QStringLiteral("removed")}));
    log.events.clear();
    // The top level has no parent index to announce.
    QVERIFY(model.removeRows(0, 2));
    QCOMPARE(log.events, (QStringList{QStringLiteral("aboutToRemove"), QStringLiteral("removed")}));
    // Count and Flag remain, in that order.
    QCOMPARE(model.customTypeNames(),
             (QStringList{QStringLiteral("Count"), QStringLiteral("Flag")}));
}

void TestMetaModels::modelTesterWhileEditing() {
    ZefCustomTypeModel customTypes(treeFromJson(customCatalogue));
    // Here the top row is the holder struct with n below it.
    ZefMetaTypeModel metaTypes(&customTypes,
                               treeFromJson(sectionWith(record("n", "Colors", ""), true)));
    // Both models run the same steps through the base-class pointer, each under its own tester,
    // which checks every signal against the model's state.
    for (ZefBaseMetaModel *model : {static_cast<ZefBaseMetaModel *>(&customTypes),
                                    static_cast<ZefBaseMetaModel *>(&metaTypes)}) {
        QAbstractItemModelTester tester(model);
        // Persistent, so it follows the top row when a row is inserted above it later.
        const QPersistentModelIndex top = model->index(0, 0);
        // Appends two rows under the top row, then a child under the last of them, and names that
        // child.
        QVERIFY(model->insertRows(model->rowCount(top), 2, top));
        const QModelIndex added = model->index(model->rowCount(top) - 1, 0, top);
        QVERIFY(model->insertRows(0, 1, added));
        QVERIFY(model->setData(model->index(0, 0, added), QStringLiteral("deep")));
        // Inserting at top row 0 moves the original top row to row 1; the persistent index moves
        // with it.
        QVERIFY(model->insertRows(0, 1));
        // read appends a section at the root, so it must announce its rows like the editing calls.
        model->read(boost::json::parse("{" + record("more", "string", "") + "}"), model->root());
        // Removes the first child of the original top row, then the new empty top row, then
        // everything left.
        QVERIFY(model->removeRows(0, 1, top));
        QVERIFY(model->removeRows(0, 1));
        QVERIFY(model->removeRows(0, model->rowCount()));
        QCOMPARE(model->rowCount(), 0);
    }
}

void TestMetaModels::viewsSurviveRemoval() {
    // Tree: a holds the struct b, which holds c, and the string d.
    ZefCustomTypeModel model(treeFromJson(
        "{" +
        record("a", "struct", "", "",
               "{" + record("b", "struct", "", "", "{" + record("c", "string", "") + "}") + ", " +
                   record("d", "string", "") + "}") +
        "}"));
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    // Recursive filtering keeps parents whose descendants match, so the proxy maps the whole tree
    // and must follow removals at depth.
    proxy.setRecursiveFilteringEnabled(true);
    QTreeView direct;
    QTreeView filtered;
    direct.setModel(&model);
    filtered.setModel(&proxy);
    for (QTreeView *view : {&direct, &filtered}) {
        view->expandAll();
        view->show();
    }
    const QModelIndex a = model.index(0, 0);
    const QModelIndex c = model.index(0, 0, model.index(0, 0, a));
    // The current index is on c, below the row about to be removed, and an editor is open on a's
    // column 2, so both views hold state the removal must clear or move.
    direct.setCurrentIndex(c);
    filtered.setCurrentIndex(proxy.mapFromSource(c));
    direct.openPersistentEditor(a.siblingAtColumn(2));
    // Needs a window system; the views must be shown for the editor and expansion to take effect.
    QVERIFY(QTest::qWaitForWindowExposed(&direct));

    // Removing b takes c with it; d moves to row 0 under a.
    QVERIFY(model.removeRows(0, 1, a));
    QCoreApplication::processEvents();
    QCOMPARE(proxy.rowCount(proxy.mapFromSource(a)), 1);
    QCOMPARE(direct.model()->index(0, 0, a).data().toString(), QStringLiteral("d"));
    // After the removal the current index may be cleared or moved, but must not still show c.
    QVERIFY(!direct.currentIndex().isValid() ||
            direct.currentIndex().data().toString() != QLatin1String("c"));
    // Removing a empties the model, and the proxy must follow.
    QVERIFY(model.removeRows(0, 1));
    QCoreApplication::processEvents();
    QCOMPARE(proxy.rowCount(), 0);
}

void TestMetaModels::metaModelWalk_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("rows");

    // Each row gives JSON read into a property tree, a walk mode and the expected dump; every leaf
    // value is text and gets kind 258.
    QTest::newRow("scalars") << R"({"a": "1", "b": "x"})" << 0 << "a=1:258,b=x:258";
    QTest::newRow("nested object") << R"({"a": {"b": "2"}})" << 0 << "a(b=2:258)";
    // An array row gets marker 1 and each element marker 2, named by its position.
    QTest::newRow("array of scalars")
        << R"({"list": ["a", "b"]})" << 0 << "list#1(0#2=a:258,1#2=b:258)";
    QTest::newRow("top array") << R"(["a", "b"])" << 0 << "0#2=a:258,1#2=b:258";
    QTest::newRow("array of objects") << R"({"l": [{"x": "1"}]})" << 0 << "l#1(0#2(x=1:258))";
    // In mode 1 the members of each object in an array are lifted into the array row instead of
    // one element row per object.
    QTest::newRow("flattened array")
        << R"({"l": [{"x": "1"}, {"y": "2"}]})" << 1 << "l#1(x=1:258,y=2:258)";
    // In mode 1 a name member makes no row; its value renames the member that follows, whether
    // object or scalar.
    QTest::newRow("name names the next member")
        << R"({"l": [{"name": "first", "props": {"a": "1"}}, {"name": "second", "v": "2"}]})" << 1
        << "l#1(first(a=1:258),second=2:258)";
    QTest::newRow("name is an ordinary member in mode 0")
        << R"({"name": "n", "v": "2"})" << 0 << "name=n:258,v=2:258";
    // A name with no member after it stays an ordinary row.
    QTest::newRow("trailing name stays a row")
        << R"({"v": "2", "name": "n"})" << 1 << "v=2:258,name=n:258";
    // A name before an array renames the array; with one scalar element, that element's value
    // shows on the array row itself.
    QTest::newRow("name of an array member") << R"({"name": "n", "v": ["a"]})" << 1 << "n#1=a:258";
}

void TestMetaModels::metaModelWalk() {
    QFETCH(QString, json);
    QFETCH(int, mode);
    QFETCH(QString, rows);

    // The first argument gives the column captions, the last the walk mode.
    const ZefMetaModel model({QStringLiteral("Key"), QStringLiteral("Value")},
                             treeFromJson(json.toStdString()), mode);
    QCOMPARE(dump(model.root()), rows);
    QCOMPARE(model.mode(), mode);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Value"));
}

void TestMetaModels::metaModelEmptyTreeKeepsCaptions() {
    // An empty property tree gives no rows, keeps the captions, and leaves the root at kind 0.
    const ZefMetaModel model({QStringLiteral("Key"), QStringLiteral("Value")},
                             boost::property_tree::ptree(), ZefMetaModel::OrdinaryMode);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Value"));
    QCOMPARE(model.root()->kind(), 0);
}

void TestMetaModels::metaModelFlags_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("flags");

    // Flags are kept as plain ints so table rows can hold them.
    const int editable = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
    const int enabled = Qt::ItemIsEnabled;
    // The tree is section(label=v), top=w; the path is the row numbers.
    QTest::newRow("section label") << 0 << "0" << 0 << editable;
    QTest::newRow("section value") << 0 << "0" << 1 << enabled;
    QTest::newRow("nested label") << 0 << "0/0" << 0 << enabled;
    QTest::newRow("nested value") << 0 << "0/0" << 1 << editable;
    QTest::newRow("top leaf label") << 0 << "1" << 0 << editable;
    QTest::newRow("top leaf value") << 0 << "1" << 1 << editable;
    // Mode 1 makes the section's value and the nested label editable.
    QTest::newRow("flattened section value") << 1 << "0" << 1 << editable;
    QTest::newRow("flattened nested label") << 1 << "0/0" << 0 << editable;
    // An empty path leaves the invalid index, which has no flags.
    QTest::newRow("invalid index") << 0 << "" << 0 << 0;
}

void TestMetaModels::metaModelFlags() {
    QFETCH(int, mode);
    QFETCH(QString, path);
    QFETCH(int, column);
    QFETCH(int, flags);

    const ZefMetaModel model({QString(), QString()},
                             treeFromJson(R"({"section": {"label": "v"}, "top": "w"})"), mode);
    QModelIndex index;
    // Each path part is a row number below the previous index; SkipEmptyParts turns an empty path
    // into no steps.
    for (const QString &row : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        index = model.index(row.toInt(), 0, index);
    // siblingAtColumn of an invalid index stays invalid.
    QCOMPARE(int(model.flags(index.siblingAtColumn(column))), flags);
}

void TestMetaModels::metaModelSetDataKind_data() {
    QTest::addColumn<int>("role");
    QTest::addColumn<int>("kind");

    // The role given to setData becomes the node's kind when it is 257, 302, 303, 304, 307 or 313;
    // the edit role and the other roles tried leave 258.
    QTest::newRow("integer") << 257 << 257;
    QTest::newRow("prototypes") << 302 << 302;
    QTest::newRow("image") << 303 << 303;
    QTest::newRow("bool") << 304 << 304;
    QTest::newRow("platform type") << 307 << 307;
    QTest::newRow("states mode") << 313 << 313;
    QTest::newRow("edit role") << int(Qt::EditRole) << 258;
    QTest::newRow("string") << 258 << 258;
    QTest::newRow("double") << 259 << 258;
    QTest::newRow("dictionary") << 305 << 258;
}

void TestMetaModels::metaModelSetDataKind() {
    QFETCH(int, role);
    QFETCH(int, kind);

    ZefMetaModel model({QString(), QString()}, treeFromJson(R"({"section": {"label": "v"}})"),
                       ZefMetaModel::OrdinaryMode);
    QAbstractItemModelTester tester(&model);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The value column of label, below section.
    const QModelIndex value = model.index(0, 1, model.index(0, 0));
    QVERIFY(model.setData(value, QStringLiteral("new"), role));
    QCOMPARE(value.data(Qt::EditRole).toString(), QStringLiteral("new"));
    // item() maps the index to its tree item, whose kind follows the role.
    QCOMPARE(model.item(value)->kind(), kind);
    QCOMPARE(changed.count(), 1);
    // The role used is reported as the only entry in the roles of dataChanged.
    QCOMPARE(changed.at(0).at(2).value<QVector<int>>(), QVector<int>{role});
    // Column 2 is outside the two columns, so the write is refused.
    QVERIFY(!model.setData(value.siblingAtColumn(2), QStringLiteral("x"), role));
}

void TestMetaModels::metaModelRowColor() {
    ZefMetaModel model({QString(), QString()}, treeFromJson(R"({"section": {"label": "v"}})"),
                       ZefMetaModel::OrdinaryMode);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    const QModelIndex section = model.index(0, 0);
    // No background until one is set, though the row has a child.
    QVERIFY(!section.data(Qt::BackgroundRole).isValid());
    // setRowColor colours each column of the row.
    model.setRowColor(section, Qt::lightGray);
    QCOMPARE(section.data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::lightGray));
    QCOMPARE(section.siblingAtColumn(1).data(Qt::BackgroundRole).value<QColor>(),
             QColor(Qt::lightGray));
    // One dataChanged covers the whole row.
    QCOMPARE(changed.count(), 1);
    // Kinds do not colour settings rows; only the explicit row colour does.
    QVERIFY(!model.index(0, 1, section).data(Qt::BackgroundRole).isValid());
}

void TestMetaModels::metaModelTester_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("ordinary") << 0;
    QTest::newRow("flattened") << 1;
}

void TestMetaModels::metaModelTester() {
    QFETCH(int, mode);

    // The tree mixes an object, an array, a name member and a scalar so both modes walk every
    // branch before editing starts.
    ZefMetaModel model({QStringLiteral("Key"), QStringLiteral("Value")},
                       treeFromJson(R"({"a": {"b": "1", "c": ["x", "y"]}, "name": "n", "d": "2"})"),
                       mode);
    QAbstractItemModelTester tester(&model);
    // Persistent, so after two rows are inserted at the top it follows a to row 2.
    const QPersistentModelIndex a = model.index(0, 0);
    QVERIFY(model.insertRows(0, 2));
    // Row 2 is a after that insertion; a new row goes in below it at position 1.
    QVERIFY(model.insertRows(1, 1, model.index(2, 0)));
    // Role 304 sets the kind of the new top row along with its value.
    QVERIFY(model.setData(model.index(0, 1), QStringLiteral("v"), 304));
    model.setRowColor(model.index(1, 0), Qt::lightGray);
    QVERIFY(model.removeRows(0, 1, a));
    QVERIFY(model.removeRows(0, model.rowCount()));
}

// QTEST_MAIN supplies main(), creates the application object (with widget support when Qt Widgets
// is linked, which the view test needs) and runs the slots; the functions defined after it are
// still members of the class.
QTEST_MAIN(TestMetaModels)
void TestMetaModels::kindColoursKeepTextReadable_data() {
    // One row per kind expected to have a colour, named by its code.
    QTest::addColumn<int>("kind");
    for (MetaNodeKind kind :
         {MetaNodeKind::DateTime, MetaNodeKind::Uuid, MetaNodeKind::Bool, MetaNodeKind::Dictionary,
          MetaNodeKind::Array, MetaNodeKind::Enum, MetaNodeKind::Struct, MetaNodeKind::Untyped})
        QTest::addRow("%d", metaKindCode(kind)) << metaKindCode(kind);
}

// Every kind's row keeps its colour, and its text reads on it at the contrast that text of a
// user interface needs (4.5:1), over the view's white base.
void TestMetaModels::kindColoursKeepTextReadable() {
    QFETCH(int, kind);
    const QColor background = metaNodeKindColor(kind);
    // Each kind listed must map to a colour.
    QVERIFY(background.isValid());
    // Composites the colour over white by its alpha, linearises each sRGB channel and weights them
    // into relative luminance; e.g. a channel of 0 at alpha 0.5 is seen as 0.5, which linearises
    // to about 0.214.
    const auto luminance = [](const QColor &color) {
        const auto channel = [&color](double value) {
            const double seen = color.alphaF() * value + (1.0 - color.alphaF());
            return seen <= 0.03928 ? seen / 12.92 : std::pow((seen + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
               0.0722 * channel(color.blueF());
    };
    const double back = luminance(background);
    // readableTextColor chooses the text colour for the background; its alpha is composited the
    // same way.
    const double text = luminance(MetaItemTreeModel::readableTextColor(background));
    // Contrast is (lighter + 0.05) / (darker + 0.05): black text on white gives 1.05 / 0.05 = 21,
    // the highest possible, and the test needs at least 4.5.
    const double contrast = (qMax(back, text) + 0.05) / (qMin(back, text) + 0.05);
    // On failure the measured ratio is printed.
    QVERIFY2(contrast >= 4.5, qPrintable(QString::number(contrast)));
}

#include "test_meta_models.moc"
