// The field and column types read either way, and the comparison document as zef.exe writes it
// and the editor reads it back.
#include "model/database_comparison.h"
#include "model/field_type_mapping.h"

#include <QTest>

using Engine = FieldTypeMapping::Engine;
// Q_DECLARE_METATYPE lets Engine serve as a QTest::addColumn type and be read back with QFETCH in
// the data-driven tests below.
Q_DECLARE_METATYPE(Engine)

class TestDatabaseComparison : public QObject {
    Q_OBJECT
private slots:
    void columnsOfFields_data();
    void columnsOfFields();
    void columnsNoFieldMakes_data();
    void columnsNoFieldMakes();
    void documentReadsBackAsWritten();
    void otherDocumentsAreRefused_data();
    void otherDocumentsAreRefused();
    void computedDefaultsAreTold_data();
    void computedDefaultsAreTold();
};

// Each row gives a field type and length, the column base type and length that columnOf should
// make for the engine, and the field type and length that fieldOf gives back from that column. The
// rows show that the mapping is not one-to-one: "nvarchar" reads back as "string", a SQLite "uuid"
// becomes TEXT and so reads back as "string", and "varbinary" comes back as "binary".
void TestDatabaseComparison::columnsOfFields_data() {
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QString>("fieldType");
    QTest::addColumn<int>("fieldLength");
    QTest::addColumn<QString>("base");
    QTest::addColumn<int>("length");
    // What the column reads back as: the first field type that makes it.
    QTest::addColumn<QString>("readBack");
    QTest::addColumn<int>("readBackLength");
    const Engine sqlite = Engine::SQLite;
    const Engine postgres = Engine::PostgreSQL;
    const QString string = QStringLiteral("string");
    // A length of 40 passes through both ways, from string(40) to VARCHAR(40) and back to
    // string(40).
    QTest::newRow("sized string") << sqlite << string << 40 << QStringLiteral("VARCHAR") << 40
                                  << string << 40;
    // A string with length 0 becomes TEXT, not VARCHAR.
    QTest::newRow("string without length")
        << postgres << string << 0 << QStringLiteral("TEXT") << 0 << string << 0;
    QTest::newRow("nvarchar") << postgres << QStringLiteral("nvarchar") << 12
                              << QStringLiteral("VARCHAR") << 12 << string << 12;
    // The field length 8 is dropped: INTEGER carries no length here, so both the made length and
    // the read-back length are 0.
    QTest::newRow("integer, SQLite")
        << sqlite << QStringLiteral("integer") << 8 << QStringLiteral("INTEGER") << 0
        << QStringLiteral("integer") << 0;
    // "Integer" with a capital is accepted as a field type, becomes BIGINT on PostgreSQL, and
    // reads back in lower case.
    QTest::newRow("integer, PostgreSQL")
        << postgres << QStringLiteral("Integer") << 0 << QStringLiteral("BIGINT") << 0
        << QStringLiteral("integer") << 0;
    QTest::newRow("double") << postgres << QStringLiteral("double") << 0
                            << QStringLiteral("DOUBLE PRECISION") << 0 << QStringLiteral("double")
                            << 0;
    // SQLite gets TEXT for a uuid, so reading that column back cannot tell it apart from a string
    // without length.
    QTest::newRow("uuid, SQLite") << sqlite << QStringLiteral("uuid") << 0 << QStringLiteral("TEXT")
                                  << 0 << string << 0;
    QTest::newRow("uuid, PostgreSQL") << postgres << QStringLiteral("uuid") << 0
                                      << QStringLiteral("UUID") << 0 << QStringLiteral("uuid") << 0;
    QTest::newRow("datetime") << postgres << QStringLiteral("datetime") << 0
                              << QStringLiteral("TIMESTAMP") << 0 << QStringLiteral("datetime")
                              << 0;
    // varbinary gives BLOB, and BLOB reads back as "binary", not as the type it came from.
    QTest::newRow("varbinary") << sqlite << QStringLiteral("varbinary") << 0
                               << QStringLiteral("BLOB") << 0 << QStringLiteral("binary") << 0;
}

// Each direction is checked on its own: fieldOf is fed the expected base and length, not madeBase
// and madeLength, so a wrong columnOf result does not also fail the fieldOf half.
void TestDatabaseComparison::columnsOfFields() {
    QFETCH(Engine, engine);
    QFETCH(QString, fieldType);
    QFETCH(int, fieldLength);
    QFETCH(QString, base);
    QFETCH(int, length);
    QFETCH(QString, readBack);
    QFETCH(int, readBackLength);
    QString madeBase;
    // The out-parameters start at -1, so a call that leaves them unset fails rows that expect 0.
    int madeLength = -1;
    QVERIFY(FieldTypeMapping::columnOf(engine, fieldType, fieldLength, madeBase, madeLength));
    QCOMPARE(madeBase, base);
    QCOMPARE(madeLength, length);
    QString type;
    int typeLength = -1;
    // fieldOf must also report success for each column that columnOf can make.
    QVERIFY(FieldTypeMapping::fieldOf(engine, base, length, type, typeLength));
    QCOMPARE(type, readBack);
    QCOMPARE(typeLength, readBackLength);
}

// Columns that fieldOf must refuse: a type no field maps to, a 32-bit INTEGER on PostgreSQL (where
// fields make BIGINT), VARCHAR without a length, a length on a type that takes none, and a type
// that only the other engine uses.
void TestDatabaseComparison::columnsNoFieldMakes_data() {
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QString>("base");
    QTest::addColumn<int>("length");
    QTest::newRow("INT") << Engine::SQLite << QStringLiteral("INT") << 0;
    QTest::newRow("32-bit integer") << Engine::PostgreSQL << QStringLiteral("INTEGER") << 0;
    QTest::newRow("VARCHAR without length") << Engine::PostgreSQL << QStringLiteral("VARCHAR") << 0;
    // TEXT is made only with length 0 (see "string without length"), so TEXT with length 9 matches
    // no field.
    QTest::newRow("length on a type without one") << Engine::SQLite << QStringLiteral("TEXT") << 9;
    // BIGINT is what PostgreSQL makes for integer, but on SQLite it maps to no field.
    QTest::newRow("other engine's type") << Engine::SQLite << QStringLiteral("BIGINT") << 0;
}

void TestDatabaseComparison::columnsNoFieldMakes() {
    QFETCH(Engine, engine);
    QFETCH(QString, base);
    QFETCH(int, length);
    QString type;
    int typeLength = 0;
    QVERIFY(!FieldTypeMapping::fieldOf(engine, base, length, type, typeLength));
    // The unknown field type "money" is also checked once per row, so columnOf refuses it on both
    // engines.
    QVERIFY(!FieldTypeMapping::columnOf(engine, QStringLiteral("money"), 0, type, typeLength));
}

// Builds a comparison with one takeable finding and one that is not, writes it with toJson, reads
// it back with fromJson and compares what survives the trip.
void TestDatabaseComparison::documentReadsBackAsWritten() {
    using Kind = DatabaseComparison::Finding::Kind;
    DatabaseComparison written;
    written.database = QStringLiteral("postgresql://zef@db:5432/plant");
    written.engine = Engine::PostgreSQL;
    written.notCompared = QStringList{QStringLiteral("rack")};
    DatabaseComparison::Finding changed;
    changed.kind = Kind::ChangedColumn;
    changed.type = QStringLiteral("truck");
    // Chained assignment gives module and definitionModule the same file name.
    changed.module = changed.definitionModule = QStringLiteral("module_fleet.zef");
    changed.table = QStringLiteral("truck__loads");
    changed.additionalTable = QStringLiteral("loads");
    changed.column = QStringLiteral("kg");
    // The Column aggregate is filled by position: base, field type, length, two flags and the
    // default text. The describe results below show that false in the fourth place comes out as
    // NOT NULL, and true in the fifth with "0" comes out as DEFAULT '0'.
    changed.database = {QStringLiteral("BIGINT"), QStringLiteral("integer"), 0, false, true,
                        QStringLiteral("0")};
    changed.definition = {
        QStringLiteral("DOUBLE PRECISION"), QStringLiteral("double"), 0, true, false, QString()};
    DatabaseComparison::Finding gone;
    // An OtherModule finding sets no column and no sides, and the check at the end expects it to
    // be not takeable.
    gone.kind = Kind::OtherModule;
    gone.type = QStringLiteral("stray");
    gone.module = QStringLiteral("module_stray.zef");
    gone.table = QStringLiteral("stray");
    written.findings = {changed, gone};

    DatabaseComparison read;
    QString error;
    // QVERIFY2 prints the error text from fromJson if the document does not read back.
    QVERIFY2(DatabaseComparison::fromJson(written.toJson(), read, error), qPrintable(error));
    QCOMPARE(read.database, written.database);
    QCOMPARE(read.engine, written.engine);
    QCOMPARE(read.notCompared, written.notCompared);
    QCOMPARE(read.findings.size(), 2);
    const DatabaseComparison::Finding &first = read.findings.first();
    QCOMPARE(first.kind, Kind::ChangedColumn);
    QCOMPARE(first.additionalTable, QStringLiteral("loads"));
    // The default is written quoted even though its text is a number.
    QCOMPARE(DatabaseComparison::describe(first.database),
             QStringLiteral("BIGINT NOT NULL DEFAULT '0'"));
    QCOMPARE(DatabaseComparison::describe(first.definition), QStringLiteral("DOUBLE PRECISION"));
    // A changed column whose database default is a plain value is takeable;
    // computedDefaultsAreTold shows a computed default making it not takeable.
    QVERIFY(first.takeable());
    QCOMPARE(read.findings.last().kind, Kind::OtherModule);
    QVERIFY(!read.findings.last().takeable());
}

// Each row must be refused with a non-empty error: text that is not JSON, a JSON object of another
// document kind, a format number other than 1, an unknown engine name and an unknown finding kind.
void TestDatabaseComparison::otherDocumentsAreRefused_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("not JSON") << QByteArray("zef.exe: cannot connect");
    QTest::newRow("a plan") << QByteArray(R"({"zef_plan": 1, "steps": []})");
    // Apart from its number, this document has the shape of a valid one, so the refusal rests on
    // the number 2 alone.
    QTest::newRow("a later format")
        << QByteArray(R"({"zef_comparison": 2, "engine": "sqlite", "findings": []})");
    QTest::newRow("an unknown engine")
        << QByteArray(R"({"zef_comparison": 1, "engine": "oracle", "findings": []})");
    // The finding has only an unknown kind, and one such finding is enough to refuse the whole
    // document.
    QTest::newRow("an unknown finding") << QByteArray(R"({"zef_comparison": 1, "engine": "sqlite",
                          "findings": [{"kind": "renamed column"}]})");
}

void TestDatabaseComparison::otherDocumentsAreRefused() {
    QFETCH(QByteArray, json);
    DatabaseComparison read;
    QString error;
    QVERIFY(!DatabaseComparison::fromJson(json, read, error));
    QVERIFY(!error.isEmpty());
}

// Each row is a reported default text and whether defaultIsComputed must call it computed. Calls
// count, whether schema-qualified or nested, and so do the standard clock and user key words.
// Plain text, text in brackets, numbers, time stamps, UUIDs and a word that only begins like a key
// word do not.
void TestDatabaseComparison::computedDefaultsAreTold_data() {
    QTest::addColumn<QString>("reported");
    QTest::addColumn<bool>("computed");
    // As the engines report defaults once zef.exe took quotes and casts off.
    QTest::newRow("PostgreSQL clock") << QStringLiteral("now()") << true;
    QTest::newRow("PostgreSQL sequence")
        << QStringLiteral("nextval('crate_n_seq'::regclass)") << true;
    QTest::newRow("PostgreSQL identifier") << QStringLiteral("gen_random_uuid()") << true;
    // The pg_catalog prefix before the call still counts as a call.
    QTest::newRow("schema-qualified") << QStringLiteral("pg_catalog.now()") << true;
    QTest::newRow("standard clock") << QStringLiteral("CURRENT_TIMESTAMP") << true;
    QTest::newRow("clock with precision") << QStringLiteral("LOCALTIMESTAMP(3)") << true;
    QTest::newRow("session user") << QStringLiteral("CURRENT_USER") << true;
    QTest::newRow("SQLite function") << QStringLiteral("datetime('now')") << true;
    QTest::newRow("SQLite nested functions")
        << QStringLiteral("lower(hex(randomblob(16)))") << true;
    QTest::newRow("text") << QStringLiteral("none") << false;
    // Brackets alone do not make a call: nothing comes before the opening bracket.
    QTest::newRow("text with brackets") << QStringLiteral("(draft)") << false;
    QTest::newRow("number") << QStringLiteral("-7") << false;
    QTest::newRow("decimal") << QStringLiteral("1.5") << false;
    QTest::newRow("time stamp") << QStringLiteral("2024-01-01 00:00:00") << false;
    QTest::newRow("uuid") << QStringLiteral("6f1c2e0a-3b7d-4e59-9a41-0c8d2b7e5f13") << false;
    // "current" is only the start of CURRENT_USER and CURRENT_TIMESTAMP, so key words are matched
    // whole.
    QTest::newRow("word like a key word") << QStringLiteral("current") << false;
}

void TestDatabaseComparison::computedDefaultsAreTold() {
    QFETCH(QString, reported);
    QFETCH(bool, computed);
    DatabaseComparison::Column column{
        QStringLiteral("TEXT"), QStringLiteral("string"), 0, true, true, reported};
    QCOMPARE(column.defaultIsComputed(), computed);
    DatabaseComparison::Finding finding;
    finding.column = QStringLiteral("stamp");
    finding.database = column;
    // In each row, takeable() must be the opposite of defaultIsComputed() for a finding that sets
    // only a column and its database side.
    QCOMPARE(finding.takeable(), !computed);
    // Without a default, the text is nobody's.
    column.hasDefault = false;
    QVERIFY(!column.defaultIsComputed());
}

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestDatabaseComparison)
#include "test_database_comparison.moc"
