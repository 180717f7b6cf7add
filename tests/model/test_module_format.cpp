// Module and chain file formats: the reader's leniency and conversions, the writer and its exact
// layout.
#include "model_test_support.h"

#include "model/chain_file_reader.h"
#include "model/json_file_reader.h"
#include "model/module_reader.h"
#include "model/pretty_printer.h"
#include "model/zef_chain.h"
#include "model/zef_chain_file.h"
#include "model/zef_column.h"
#include "model/zef_files.h"
#include "model/zef_link.h"
#include "model/zef_meta_data_new.h"
#include "model/zef_table.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <climits>
#include <cstring>

using namespace ModelTestSupport;

// The slots fall into three groups: reading module files leniently, writing them in the printer's
// exact layout, and chain files together with the JSON reader's duplicate-key reports.
class TestModuleFormat : public QObject {
    Q_OBJECT

private slots:
    void conversions_data();
    void conversions();
    void typeWithOnlyName();
    void skippedElements();
    void prototypes();
    void emptyMeta_data();
    void emptyMeta();
    void byteOrderMark();
    void documentShape_data();
    void documentShape();

    void layout_data();
    void layout();
    void numbersReadBackExactly_data();
    void numbersReadBackExactly();
    void stringEscaping_data();
    void stringEscaping();
    void typeObjectLayout();
    void optionalKeysWritten();
    void tableKeepsDescription();
    void linkParentAdjustment_data();
    void linkParentAdjustment();
    void unresolvedLinkWrittenByName();
    void removedTargetDropsLink();

    void chainReading();
    void chainsOfOneName_data();
    void chainsOfOneName();
    void duplicateKeys_data();
    void duplicateKeys();
    void duplicateKeysOfEachDocument();
    void oneReaderReadsEachFileWhole();
    void chainWritingSortsNames();
};

// Each row reads one key of a type object and checks the property it lands in.
void TestModuleFormat::conversions_data() {
    // property is a ZefType property index, and expected is compared as text. The rows show the
    // rules: numeric strings take their leading digits after white space and a sign, out-of-range
    // strings keep the default -1, JSON integers keep their low 32 bits, and doubles are cut
    // toward zero unless they fall outside int.
    QTest::addColumn<QByteArray>("member");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("expected");

    const int elements = ZefType::MaxCountElements;
    // "12abc" gives 12: digits are taken up to the first non-digit.
    QTest::newRow("int from leading digits")
        << QByteArray("\"max_count_elements\":\"12abc\"") << elements << QVariant(12);
    QTest::newRow("int from negative string")
        << QByteArray("\"max_count_elements\":\"-3\"") << elements << QVariant(-3);
    QTest::newRow("int after white space and plus")
        << QByteArray("\"max_count_elements\":\"  +7\"") << elements << QVariant(7);
    // Strings at INT_MAX and INT_MIN are read exactly.
    QTest::newRow("int string at upper limit")
        << QByteArray("\"max_count_elements\":\"2147483647\"") << elements << QVariant(INT_MAX);
    QTest::newRow("int string at lower limit")
        << QByteArray("\"max_count_elements\":\"-2147483648\"") << elements << QVariant(INT_MIN);
    // One past INT_MAX as a string keeps the default -1 instead of wrapping, unlike the JSON
    // number 2147483648 further down.
    QTest::newRow("int string above range keeps default")
        << QByteArray("\"max_count_elements\":\"2147483648\"") << elements << QVariant(-1);
    QTest::newRow("int string far above range keeps default")
        << QByteArray("\"max_count_elements\":\"99999999999999999999\"") << elements
        << QVariant(-1);
    QTest::newRow("int string without digits keeps default")
        << QByteArray("\"max_count_elements\":\"abc\"") << elements << QVariant(-1);
    QTest::newRow("int empty string keeps default")
        << QByteArray("\"max_count_elements\":\"\"") << elements << QVariant(-1);
    // 4294967301 is 2^32 + 5, so its low 32 bits give 5.
    QTest::newRow("int 64-bit cut to low 32 bits")
        << QByteArray("\"max_count_elements\":4294967301") << elements << QVariant(5);
    // 2147483648 is 2^31, and its low 32 bits read as a signed int give INT_MIN.
    QTest::newRow("int 2^31 wraps")
        << QByteArray("\"max_count_elements\":2147483648") << elements << QVariant(INT_MIN);
    // 18446744073709551615 is 2^64 - 1 with every bit set, so the low 32 bits give -1, which
    // equals the default.
    QTest::newRow("int unsigned 64-bit cut")
        << QByteArray("\"max_count_elements\":18446744073709551615") << elements << QVariant(-1);
    // 7.9 gives 7 and -7.9 gives -7: the cut is toward zero, not down.
    QTest::newRow("int from double truncates")
        << QByteArray("\"max_count_elements\":7.9") << elements << QVariant(7);
    QTest::newRow("int from negative double truncates")
        << QByteArray("\"max_count_elements\":-7.9") << elements << QVariant(-7);
    // 1e20 is outside int, so the default -1 stays and nothing wraps.
    QTest::newRow("int from double out of range keeps default")
        << QByteArray("\"max_count_elements\":1e20") << elements << QVariant(-1);
    QTest::newRow("int from bool keeps default")
        << QByteArray("\"max_count_elements\":true") << elements << QVariant(-1);
    // A null value keeps the default just as a missing key does.
    QTest::newRow("int from null keeps default") << QByteArray("\"max_count_children\":null")
                                                 << int(ZefType::MaxCountChildren) << QVariant(-1);
    // sort_priority is absent here, and its default is INT_MAX.
    QTest::newRow("sort priority default")
        << QByteArray("\"description\":\"d\"") << int(ZefType::SortPriority) << QVariant(INT_MAX);

    const int state = ZefType::State;
    // In these rows only the lower-case string "false" reads as false: "False" with a capital and
    // even the empty string read as true.
    QTest::newRow("bool from string False")
        << QByteArray("\"state\":\"False\"") << state << QVariant(true);
    QTest::newRow("bool from string false")
        << QByteArray("\"state\":\"false\"") << state << QVariant(false);
    QTest::newRow("bool from empty string")
        << QByteArray("\"state\":\"\"") << state << QVariant(true);
    // Numbers read as bools by their value against zero: 0 gives false, while 0.5 and 3 give true.
    QTest::newRow("bool from zero") << QByteArray("\"state\":0") << state << QVariant(false);
    QTest::newRow("bool from non-zero double")
        << QByteArray("\"state\":0.5") << state << QVariant(true);
    // An array keeps the default false; it is not judged by what it holds.
    QTest::newRow("bool from array keeps default")
        << QByteArray("\"slave\":[true]") << int(ZefType::Slave) << QVariant(false);
    QTest::newRow("bool replicable")
        << QByteArray("\"replicable\":true") << int(ZefType::Replicable) << QVariant(true);
    QTest::newRow("bool disabled from number")
        << QByteArray("\"disabled\":3") << int(ZefType::Disabled) << QVariant(true);

    const int description = ZefType::Description;
    QTest::newRow("string") << QByteArray("\"description\":\"caf\\u00e9\"") << description
                            << QVariant(QStringLiteral("caf\u00e9"));
    // A bool becomes the text "true" in a string property, but the number 5 and an object keep the
    // empty default.
    QTest::newRow("string from bool")
        << QByteArray("\"description\":true") << description << QVariant(QStringLiteral("true"));
    QTest::newRow("string from number keeps default")
        << QByteArray("\"description\":5") << description << QVariant(QString());
    QTest::newRow("string from object keeps default")
        << QByteArray("\"platform_type\":{}") << int(ZefType::PlatformType) << QVariant(QString());
    QTest::newRow("states mode") << QByteArray("\"states_mode\":\"m\"") << int(ZefType::StatesMode)
                                 << QVariant(QStringLiteral("m"));
    QTest::newRow("picture") << QByteArray("\"picture\":\"p.png\"") << int(ZefType::Picture)
                             << QVariant(QStringLiteral("p.png"));
}

// Reads a type whose object has the name "t" and the row's member. It checks that the loaded list
// has every property, that the row's property matches expected, and that the current properties
// equal the loaded ones, so loading leaves nothing marked changed.
void TestModuleFormat::conversions() {
    QFETCH(QByteArray, member);
    QFETCH(int, property);
    QFETCH(QVariant, expected);

    const auto type = typeFromJson("{\"name\":\"t\"," + member + "}");
    QVERIFY(type);
    QList<QVariant> loaded;
    QList<QVariant> current;
    type->loadedProperties(loaded);
    type->properties(current);
    // loadedProperties fills one entry per property, PropertyCount in all.
    QCOMPARE(loaded.size(), int(ZefType::PropertyCount));
    // Comparing toString() lets QVariant(12) match an int property and QVariant(true) match a bool
    // property, whatever the stored variant type.
    QCOMPARE(loaded.at(property).toString(), expected.toString());
    QCOMPARE(current, loaded);
}

// A type given only a name gets every default property, an empty meta object, and no columns,
// links or additional tables.
void TestModuleFormat::typeWithOnlyName() {
    const auto type = typeFromJson("{\"name\":\"t\"}");
    QVERIFY(type);
    QCOMPARE(type->name(), QStringLiteral("t"));
    QList<QVariant> values;
    type->properties(values);
    QList<QVariant> defaults;
    // The expected defaults come from a default-constructed Properties, appended in the same order
    // properties() uses.
    ZefType::Properties().appendTo(defaults);
    QCOMPARE(values, defaults);
    // meta is an empty JSON object, not null, even though the document has no "meta" key.
    QVERIFY(type->metaData()->value().is_object());
    QVERIFY(type->metaData()->value().get_object().empty());
    ZefColumns columns;
    ZefLinks links;
    type->columns(columns);
    type->links(links);
    QVERIFY(columns.isEmpty());
    QVERIFY(links.isEmpty());
    QCOMPARE(type->childCount(), 0);
}

// Bad entries are dropped one by one and the rest of the module is still read: types whose name is
// a number or missing, entries that are not objects, fields and links without a name, and an empty
// additional table.
void TestModuleFormat::skippedElements() {
    const auto module = moduleFromJson(R"({"module":{"type":[
        {"name":5}, "text", {"description":"no name"},
        {"name":"t","fields":[{"name":true,"length":"8"},{"description":"x"},3,{"name":"b"}],
         "links":[{"name":"u","parent":"true","count":"2"},{"parent":"false"}],
         "additional_tables":[{"name":"x","description":"d","continuous":1,"fields":[{"name":"c"}]},{}]}
    ]}})");
    QCOMPARE(module->childCount(), 1);
    const auto type = module->child(0);
    ZefColumns columns;
    type->columns(columns);
    QCOMPARE(columns.size(), 2);
    // A bool name is kept as the text "true", as bools become text in conversions(), while a type
    // named with the number 5 was dropped.
    QCOMPARE(columns.at(0)->m_name, QStringLiteral("true"));
    QCOMPARE(columns.at(0)->m_length, 8);
    QCOMPARE(columns.at(1)->m_name, QStringLiteral("b"));
    ZefLinks links;
    type->links(links);
    QCOMPARE(links.size(), 1);
    QCOMPARE(links.at(0)->name(), QStringLiteral("u"));
    QCOMPARE(links.at(0)->parentValue(), QStringLiteral("true"));
    QCOMPARE(links.at(0)->count(), 2);
    // Link "u" stays unresolved, since no type "u" exists and resolveLinks is not called in this
    // test.
    QVERIFY(links.at(0)->isUnresolved());
    QCOMPARE(type->childCount(), 1);
    const auto table = type->child(0);
    QList<QVariant> tableProperties;
    table->properties(tableProperties);
    // A table's properties are its description and continuous, and the number 1 reads as true.
    QCOMPARE(tableProperties, (QList<QVariant>{QStringLiteral("d"), true}));
    // columns() replaces the list's contents: it held the type's two columns and must now hold
    // only the table's one.
    table->columns(columns);
    QCOMPARE(columns.size(), 1);
}

// Prototype entries that are not strings are dropped, and the rest are kept as text ending in ";"
// after each name. They are written back as an array.
void TestModuleFormat::prototypes() {
    const auto type = typeFromJson(R"({"name":"t","prototypes":["A",5,"b"]})");
    QCOMPARE(type->currentProperties().prototypes, QStringLiteral("A;b;"));
    QStringList warnings;
    const auto written = ModelTestSupport::writtenJson(type, warnings).as_object().at("prototypes");
    QCOMPARE(QString::fromStdString(boost::json::serialize(written)),
             QStringLiteral("[\"A\",\"b\"]"));

    // setProperty lower-cases prototypes, although reading kept "A" as it was written.
    type->setProperty(ZefType::Prototypes, QStringLiteral("A;B;"));
    QCOMPARE(type->currentProperties().prototypes, QStringLiteral("a;b;"));
    // Prototypes written as a ";" string instead of an array are not read at all.
    QCOMPARE(typeFromJson(R"({"name":"t","prototypes":"A;b;"})")->currentProperties().prototypes,
             QString());
}

// Both an empty string and null as "meta" must be written as an empty object.
void TestModuleFormat::emptyMeta_data() {
    QTest::addColumn<QByteArray>("meta");
    QTest::newRow("empty string") << QByteArray("\"\"");
    QTest::newRow("null") << QByteArray("null");
}

void TestModuleFormat::emptyMeta() {
    QFETCH(QByteArray, meta);
    const auto type = typeFromJson("{\"name\":\"t\",\"meta\":" + meta + "}");
    QStringList warnings;
    const QByteArray written = PrettyPrinter::print(ModelTestSupport::writtenJson(type, warnings));
    // An empty object is printed as its braces with a blank line between them, the closing brace
    // indented like the key.
    QVERIFY2(written.contains("\t\"meta\" : {\n\n\t}"), written.constData());
}

void TestModuleFormat::byteOrderMark() {
    const QByteArray document = R"({"module":{"type":[{"name":"t","description":"d"}]}})";
    const auto plain = moduleFromJson(document);
    // The UTF-8 byte order mark (EF BB BF) before the document is skipped, and the module must
    // read the same as without it.
    const auto marked = moduleFromJson("\xEF\xBB\xBF" + document);
    QCOMPARE(describe(marked), describe(plain));
    QCOMPARE(marked->childCount(), 1);
}

// The JSON parses in every row, so each refusal comes from ModuleReader: it needs an object with a
// "module" object that holds a "type" array.
void TestModuleFormat::documentShape_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("module shape") << QByteArray(R"({"module":{"type":[]}})") << true;
    QTest::newRow("array document") << QByteArray("[]") << false;
    QTest::newRow("no module") << QByteArray(R"({"modules":{"type":[]}})") << false;
    QTest::newRow("module not object") << QByteArray(R"({"module":[]})") << false;
    QTest::newRow("type not array") << QByteArray(R"({"module":{"type":{}}})") << false;
}

void TestModuleFormat::documentShape() {
    QFETCH(QByteArray, document);
    QFETCH(bool, accepted);
    JsonFileReader reader;
    ReadProblem problem;
    const auto &value = reader.parse(document, problem);
    // The parse itself must succeed even for the refused shapes.
    QVERIFY(problem.isNull());
    auto module = QSharedPointer<ZefModule>::create(QStringLiteral("module_a.zef"));
    QCOMPARE(ModuleReader().read(value, module), accepted);
}

// Expected printer output: object members are indented by a tab and array elements by four spaces
// per level, with these stacking when nested. Keys and values are separated by " : ", empty
// containers print as open, blank line, close, and the output ends with a newline.
void TestModuleFormat::layout_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("empty object") << QByteArray("{}") << QByteArray("{\n\n}\n");
    QTest::newRow("empty array") << QByteArray("[]") << QByteArray("[\n\n]\n");
    // The largest unsigned 64-bit value is printed as is, not as a negative number.
    QTest::newRow("scalars")
        << QByteArray(R"({"s":"x","i":-5,"u":18446744073709551615,"t":true,"f":false,"n":null})")
        << QByteArray("{\n\t\"s\" : \"x\",\n\t\"i\" : -5,\n\t\"u\" : 18446744073709551615,\n"
                      "\t\"t\" : true,\n\t\"f\" : false,\n\t\"n\" : null\n}\n");
    QTest::newRow("objects in arrays in objects")
        << QByteArray(R"({"a":[{"b":{},"c":[]},1]})")
        << QByteArray("{\n\t\"a\" : [\n\t    {\n\t    \t\"b\" : {\n\n\t    \t},\n\t    \t\"c\" : "
                      "[\n\n\t    \t]\n"
                      "\t    },\n\t    1\n\t]\n}\n");
    QTest::newRow("arrays in arrays")
        << QByteArray("[[1],[]]") << QByteArray("[\n    [\n        1\n    ],\n    [\n\n    ]\n]\n");
    QTest::newRow("escapes") << QByteArray(R"(["q\"b\\s\/n\nt\tc\u0001\u00e9"])")
                             << QByteArray("[\n    \"q\\\"b\\\\s/n\\nt\\tc\\u0001\xC3\xA9\"\n]\n");
    // Doubles use six significant digits when that reads back the same value: 1.0 prints as 1,
    // 1e20 as 1e+20, and 2.5e-7 as 2.5e-07 with two exponent digits.
    QTest::newRow("six digits")
        << QByteArray("[0.1, 1.5, 1.0, 100.0, 0.0001, 1e-05, 1e20, 2.5e-7]")
        << QByteArray("[\n    0.1,\n    1.5,\n    1,\n    100,\n    0.0001,\n    1e-05,\n"
                      "    1e+20,\n    2.5e-07\n]\n");
    // When six digits would change the value, more are printed: 1234567 at six digits would read
    // back as 1234570.
    QTest::newRow("more digits where six lose")
        << QByteArray("[1234567.0, 123456.7, 0.30000000000000004]")
        << QByteArray("[\n    1234567,\n    123456.7,\n    0.30000000000000004\n]\n");
    // The infinities are printed as 1e999 and -1e999, which read back as infinities, and negative
    // zero keeps its sign as -0.0.
    QTest::newRow("infinities and negative zero")
        << QByteArray("[1e999, -1e999, -0.0]")
        << QByteArray("[\n    1e999,\n    -1e999,\n    -0.0\n]\n");
}

// Checks three things: the printed bytes, that printing the printed text again gives the same
// bytes, and that Boost.JSON's own parser accepts the output.
void TestModuleFormat::layout() {
    QFETCH(QByteArray, json);
    QFETCH(QByteArray, expected);
    JsonFileReader reader;
    ReadProblem problem;
    const QByteArray written = PrettyPrinter::print(reader.parse(json, problem));
    QVERIFY2(problem.isNull(), qPrintable(problem.toString()));
    QCOMPARE(written, expected);
    // What the printer writes parses again and is written the same.
    QCOMPARE(PrettyPrinter::print(reader.parse(written, problem)), expected);
    // Boost.JSON must accept the printer's output too, including 1e999 and -0.0.
    boost::json::error_code error;
    boost::json::parse(boost::json::string_view(written.constData(), written.size()), error);
    QVERIFY2(!error, error.message().c_str());
}

void TestModuleFormat::numbersReadBackExactly_data() {
    QTest::addColumn<QByteArray>("text");
    // Boost.JSON 1.81 alone reads each of these one unit in the last place off.
    QTest::newRow("smallest normal") << QByteArray("2.2250738585072011e-308");
    QTest::newRow("large") << QByteArray("-2.6935540017039981e+265");
    QTest::newRow("mid") << QByteArray("5.7324262666541849e+162");
    QTest::newRow("plain") << QByteArray("0.1");
    // 4.9406564584124654e-324 is the smallest positive denormal double, and 1e-400 is below it, so
    // it must read as zero.
    QTest::newRow("denormal") << QByteArray("4.9406564584124654e-324");
    QTest::newRow("underflow to zero") << QByteArray("1e-400");
}

// Compares bit patterns against std::strtod with memcmp, so a last-place difference or a lost sign
// of zero fails. It then prints and re-reads the value to check that the printer's digits lead
// back to the same bits.
void TestModuleFormat::numbersReadBackExactly() {
    QFETCH(QByteArray, text);
    JsonFileReader reader;
    ReadProblem problem;
    const double read = reader.parse("[" + text + "]", problem).as_array().at(0).as_double();
    const double exact = std::strtod(text.constData(), nullptr);
    QCOMPARE(std::memcmp(&read, &exact, sizeof read), 0);
    const QByteArray written = PrettyPrinter::print(reader.parse("[" + text + "]", problem));
    // to_number<double> is used because the printer may write a whole value without a decimal
    // point, which reads back as an integer.
    const double again = reader.parse(written, problem).as_array().at(0).to_number<double>();
    QCOMPARE(std::memcmp(&again, &exact, sizeof again), 0);
}

// Strings are scanned several bytes at a time; an escape or a non-ASCII
// character anywhere in or after such a block must still be written as
// Boost.JSON's serializer writes it, from node texts and from JSON values alike.
void TestModuleFormat::stringEscaping_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("short") << QStringLiteral("abc");
    QTest::newRow("long plain") << QStringLiteral("Generated type number 12345, plain");
    QTest::newRow("quote first") << QStringLiteral("\"abcdefghijk");
    QTest::newRow("quote last of a block") << QStringLiteral("abcdefg\"hijklmnop");
    QTest::newRow("backslash after a block") << QStringLiteral("abcdefgh\\ijk");
    QTest::newRow("control inside a block") << QStringLiteral("ab\u0001cdefgh\u001fij\u007f");
    QTest::newRow("named escapes") << QStringLiteral("line\nnext\ttab\rret\bback\fform");
    // The NUL is put in as QChar(0), so it is part of the string, with text after it.
    QTest::newRow("nul") << QString(QString(QChar(0)) + QStringLiteral("after nul"));
    QTest::newRow("non-ASCII after a block") << QStringLiteral("abcdefghij\u00e9\"k");
    QTest::newRow("non-ASCII first") << QStringLiteral("\u65e5\u672c abcdefgh");
    QTest::newRow("surrogate pair") << QStringLiteral("abcdefgh\U0001F600");
    QTest::newRow("quote ends four") << QStringLiteral("abc\"");
    QTest::newRow("backslash ends seven") << QStringLiteral("abcdef\\");
    QTest::newRow("control ends ten") << QStringLiteral("abcdefghi\u001f");
    QTest::newRow("quote ninth of fifteen") << QStringLiteral("abcdefgh\"ijklmn");
    // Characters just next to the escaped ranges: space, "!", "#", "[", "]", "~", DEL (0x7f) and
    // é. Boost.JSON escapes none of them, so the printer must not either.
    QTest::newRow("nothing escaped around the limits") << QStringLiteral(" !#[]~\u007f\u00e9 ~!");
    QTest::newRow("escapes ending byte blocks")
        << QStringLiteral("abcdefghijklmno\"pqrstuvwxyz0123\\tail");
    QTest::newRow("two and three bytes after blocks")
        << QStringLiteral("abcdefghijklmnopqr\u0436\u20ac\"xyz");
    QTest::newRow("Cyrillic with a quote")
        << QStringLiteral("\u041e\u043f\u0438\u0441\u0430\u043d\u0438\u0435 \"\u043f\u043e\u043b\u044f\" 1");
    // U+007F, U+0080, U+07FF, U+0800 and U+FFFF are the last and first code points of the one-,
    // two- and three-byte UTF-8 forms.
    QTest::newRow("each UTF-8 length at its limits")
        << QStringLiteral("\u007f\u0080\u07ff\u0800\uffff abcdefgh");
    // Both the printer and Boost.JSON get whatever bytes toUtf8 makes of a lone surrogate, so the
    // rows compare the two on those same bytes.
    QTest::newRow("lone high surrogate")
        << QString(QChar(0xd800) + QStringLiteral("abcdefghij"));
    QTest::newRow("lone low surrogate after blocks")
        << QString(QStringLiteral("abcdefghijklmnopq") + QChar(0xdc00));
}

void TestModuleFormat::stringEscaping() {
    QFETCH(QString, text);
    // The same UTF-8 bytes feed Boost.JSON's serializer, which gives the expected text, and the
    // printer.
    const QByteArray utf8 = text.toUtf8();
    const boost::json::value value = boost::json::string(utf8.constData(), utf8.size());
    const QByteArray expected = QByteArray::fromStdString(boost::json::serialize(value));
    // The printer adds a newline after the whole document, which serialize does not.
    QCOMPARE(PrettyPrinter::print(value), expected + '\n');

    const auto type = typeFromJson(R"({"name":"t"})");
    type->setProperty(ZefType::Description, text);
    auto module = QSharedPointer<ZefModule>::create(QStringLiteral("module_a.zef"));
    module->appendChild(type);
    QStringList warnings;
    const QByteArray written = module->fileContent(warnings);
    // The description is followed by ",\n" because more keys follow it in the type object.
    QVERIFY2(written.contains("\"description\" : " + expected + ",\n"), written.constData());
}

// A type with only a name must write every property key in a fixed order with its default: an
// empty prototypes array, sort_priority at INT_MAX and an empty meta object. It writes no fields,
// links or additional_tables.
void TestModuleFormat::typeObjectLayout() {
    const auto type = typeFromJson(R"({"name":"t"})");
    QStringList warnings;
    QCOMPARE(
        PrettyPrinter::print(ModelTestSupport::writtenJson(type, warnings)),
        QByteArray(
            "{\n\t\"name\" : \"t\",\n\t\"description\" : \"\",\n\t\"picture\" : \"\",\n"
            "\t\"prototypes\" : [\n\n\t],\n\t\"replicable\" : false,\n\t\"disabled\" : false,\n"
            "\t\"state\" : false,\n\t\"max_count_elements\" : -1,\n\t\"max_count_children\" : -1,\n"
            "\t\"platform_type\" : \"\",\n\t\"states_mode\" : \"\",\n"
            "\t\"sort_priority\" : 2147483647,\n\t\"slave\" : false,\n\t\"meta\" : {\n\n\t}\n}\n"));
    // A type with no links gives no link warnings.
    QVERIFY(warnings.isEmpty());
}

// fields, links, meta and additional_tables are written only when present, and they follow slave
// in that order whatever their order in the input.
void TestModuleFormat::optionalKeysWritten() {
    const auto type = typeFromJson(
        R"({"name":"t","fields":[{"name":"f","type":"string","length":9,"is_null":true,"default_value":"v","description":"d"}],
        "links":[{"name":"u","parent":"false","count":1}],"meta":{"k":[1]},"additional_tables":[{"name":"x"}]})");
    QStringList warnings;
    const auto object = ModelTestSupport::writtenJson(type, warnings).as_object();
    QStringList keys;
    for (const auto &member : object)
        keys << QString::fromUtf8(member.key().data(), int(member.key().size()));
    QCOMPARE(
        keys.join(QLatin1Char(',')),
        QStringLiteral(
            "name,description,picture,prototypes,replicable,disabled,state,max_count_elements,"
            "max_count_children,platform_type,states_mode,sort_priority,slave,fields,links,meta,"
            "additional_tables"));
    // A field's keys are written as name, description, type, is_null, length, default_value, which
    // differs from the order they were read in.
    QCOMPARE(
        QString::fromStdString(boost::json::serialize(object.at("fields"))),
        QStringLiteral(
            R"([{"name":"f","description":"d","type":"string","is_null":true,"length":9,"default_value":"v"}])"));
    QCOMPARE(QString::fromStdString(boost::json::serialize(object.at("links"))),
             QStringLiteral(R"([{"name":"u","parent":"false","count":1}])"));
    QCOMPARE(QString::fromStdString(boost::json::serialize(object.at("meta"))),
             QStringLiteral(R"({"k":[1]})"));
}

void TestModuleFormat::tableKeepsDescription() {
    const auto type = typeFromJson(
        R"({"name":"t","additional_tables":[{"name":"x","description":"d","continuous":true,"fields":[{"name":"c"}]}]})");
    QStringList warnings;
    const auto tables =
        ModelTestSupport::writtenJson(type, warnings).as_object().at("additional_tables");
    // A field with only a name is written with every field key at its default, and the table's
    // description and continuous are kept.
    QCOMPARE(
        QString::fromStdString(boost::json::serialize(tables)),
        QStringLiteral(
            R"([{"name":"x","description":"d","continuous":true,"fields":[{"name":"c","description":"","type":"","is_null":false,"length":0,"default_value":""}]}])"));
}

// Each row gives whether the type is a slave, the link's parent as read, the parent written to the
// file (empty when the link is left out) and the warning expected. A master type's "slave" becomes
// "true", a slave type's "true" becomes "slave", and a slave type's "reference" link is deleted.
// Other values stay as they are.
void TestModuleFormat::linkParentAdjustment_data() {
    QTest::addColumn<bool>("slave");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("warning");
    const QString changed = QStringLiteral("Link t => u: parent property changed to '%1'");
    // %1 in the warning is filled with the value written.
    QTest::newRow("slave link of a master type")
        << false << QStringLiteral("slave") << QStringLiteral("true")
        << changed.arg(QLatin1String("true"));
    QTest::newRow("true link of a slave type")
        << true << QStringLiteral("true") << QStringLiteral("slave")
        << changed.arg(QLatin1String("slave"));
    // An empty written value means that the link must be missing from the file.
    QTest::newRow("reference link of a slave type")
        << true << QStringLiteral("reference") << QString()
        << QStringLiteral("Link t => u deleted");
    QTest::newRow("false stays") << true << QStringLiteral("false") << QStringLiteral("false")
                                 << QString();
    QTest::newRow("reference of a master type stays")
        << false << QStringLiteral("reference") << QStringLiteral("reference") << QString();
    QTest::newRow("slave of a slave type stays")
        << true << QStringLiteral("slave") << QStringLiteral("slave") << QString();
    QTest::newRow("true of a master type stays")
        << false << QStringLiteral("true") << QStringLiteral("true") << QString();
    // "True" with a capital is not treated as "true", so it is written unchanged and gives no
    // warning.
    QTest::newRow("comparison is case-sensitive")
        << true << QStringLiteral("True") << QStringLiteral("True") << QString();
}

void TestModuleFormat::linkParentAdjustment() {
    QFETCH(bool, slave);
    QFETCH(QString, parent);
    QFETCH(QString, written);
    QFETCH(QString, warning);

    // clearRoot empties the ZefFiles root so that links resolve only against this module. It is
    // called again at the end, so the next test starts empty.
    clearRoot();
    // The slave flag and the parent are spliced into the document, and type "u" exists, so the
    // link resolves.
    const auto module =
        moduleFromJson(QStringLiteral(R"({"module":{"type":[{"name":"t","slave":%1,
        "links":[{"name":"u","parent":"%2","count":3}]},{"name":"u"}]}})")
                           .arg(slave ? QLatin1String("true") : QLatin1String("false"), parent)
                           .toUtf8());
    ZefFiles::instance()->appendChild(module);
    // resolveLinks runs after the module is appended, so that "u" is found among the root's files.
    ZefFiles::instance()->resolveLinks();
    QStringList warnings;
    const auto object = ModelTestSupport::writtenJson(module->child(0), warnings).as_object();
    if (written.isEmpty()) {
        // No "links" at all: an empty one would be gone after the next read, and the next save
        // would write other bytes.
        QVERIFY(!object.contains("links"));
    } else {
        const auto &links = object.at("links").as_array();
        QCOMPARE(links.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(std::string(links.at(0).at("parent").as_string())),
                 written);
    }
    // One warning is expected when the value is changed or the link is deleted, and none
    // otherwise.
    QCOMPARE(warnings, warning.isEmpty() ? QStringList() : QStringList{warning});
    // Only the file gets the adjusted value.
    ZefLinks kept;
    module->child(0)->links(kept);
    QCOMPARE(kept.at(0)->parentValue(), parent);
    clearRoot();
}

// A link whose target type does not exist is still written by its name, and its parent is adjusted
// as for a resolved one: "true" on a slave type becomes "slave", with the warning.
void TestModuleFormat::unresolvedLinkWrittenByName() {
    clearRoot();
    const auto module = moduleFromJson(R"({"module":{"type":[{"name":"t","slave":true,
        "links":[{"name":"gone","parent":"true","count":2}]}]}})");
    ZefFiles::instance()->appendChild(module);
    ZefFiles::instance()->resolveLinks();
    QStringList warnings;
    const auto links =
        ModelTestSupport::writtenJson(module->child(0), warnings).as_object().at("links");
    QCOMPARE(QString::fromStdString(boost::json::serialize(links)),
             QStringLiteral(R"([{"name":"gone","parent":"slave","count":2}])"));
    QCOMPARE(warnings,
             QStringList{QStringLiteral("Link t => gone: parent property changed to 'slave'")});
    clearRoot();
}

// Once the target type is removed from the module, the link is left out of the file with no
// warning, unlike a deleted reference link, which warns.
void TestModuleFormat::removedTargetDropsLink() {
    clearRoot();
    const auto module = moduleFromJson(
        R"({"module":{"type":[{"name":"t","links":[{"name":"u","parent":"true"}]},{"name":"u"}]}})");
    ZefFiles::instance()->appendChild(module);
    ZefFiles::instance()->resolveLinks();
    module->removeChild(1);
    QStringList warnings;
    QVERIFY(
        !ModelTestSupport::writtenJson(module->child(0), warnings).as_object().contains("links"));
    QVERIFY(warnings.isEmpty());
    clearRoot();
}

// Chain entries are taken or dropped one by one: "c" keeps a and b (the repeated "a" and the
// number 4 do not add members), "f" is kept with no members, and the entry whose types are a
// string, the one whose name is a number, and the bare string are dropped.
void TestModuleFormat::chainReading() {
    JsonFileReader reader;
    ReadProblem parsed;
    const boost::json::value &document = reader.parse(R"({"possible_link_chains":[
        {"link_chain_type":"c","types":["a","b","a",4]},
        {"link_chain_type":"d","types":"a"},
        {"link_chain_type":5,"types":["a"]},
        "e",
        {"link_chain_type":"f","types":[]}]})",
                                                      parsed);
    QVERIFY(parsed.isNull());
    auto chainFile = QSharedPointer<ZefChainFile>::create(QStringLiteral("chain_file_x.zeflcs"));
    QList<ReadProblem> problems;
    QVERIFY(ChainFileReader(QStringLiteral("chain_file_x.zeflcs"), &problems)
                .read(document, chainFile)
                .isNull());
    // Only "c" and "f" are left, in the order they were written.
    QCOMPARE(chainFile->childCount(), 2);
    const auto chain = chainFile->child(0).staticCast<ZefChain>();
    QCOMPARE(chain->name(), QStringLiteral("c"));
    QCOMPARE(chain->typeNames(), (QSet<QString>{QStringLiteral("a"), QStringLiteral("b")}));
    QCOMPARE(chainFile->child(1)->name(), QStringLiteral("f"));
    // Four item problems are collected through the pointer, but read() still returns a null
    // problem, so none of them refuses the file.
    QCOMPARE(problems.size(), 4);

    auto other = QSharedPointer<ZefChainFile>::create(QStringLiteral("chain_file_y.zeflcs"));
    // "possible_link_chains" as an object instead of an array is a whole-file problem, and nothing
    // is added to the chain file.
    const ReadProblem shape =
        ChainFileReader().read(reader.parse(R"({"possible_link_chains":{}})", parsed), other);
    QVERIFY(shape.wholeFile);
    QVERIFY(!shape.isNull());
    QCOMPARE(other->childCount(), 0);
}

// named lists the names that occur more than once, in the order of each name's first repeat,
// joined by ", "; an empty value means no problem.
void TestModuleFormat::chainsOfOneName_data() {
    QTest::addColumn<QByteArray>("chains");
    QTest::addColumn<QString>("named"); // empty: the file is taken

    QTest::newRow("distinct names") << QByteArray(R"({"link_chain_type":"c","types":["a"]},
        {"link_chain_type":"d","types":["b"]})")
                                    << QString();
    QTest::newRow("same name twice") << QByteArray(R"({"link_chain_type":"c","types":["a"]},
        {"link_chain_type":"c","types":["b"]})")
                                     << QStringLiteral("c");
    // c, d, d, c, c: d repeats first (third entry), then c (fourth), so the names come as "d, c",
    // each only once.
    QTest::newRow("two names twice") << QByteArray(R"({"link_chain_type":"c","types":[]},
        {"link_chain_type":"d","types":[]},{"link_chain_type":"d","types":[]},
        {"link_chain_type":"c","types":[]},{"link_chain_type":"c","types":[]})")
                                     << QStringLiteral("d, c");
    // Names are compared case-sensitively, so "c" and "C" are distinct.
    QTest::newRow("names differ in case") << QByteArray(R"({"link_chain_type":"c","types":[]},
        {"link_chain_type":"C","types":[]})")
                                          << QString();
}

// Repeated chain names make a whole-file problem whose message ends with the names, yet every
// chain is still loaded.
void TestModuleFormat::chainsOfOneName() {
    QFETCH(QByteArray, chains);
    QFETCH(QString, named);

    JsonFileReader reader;
    ReadProblem parsed;
    const auto &document = reader.parse("{\"possible_link_chains\":[" + chains + "]}", parsed);
    QVERIFY(parsed.isNull());
    auto chainFile = QSharedPointer<ZefChainFile>::create(QStringLiteral("chain_file_x.zeflcs"));
    const ReadProblem problem =
        ChainFileReader(QStringLiteral("chain_file_x.zeflcs")).read(document, chainFile);
    QCOMPARE(problem.isNull(), named.isEmpty());
    if (named.isEmpty())
        return;
    QVERIFY(problem.wholeFile);
    QVERIFY2(problem.message.endsWith(named), qPrintable(problem.message));
    // Every chain stays visible, with the members it was written with.
    QCOMPARE(chainFile->childCount(), chains.count("link_chain_type"));
    // Only in "same name twice" does the second chain have the member "b"; in "two names twice"
    // every chain has empty types.
    QCOMPARE(chainFile->child(1).staticCast<ZefChain>()->typeNames().isEmpty(),
             !chains.contains(R"("types":["b"])"));
}

// Each row gives the messages for a document read as file "f". Line and column point at the
// opening quote of each repeat of a key and are counted from 1.
void TestModuleFormat::duplicateKeys_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QStringList>("problems");

    // The message format tells the file, line and column, then the key, and says that only the
    // last value is kept.
    const auto duplicate = [](const char *key, int line, int column) {
        return QStringLiteral("f:%1:%2: duplicate key \"%3\": only its last value is kept")
            .arg(line)
            .arg(column)
            .arg(QLatin1String(key));
    };
    QTest::newRow("none") << QByteArray(R"({"a":1,"b":{"a":2},"c":[{"a":3},{"a":4}]})")
                          << QStringList();
    // In {"a":1,"a":2} the second "a" opens at character 8.
    QTest::newRow("same object") << QByteArray(R"({"a":1,"a":2})")
                                 << QStringList{duplicate("a", 1, 8)};
    QTest::newRow("nested, on a later line")
        << QByteArray("{\"o\" : {\n\t\"k\" : 1,\n\t\"k\" : 2\n}}")
        << QStringList{duplicate("k", 3, 2)};
    QTest::newRow("three times") << QByteArray(R"({"a":1,"a":2,"a":3})")
                                 << QStringList{duplicate("a", 1, 8), duplicate("a", 1, 14)};
    QTest::newRow("escaped spelling of the same key")
        << QByteArray(R"({"\u0061":1,"a":2})") << QStringList{duplicate("a", 1, 13)};
    // The escaped quote inside "a\":b" does not end the string, and the top-level "x" and the
    // nested "x" are in different objects, so only the nested repeat at column 25 counts.
    QTest::newRow("colon and quote inside a value")
        << QByteArray(R"({"x":"a\":b","y":{"x":1,"x":2}})") << QStringList{duplicate("x", 1, 25)};
    // Columns count characters, not bytes: each é is two UTF-8 bytes but one column, so the
    // repeated "t" is at 11, not 13.
    QTest::newRow("after a non-ASCII value")
        << QByteArray("{\"t\":\"\xC3\xA9\xC3\xA9\",\"t\":1}") << QStringList{duplicate("t", 1, 11)};
}

void TestModuleFormat::duplicateKeys() {
    QFETCH(QByteArray, document);
    QFETCH(QStringList, problems);

    QList<ReadProblem> found;
    JsonFileReader reader(&found);
    // The file name "f" given here starts each message. The ReadProblem is still null after the
    // parse because duplicate keys are reported through found, not as a failure.
    ReadProblem parsed{QStringLiteral("f"), 0, 0, {}};
    reader.parse(document, parsed);
    QVERIFY2(parsed.isNull(), qPrintable(parsed.toString()));
    QStringList texts;
    for (const ReadProblem &problem : qAsConst(found)) {
        // Duplicate keys are never whole-file problems.
        QVERIFY(!problem.wholeFile);
        texts << problem.toString();
    }
    QCOMPARE(texts, problems);
}

void TestModuleFormat::duplicateKeysOfEachDocument() {
    // One reader over several documents reports each document's own duplicates only.
    struct Document {
        QByteArray text;
        QStringList duplicates;
        // The document as read: the last value of a key stands, in the place of the first.
        QByteArray read;
    };
    // The rows alternate between documents with and without repeats, at the top level, nested, and
    // inside arrays of an array document.
    const QList<Document> documents{
        {R"({"a":{"k":1,"k":2},"b":[{"k":3}]})", {QStringLiteral("k")},
         R"({"a":{"k":2},"b":[{"k":3}]})"},
        {R"({"a":{"k":1},"b":[{"k":3}],"c":{}})", {}, R"({"a":{"k":1},"b":[{"k":3}],"c":{}})"},
        {R"([{"x":1},{"y":[{"z":1,"z":2,"w":3}]}])", {QStringLiteral("z")},
         R"([{"x":1},{"y":[{"z":2,"w":3}]}])"},
        {R"({"q":1,"q":2,"r":{"q":3}})", {QStringLiteral("q")}, R"({"q":2,"r":{"q":3}})"},
    };
    QList<ReadProblem> found;
    JsonFileReader reader(&found);
    for (const Document &document : documents) {
        // The reader adds to the list it was given, so the test clears it before each document.
        found.clear();
        ReadProblem parsed{QStringLiteral("f"), 0, 0, {}};
        const auto &value = reader.parse(document.text, parsed);
        QVERIFY2(parsed.isNull(), qPrintable(parsed.toString()));
        QStringList keys;
        for (const ReadProblem &problem : qAsConst(found))
            keys << problem.message.section(QLatin1Char('"'), 1, 1);
        QCOMPARE(keys, document.duplicates);
        // The last value takes the first one's place: {"z":1,"z":2,"w":3} reads as {"z":2,"w":3},
        // with z still first.
        QCOMPARE(QByteArray::fromStdString(boost::json::serialize(value)), document.read);
    }
}

// One reader reads files of very different sizes in turn, and each value must match its own file,
// so nothing from an earlier, longer file may show up in a later, shorter one.
void TestModuleFormat::oneReaderReadsEachFileWhole() {
    QTemporaryDir directory;
    // The numbers 0 to 39999 make a file of about 229000 bytes.
    QByteArray large = "[";
    for (int i = 0; i < 40000; ++i)
        large += QByteArray::number(i) + ",";
    large += "0]";
    const QList<QPair<QString, QByteArray>> files{
        {QStringLiteral("large"), large},
        {QStringLiteral("short"), R"({"b":1})"},
        {QStringLiteral("empty"), QByteArray()},
        {QStringLiteral("longer"), R"({"a":[1,2,3],"c":"text"})"},
        {QStringLiteral("short again"), "[2]"},
    };
    for (const auto &file : files)
        writeFile(directory.filePath(file.first), file.second);
    JsonFileReader reader;
    for (const auto &file : files) {
        ReadProblem problem;
        const auto &value = reader.read(directory.filePath(file.first), problem);
        // An empty file is a read problem, and its value is null.
        if (file.second.isEmpty()) {
            QVERIFY(!problem.isNull());
            QVERIFY(value.is_null());
            continue;
        }
        QVERIFY2(problem.isNull(), qPrintable(file.first + QLatin1Char(' ') + problem.toString()));
        // The files are written compactly, and so compact serialize output must equal their bytes.
        QCOMPARE(QByteArray::fromStdString(boost::json::serialize(value)), file.second);
    }
}

// Type names are written sorted by their code units, so "C" comes before "a" and "b". A chain with
// no type names writes an empty array, and the layout is the one the module printer uses.
void TestModuleFormat::chainWritingSortsNames() {
    auto chainFile = QSharedPointer<ZefChainFile>::create(QStringLiteral("chain_file_x.zeflcs"));
    auto chain = QSharedPointer<ZefChain>::create(QStringLiteral("c"));
    // The names are given out of order, so the sorting is done when writing.
    chain->setTypeNames({QStringLiteral("b"), QStringLiteral("C"), QStringLiteral("a")});
    chainFile->appendChild(chain);
    chainFile->appendChild(QSharedPointer<ZefChain>::create(QStringLiteral("empty")));
    QStringList warnings;
    QCOMPARE(
        chainFile->fileContent(warnings),
        QByteArray(
            "{\n\t\"possible_link_chains\" : [\n\t    {\n\t    \t\"link_chain_type\" : \"c\",\n"
            "\t    \t\"types\" : [\n\t    \t    \"C\",\n\t    \t    \"a\",\n\t    \t    \"b\"\n\t  "
            "  \t]\n"
            "\t    },\n\t    {\n\t    \t\"link_chain_type\" : \"empty\",\n\t    \t\"types\" : "
            "[\n\n\t    \t]\n"
            "\t    }\n\t]\n}\n"));
    QVERIFY(warnings.isEmpty());
}

QTEST_MAIN(TestModuleFormat)
#include "test_module_format.moc"
