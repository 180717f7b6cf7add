// The atomic save helper.
#include "framework/save_file.h"

#include <QtTest>

#include <cerrno>

#include <sys/mount.h>
#include <unistd.h>

class TestSaveFile : public QObject {
    Q_OBJECT

private slots:
    void replacesContent();
    void failureKeepsWhatWasThere_data();
    void failureKeepsWhatWasThere();
    void fullDiskIsNamed();
};

void TestSaveFile::replacesContent() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file.json"));
    // The first save creates the file; the error pointer is optional.
    QVERIFY(velmoric::save_file(path, "old"));
    QString error;
    QVERIFY(velmoric::save_file(path, "new content", &error));
    QVERIFY(error.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("new content"));
    // No temporary file is left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("file.json")});
}

void TestSaveFile::failureKeepsWhatWasThere_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("missing directory") << QStringLiteral("missing/file.json");
    QTest::newRow("target is a directory") << QStringLiteral("directory");
}

void TestSaveFile::failureKeepsWhatWasThere() {
    QFETCH(QString, target);
    QTemporaryDir dir;
    // Both rows get this directory with a file inside, so each can check that a failed save leaves
    // a non-empty directory and its content as they were.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("directory")));
    QVERIFY(velmoric::save_file(dir.filePath(QStringLiteral("directory/inside")), "kept"));

    QString error;
    QVERIFY(!velmoric::save_file(dir.filePath(target), "content", &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("directory"))).isDir());
    QFile kept(dir.filePath(QStringLiteral("directory/inside")));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("kept"));
    // The failed save into missing/ must not have created that directory.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
}

// Qt itself calls a short write an unknown error.
void TestSaveFile::fullDiskIsNamed() {
    QTemporaryDir dir;
    const QByteArray mountPoint = QFile::encodeName(dir.path());
    // A 64k tmpfs mounted over the temporary directory makes the later 256 KiB write (256 << 10 =
    // 262144 bytes) run out of space. Mounting needs privileges, so otherwise the test is skipped.
    if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=64k") != 0)
        QSKIP("a small file system cannot be mounted here (needs root)");
    // The guard is declared after dir, so it unmounts before QTemporaryDir removes the directory;
    // MNT_DETACH detaches even if the mount is busy.
    const auto unmount = qScopeGuard([&] { ::umount2(mountPoint.constData(), MNT_DETACH); });
    const QString path = dir.filePath(QStringLiteral("file.json"));
    QVERIFY(velmoric::save_file(path, "old"));

    QString error;
    QVERIFY(!velmoric::save_file(path, QByteArray(256 << 10, 'x'), &error));
    // The error must be the system's own ENOSPC text, compared exactly.
    QCOMPARE(error, qt_error_string(ENOSPC));
    QFile kept(path);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The failed save leaves the earlier content in place.
    QCOMPARE(kept.readAll(), QByteArray("old"));
}

QTEST_GUILESS_MAIN(TestSaveFile)
#include "test_save_file.moc"
