// The worker that writes files for a save of many files: outcomes in queue order, the bytes as
// given, and a failure told with its reason.
#include "tree/saving/save_queue.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestSaveQueue : public QObject {
    Q_OBJECT

private slots:
    void writesInOrder();
    void failureHasAReason();
    void destructionWritesWhatIsQueued();
};

namespace {

// An unopenable or missing file yields an empty array, so a file that was never written fails the
// comparison against its non-empty expected bytes.
QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void TestSaveQueue::writesInOrder() {
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    SaveQueue queue;
    QSignalSpy written(&queue, &SaveQueue::signalWritten);
    const int files = 20;
    // File i holds 1000*(i+1) copies of the letter 'a'+i, so f3 is 4000 'd's; a swapped, cut or
    // merged file shows up as a wrong size or letter.
    for (int i = 0; i < files; ++i)
        queue.enqueue(i, directory.filePath(QStringLiteral("f%1").arg(i)),
                      QByteArray(1000 * (i + 1), char('a' + i)));
    // This is checked straight after the last enqueue, with no event loop run, so the test expects
    // the writes to still be in progress here.
    QVERIFY(queue.pendingBytes() > 0);
    QVERIFY(!queue.isIdle());
    // QTRY_COMPARE keeps running the event loop until all twenty signals have arrived or its
    // timeout ends.
    QTRY_COMPARE(written.count(), files);
    for (int i = 0; i < files; ++i) {
        // Signal argument 0 is the id given to enqueue and argument 1 tells success; the spy keeps
        // arrival order, so this checks queue order.
        QCOMPARE(written.at(i).at(0).toInt(), i);
        QVERIFY(written.at(i).at(1).toBool());
        QCOMPARE(readAll(directory.filePath(QStringLiteral("f%1").arg(i))),
                 QByteArray(1000 * (i + 1), char('a' + i)));
    }
    QCOMPARE(queue.pendingBytes(), 0);
    QVERIFY(queue.isIdle());
    // Only the files themselves: no temporary file is left beside them.
    QCOMPARE(QDir(directory.path()).entryList(QDir::Files).size(), files);
}

void TestSaveQueue::failureHasAReason() {
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    SaveQueue queue;
    QSignalSpy written(&queue, &SaveQueue::signalWritten);
    // The subdirectory "missing" is never created, so this write must fail; the second item is
    // still written afterwards.
    queue.enqueue(1, directory.filePath(QStringLiteral("missing/f")), "content");
    queue.enqueue(2, directory.filePath(QStringLiteral("g")), "content");
    QTRY_COMPARE(written.count(), 2);
    QCOMPARE(written.at(0).at(1).toBool(), false);
    // Argument 2 carries the failure's reason as text.
    QVERIFY(!written.at(0).at(2).toString().isEmpty());
    QCOMPARE(written.at(1).at(1).toBool(), true);
}

void TestSaveQueue::destructionWritesWhatIsQueued() {
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    {
        // The queue is destroyed at the end of this block without any event loop having run, so
        // every file checked below must be written during destruction.
        SaveQueue queue;
        for (int i = 0; i < 10; ++i)
            queue.enqueue(i, directory.filePath(QStringLiteral("f%1").arg(i)), "content");
    }
    for (int i = 0; i < 10; ++i)
        QCOMPARE(readAll(directory.filePath(QStringLiteral("f%1").arg(i))), QByteArray("content"));
}

QTEST_MAIN(TestSaveQueue)
#include "test_save_queue.moc"
