// zefctl's private-file commands, run as a child process.
#include "child_run.h"
#include "framework/private_text.h"
#include "framework/regular_file.h"
#include "tests/support/bad_file.h"
#include "tests/test_paths.h"

#include <QtTest>

namespace {

// A file that cannot be opened reads as an empty array, so an empty file and a missing file
// compare equal here; failuresWriteNothing checks existence separately.
QByteArray read_all(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write_all(const QString &path, const QByteArray &content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Files are made and checked in-process with the same private_text functions. initTestCase unsets
// VELMORIC_PRIVATE_KEY, so these calls run without it, as the child does when run gets no key.
QByteArray encipher(const QByteArray &plain) {
    return QByteArray::fromStdString(velmoric::encrypt_private(plain.toStdString()));
}

QByteArray decipher(const QByteArray &cipher) {
    return QByteArray::fromStdString(velmoric::decrypt_private(cipher.toStdString()));
}

// Invalid text gives an empty object. Comparing QJsonObject values ignores key order and spacing,
// so the tests check content, not bytes.
QJsonObject json_object(const QByteArray &text) {
    return QJsonDocument::fromJson(text).object();
}

} // namespace

class TestZefctl : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void help();
    void usageErrors_data();
    void usageErrors();
    void encryptDecryptRoundTrip_data();
    void encryptDecryptRoundTrip();
    void getPrintsValue();
    void setCreatesFile();
    void setKeepsOtherKeys();
    void failuresWriteNothing_data();
    void failuresWriteNothing();
    void damagedFileIsBadDecrypt_data();
    void damagedFileIsBadDecrypt();
    void badFilesAreRefusedAndKept_data();
    void badFilesAreRefusedAndKept();

private:
    child_result run(QStringList arguments, const QByteArray &input = {},
                     const QByteArray &key = {}) const;

    QString m_program;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
};

void TestZefctl::initTestCase() {
    // Removed so that in-process enciphering and a child run without a key see the same unset
    // variable.
    qunsetenv("VELMORIC_PRIVATE_KEY");
    m_program = buildPath(QStringLiteral("tools/zefctl/zefctl"));
    // A missing or non-executable build fails the whole test case early, with the path in the
    // message.
    QVERIFY2(QFileInfo(m_program).isExecutable(), qPrintable(m_program));
}

void TestZefctl::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Only the name is set; each test decides whether the file exists before zefctl runs.
    m_file = m_dir->filePath(QStringLiteral("system.private"));
}

// "FILE" in the arguments stands for the test's file; key, when given, goes to
// VELMORIC_PRIVATE_KEY.
child_result TestZefctl::run(QStringList arguments, const QByteArray &input,
                             const QByteArray &key) const {
    // Anchored, so only an argument that is exactly FILE is replaced. The list is taken by value,
    // so the caller's list is unchanged.
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^FILE$")), m_file);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removed first, so the child never inherits a key from the parent's environment. A null key
    // leaves it unset; QByteArray() and the default {} are both null.
    environment.remove(QStringLiteral("VELMORIC_PRIVATE_KEY"));
    if (!key.isNull())
        environment.insert(QStringLiteral("VELMORIC_PRIVATE_KEY"), QString::fromLatin1(key));
    return run_child(m_program, arguments, input, environment, QString(), 20000);
}

void TestZefctl::help() {
    const auto result = run({QStringLiteral("--help")});
    QCOMPARE(result.exit_code, 0);
    // Help goes to stdout, mentions the private command and exits with 0.
    QVERIFY(result.out.contains("private"));
    QVERIFY(result.err.isEmpty());
}

void TestZefctl::usageErrors_data() {
    QTest::addColumn<QStringList>("arguments");
    // Every row is malformed: usageErrors expects exit 1, Usage on stderr, nothing on stdout, and
    // no file created, even where FILE is named.
    QTest::newRow("no command") << QStringList();
    QTest::newRow("unknown command") << QStringList{QStringLiteral("frobnicate")};
    QTest::newRow("private alone") << QStringList{QStringLiteral("private")};
    QTest::newRow("unknown action")
        << QStringList{QStringLiteral("private"), QStringLiteral("frob"), QStringLiteral("FILE")};
    QTest::newRow("get without key")
        << QStringList{QStringLiteral("private"), QStringLiteral("get"), QStringLiteral("FILE")};
    QTest::newRow("set without value")
        << QStringList{QStringLiteral("private"), QStringLiteral("set"), QStringLiteral("FILE"),
                       QStringLiteral("key")};
}

void TestZefctl::usageErrors() {
    QFETCH(QStringList, arguments);
    const auto result = run(arguments);
    QCOMPARE(result.exit_code, 1);
    QVERIFY(result.out.isEmpty());
    QVERIFY(result.err.contains("Usage"));
    QVERIFY(!QFileInfo::exists(m_file));
}

void TestZefctl::encryptDecryptRoundTrip_data() {
    QTest::addColumn<QByteArray>("plain");
    QTest::newRow("settings") << QByteArray("{\"system_name\":\"demo\"}\n");
    QTest::newRow("empty") << QByteArray();
    // 31 bytes of 'x' plus 0x01 make 32 bytes whose last byte has a padding-like value; it must
    // come back as text.
    QTest::newRow("ends in 0x01") << QByteArray(31, 'x') + '\x01';
    QByteArray binary(5000, '\0');
    // Byte values cycle through index * 7 modulo 256; index 37 gives 259, stored as 3, so zero
    // bytes and high bytes both occur.
    for (int index = 0; index < binary.size(); ++index)
        binary[index] = static_cast<char>(index * 7);
    QTest::newRow("binary, several buffers") << binary;
}

void TestZefctl::encryptDecryptRoundTrip() {
    QFETCH(QByteArray, plain);
    const auto encrypted =
        run({QStringLiteral("private"), QStringLiteral("encrypt"), QStringLiteral("FILE")}, plain);
    QCOMPARE(encrypted.exit_code, 0);
    QVERIFY(encrypted.out.isEmpty());
    // The file zefctl wrote must decipher in-process to the same bytes.
    QVERIFY(decipher(read_all(m_file)) == plain);

    const auto decrypted =
        run({QStringLiteral("private"), QStringLiteral("decrypt"), QStringLiteral("FILE")});
    QCOMPARE(decrypted.exit_code, 0);
    QVERIFY(decrypted.out == plain);
}

void TestZefctl::getPrintsValue() {
    write_all(m_file, encipher(R"({"db":{"host":"server one"},"system_type":"alpha"})"));
    // A dotted name walks nested objects: db.host reaches "server one", printed with a trailing
    // newline.
    const auto result = run({QStringLiteral("private"), QStringLiteral("get"),
                             QStringLiteral("FILE"), QStringLiteral("db.host")});
    QCOMPARE(result.exit_code, 0);
    QCOMPARE(result.out, QByteArray("server one\n"));
}

void TestZefctl::setCreatesFile() {
    const auto result =
        run({QStringLiteral("private"), QStringLiteral("set"), QStringLiteral("FILE"),
             QStringLiteral("db.host"), QStringLiteral("h")});
    QCOMPARE(result.exit_code, 0);
    // Set on a missing file creates it, building the nested object from the dotted name.
    QCOMPARE(json_object(decipher(read_all(m_file))), json_object(R"({"db":{"host":"h"}})"));
}

void TestZefctl::setKeepsOtherKeys() {
    const QByteArray before =
        R"({"x":"1","n":5,"flag":true,"list":[1,"two"],"a":{"c":"2"},"system_type":"alpha"})";
    write_all(m_file, encipher(before));
    // a.b is added beside a.c, and the second set replaces a top-level string; every other value,
    // of each JSON type, must come through unchanged.
    QCOMPARE(run({QStringLiteral("private"), QStringLiteral("set"), QStringLiteral("FILE"),
                  QStringLiteral("a.b"), QStringLiteral("new")})
                 .exit_code,
             0);
    QCOMPARE(run({QStringLiteral("private"), QStringLiteral("set"), QStringLiteral("FILE"),
                  QStringLiteral("system_type"), QStringLiteral("beta")})
                 .exit_code,
             0);

    QJsonObject expected = json_object(before);
    expected[QStringLiteral("system_type")] = QStringLiteral("beta");
    QJsonObject inner = expected[QStringLiteral("a")].toObject();
    inner[QStringLiteral("b")] = QStringLiteral("new");
    expected[QStringLiteral("a")] = inner;
    QCOMPARE(json_object(decipher(read_all(m_file))), expected);
}

void TestZefctl::failuresWriteNothing_data() {
    // QByteArray() is null, so a row with it plants no file; "encrypt into a missing directory"
    // uses it and names its own path.
    QTest::addColumn<QByteArray>("content"); // null: no file
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("key");

    const QByteArray settings = encipher(R"({"x":"1","a":{"c":"2"}})");
    const QString p = QStringLiteral("private");
    const QString file = QStringLiteral("FILE");
    const QString set = QStringLiteral("set");
    const QString v = QStringLiteral("v");
    QTest::newRow("set below a value")
        << settings << QStringList{p, set, file, QStringLiteral("x.y"), v} << QByteArray();
    QTest::newRow("set over an object")
        << settings << QStringList{p, set, file, QStringLiteral("a"), v} << QByteArray();
    QTest::newRow("set with empty name")
        << settings << QStringList{p, set, file, QStringLiteral("a..b"), v} << QByteArray();
    QTest::newRow("set on a cut file")
        << settings.chopped(5) << QStringList{p, set, file, QStringLiteral("k"), v} << QByteArray();
    QTest::newRow("set on a file that is not JSON")
        << encipher("not json") << QStringList{p, set, file, QStringLiteral("k"), v}
        << QByteArray();
    QTest::newRow("set on a JSON array")
        << encipher("[1]") << QStringList{p, set, file, QStringLiteral("k"), v} << QByteArray();
    QTest::newRow("set with a short key")
        << settings << QStringList{p, set, file, QStringLiteral("k"), v} << QByteArray("short");
    QTest::newRow("set with another key")
        << settings << QStringList{p, set, file, QStringLiteral("k"), v}
        << QByteArray("0123456789abcdef0123456789abcdef");
    QTest::newRow("encrypt with a short key")
        << settings << QStringList{p, QStringLiteral("encrypt"), file} << QByteArray("short");
    QTest::newRow("encrypt into a missing directory")
        << QByteArray()
        << QStringList{p, QStringLiteral("encrypt"), QStringLiteral("/nonexistent/dir/f")}
        << QByteArray();
    QTest::newRow("get a missing key")
        << settings << QStringList{p, QStringLiteral("get"), file, QStringLiteral("a.none")}
        << QByteArray();
    QTest::newRow("get from a missing file")
        << QByteArray() << QStringList{p, QStringLiteral("get"), file, QStringLiteral("x")}
        << QByteArray();
    const QByteArray deep =
        encipher("{\"k\":" + QByteArray(100000, '[') + QByteArray(100000, ']') + "}");
    QTest::newRow("get from 100000 nested arrays")
        << deep << QStringList{p, QStringLiteral("get"), file, QStringLiteral("k")} << QByteArray();
    QTest::newRow("set in 100000 nested arrays")
        << deep << QStringList{p, set, file, QStringLiteral("x"), v} << QByteArray();
    QTest::newRow("decrypt a cut file")
        << settings.chopped(5) << QStringList{p, QStringLiteral("decrypt"), file} << QByteArray();
}

void TestZefctl::failuresWriteNothing() {
    QFETCH(QByteArray, content);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, key);
    if (!content.isNull())
        write_all(m_file, content);

    // Every row gets JSON on stdin, so a command that wrongly went on would have content to write,
    // and the byte comparison below would catch it.
    const auto result = run(arguments, "{\"replaced\":\"yes\"}", key);
    QCOMPARE(result.exit_code, 1);
    QVERIFY(result.out.isEmpty());
    QVERIFY(result.err.startsWith("zefctl: "));
    // When a key was given, the error text must not contain it.
    if (!key.isEmpty())
        QVERIFY(!result.err.contains(key));
    // The file exists afterwards only when the row planted one, and then byte for byte as planted.
    QCOMPARE(QFileInfo::exists(m_file), !content.isNull());
    QVERIFY(read_all(m_file) == content);
    // Nothing else (no temporary files) is left in the directory either.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).size(),
             content.isNull() ? 0 : 1);
}

void TestZefctl::damagedFileIsBadDecrypt_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QString>("action");

    // Two blocks: the second holds the last 8 bytes of text and 8 bytes of padding.
    const QByteArray cipher = encipher(R"({"x":"1","a":{"c":"2"}})");
    QByteArray flipped = cipher;
    // Index size - 17 is the byte just before the final 16 bytes of the ciphertext.
    flipped[flipped.size() - 17] = char(flipped.at(flipped.size() - 17) ^ 1);
    // As with standard tools, about one wrong key in 256 yields a plausible padding; this one
    // does not.
    const QByteArray otherKey("abcdefghijklmnopqrstuvwxyz012345");
    for (const QString &action :
         {QStringLiteral("decrypt"), QStringLiteral("get"), QStringLiteral("set")}) {
        const QByteArray name = action.toLatin1();
        QTest::newRow(QByteArray(name + ", another key").constData())
            << cipher << otherKey << action;
        QTest::newRow(QByteArray(name + ", a bit flipped in the padding").constData())
            << flipped << QByteArray() << action;
        // Only the first 16 bytes remain, so the final block is gone.
        QTest::newRow(QByteArray(name + ", last block missing").constData())
            << cipher.left(16) << QByteArray() << action;
    }
}

// As standard tools do: the padding shows a wrong key or a damaged file.
void TestZefctl::damagedFileIsBadDecrypt() {
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, key);
    QFETCH(QString, action);
    write_all(m_file, content);
    QStringList arguments{QStringLiteral("private"), action, QStringLiteral("FILE")};
    // get needs a name, and set a name and a value, so the command line is valid and only the file
    // decides the outcome.
    if (action != QLatin1String("decrypt"))
        arguments << QStringLiteral("x");
    if (action == QLatin1String("set"))
        arguments << QStringLiteral("v");
    const auto result = run(arguments, {}, key);
    QCOMPARE(result.exit_code, 1);
    QVERIFY(result.out.isEmpty());
    // On failure, zefctl's stderr is printed as the message.
    QVERIFY2(result.err.contains("bad decrypt"), result.err.constData());
    // Even set must leave the damaged file byte for byte as it was.
    QVERIFY(read_all(m_file) == content);
}

void TestZefctl::badFilesAreRefusedAndKept_data() {
    QTest::addColumn<BadFile>("kind");
    QTest::addColumn<QStringList>("arguments");
    const QString p = QStringLiteral("private");
    const QString file = QStringLiteral("FILE");
    // Each bad kind is tried with all four actions.
    for (const BadFile kind : bad_file::all()) {
        const QByteArray name = bad_file::name(kind);
        QTest::newRow(QByteArray(name + ", encrypt").constData())
            << kind << QStringList{p, QStringLiteral("encrypt"), file};
        QTest::newRow(QByteArray(name + ", decrypt").constData())
            << kind << QStringList{p, QStringLiteral("decrypt"), file};
        QTest::newRow(QByteArray(name + ", get").constData())
            << kind << QStringList{p, QStringLiteral("get"), file, QStringLiteral("x")};
        QTest::newRow(QByteArray(name + ", set").constData())
            << kind
            << QStringList{p, QStringLiteral("set"), file, QStringLiteral("x"),
                           QStringLiteral("v")};
    }
}

// No hang, no endless read, and something that is there is never taken for a missing file.
void TestZefctl::badFilesAreRefusedAndKept() {
    QFETCH(BadFile, kind);
    QFETCH(QStringList, arguments);
    // Planted against the settings read limit, so the too-large kind is too large for what zefctl
    // reads.
    QVERIFY(bad_file::plant(m_file, kind, velmoric::read_limit::settings));
    const auto result = run(arguments);
    // Checked first: a child that hangs is reported as hung rather than by its exit code.
    QVERIFY2(!result.timed_out, "zefctl hung");
    QCOMPARE(result.exit_code, 1);
    QVERIFY(result.out.isEmpty());
    // The error must name the file: "zefctl: ", the path, then a space.
    QVERIFY2(result.err.startsWith("zefctl: " + m_file.toUtf8() + ' '), result.err.constData());
    // Whatever was planted must still be there as planted, so no action replaced it or wrote into
    // it.
    QVERIFY(bad_file::untouched(m_file, kind, velmoric::read_limit::settings));
}

QTEST_GUILESS_MAIN(TestZefctl)
#include "test_zefctl.moc"
