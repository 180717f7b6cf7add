// The one reader of files: regular files only, up to a limit, and never a block.
#include "framework/regular_file.h"
#include "tests/support/bad_file.h"

#include <QtTest>

#include <memory>

namespace {

// The limit for every read here, 1000 bytes: the "exactly at the limit" row writes 1000 bytes and
// must read, and the too-large reason in notRegular names 1001 bytes against it.
constexpr qint64 limit = 1000;

// Collects what read_regular_file reports. The result starts as unreadable, not read.
struct outcome {
    velmoric::file_read result = velmoric::file_read::unreadable;
    QByteArray content;
    QString reason;
};

// The read on a thread of its own: one that blocks fails the test.
bool readWithin(const QString &path, outcome &out) {
    // The lambda writes into a heap outcome it shares, not into out. So out is only assigned after
    // bad_file::finishes reports that the read completed.
    auto read = std::make_shared<outcome>();
    if (!bad_file::finishes([read, path] {
            read->result = velmoric::read_regular_file(path, limit, read->content, &read->reason);
        }))
        return false;
    out = *read;
    return true;
}

} // namespace

class TestRegularFile : public QObject {
    Q_OBJECT

private slots:
    void init();
    void regularFiles_data();
    void regularFiles();
    void missing_data();
    void missing();
    void notRegular_data();
    void notRegular();
    void reusesTheBuffer();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Runs before each test function, so each test starts in a new, empty temporary directory;
// replacing the pointer destroys the previous QTemporaryDir.
void TestRegularFile::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestRegularFile::regularFiles_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("small") << QByteArray("{\"a\":1}");
    // The limit itself is still allowed; a file one byte longer is the too-large case in
    // notRegular.
    QTest::newRow("exactly at the limit") << QByteArray(int(limit), 'x');
}

void TestRegularFile::regularFiles() {
    QFETCH(QByteArray, content);
    const QString path = m_dir->filePath(QStringLiteral("file"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    // Through a link too: only what the link ends at counts.
    const QString link = m_dir->filePath(QStringLiteral("link"));
    // On Unix QFile::link makes a symbolic link, so the second pass reads through it to the same
    // file.
    QVERIFY(QFile::link(path, link));
    for (const QString &name : {path, link}) {
        outcome read;
        QVERIFY(readWithin(name, read));
        QCOMPARE(read.result, velmoric::file_read::read);
        QCOMPARE(read.content, content);
    }
}

void TestRegularFile::missing_data() {
    QTest::addColumn<QString>("relative");
    QTest::newRow("no file") << QStringLiteral("none");
    QTest::newRow("no folder") << QStringLiteral("none/file");
    QTest::newRow("empty path") << QString();
}

void TestRegularFile::missing() {
    QFETCH(QString, relative);
    outcome read;
    // The empty row passes an empty path itself, rather than filePath of an empty name, which
    // would point at the temporary directory.
    QVERIFY(readWithin(relative.isEmpty() ? QString() : m_dir->filePath(relative), read));
    QCOMPARE(read.result, velmoric::file_read::missing);
    QCOMPARE(read.reason, QStringLiteral("does not exist"));
}

void TestRegularFile::notRegular_data() {
    QTest::addColumn<BadFile>("kind");
    QTest::addColumn<QString>("reason");
    const QString tooLarge =
        QStringLiteral("is too large: 1001 bytes, more than the 1000 bytes allowed for this file");
    const QString opened = QStringLiteral("cannot be opened: ");
    // Reasons are paired with bad_file::all() by position, so a kind added there needs its reason
    // at the same index here. Errno texts come from qt_error_string, so they match the platform's
    // wording.
    const QStringList reasons{QStringLiteral("is a named pipe (FIFO), not a regular file"),
                              QStringLiteral("is a device, not a regular file"),
                              opened + qt_error_string(ELOOP),
                              opened + qt_error_string(ENOENT),
                              QStringLiteral("is a directory"),
                              tooLarge};
    for (int index = 0; index < bad_file::all().size(); ++index) {
        const BadFile kind = bad_file::all().at(index);
        QTest::newRow(bad_file::name(kind)) << kind << reasons.at(index);
    }
}

// Each one is there, so never "missing": a writer must not put a file in its place.
void TestRegularFile::notRegular() {
    QFETCH(BadFile, kind);
    QFETCH(QString, reason);
    const QString path = m_dir->filePath(QStringLiteral("settings.json"));
    // The limit is passed so that the too-large kind is planted relative to the same 1000 bytes
    // the read uses.
    QVERIFY(bad_file::plant(path, kind, limit));
    outcome read;
    QVERIFY2(readWithin(path, read), "the read blocked");
    QCOMPARE(read.result, velmoric::file_read::unreadable);
    QCOMPARE(read.reason, reason);
    // A refused read must leave the content empty, not partly filled.
    QVERIFY(read.content.isEmpty());
}

void TestRegularFile::reusesTheBuffer() {
    const QString path = m_dir->filePath(QStringLiteral("file"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("abc");
    file.close();
    QByteArray buffer;
    // Reserving 4096 bytes gives an allocation large enough for the 3-byte file, so the read has
    // no need to allocate.
    buffer.reserve(4096);
    const char *memory = buffer.constData();
    // Called directly, without a thread and without a reason pointer, so the reason argument is
    // optional.
    QCOMPARE(velmoric::read_regular_file(path, limit, buffer), velmoric::file_read::read);
    QCOMPARE(buffer, QByteArray("abc"));
    // The same data pointer after the read shows that the content went into the caller's reserved
    // memory rather than into a newly allocated array.
    QCOMPARE(buffer.constData(), memory);
}

QTEST_GUILESS_MAIN(TestRegularFile)
#include "test_regular_file.moc"
