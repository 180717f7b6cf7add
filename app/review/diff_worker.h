// Makes the diff of one file off the GUI thread: it reads the bytes on disk and compares them
// with the bytes a save would write. Only the latest request is answered; an older one still
// running is left to finish and its answer dropped.
#pragma once

#include "app/review/file_diff.h"

#include <QByteArray>
#include <QObject>
#include <QString>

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
    bool isBusy() const;

signals:
    void signalReady(const DiffWorker::Result &result);

private:
    void start();
    void slotFinished();

    struct Request {
        QString key;
        QString diskPath;
        QByteArray after;
    };
    // One diff runs at a time; a request made meanwhile waits here, replacing an older one.
    QFutureWatcher<Result> *m_running = nullptr;
    bool m_runningWanted = false;
    bool m_hasWaiting = false;
    Request m_waiting;
};

Q_DECLARE_METATYPE(DiffWorker::Result)
