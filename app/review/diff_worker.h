// Makes the diff of one file off the GUI thread: it reads the bytes on disk and compares them
// with the bytes a save would write. Only the latest request is answered; each request starts at
// once, and an older one still running is left to finish with its answer dropped.
#pragma once

#include "app/review/file_diff.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThreadPool>

template <typename T> class QFutureWatcher;

class DiffWorker : public QObject {
    Q_OBJECT
public:
    struct Result {
        // The key of the request this answers.
        QString key;
        FileDiff diff;
        // Why the bytes on disk could not be read; the diff is empty then.
        QString problem;
    };

    explicit DiffWorker(QObject *parent = nullptr);

    // Compares the file at diskPath (nothing there: an empty file; an empty path: no file) with
    // after. key comes back with the result.
    void request(const QString &key, const QString &diskPath, const QByteArray &after);
    // Drops the answer of every request made so far.
    void cancel();

signals:
    void signalReady(const DiffWorker::Result &result);

private:
    void slotFinished(QFutureWatcher<Result> *watcher);

    // Threads of their own, so that a diff waits neither behind other work nor, unless several
    // are still running, behind the diffs it made unwanted: a diff cannot be stopped once it
    // runs.
    QThreadPool m_pool;
    // The run of the latest request; null once its answer is dropped.
    QFutureWatcher<Result> *m_wanted = nullptr;
};

Q_DECLARE_METATYPE(DiffWorker::Result)
