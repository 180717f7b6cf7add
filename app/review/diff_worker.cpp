// Makes the diff of one file off the GUI thread.
#include "app/review/diff_worker.h"

#include "framework/regular_file.h"

#include <QFutureWatcher>
#include <QThread>
#include <QtConcurrent>

namespace {

// Runs on a pool thread and touches nothing but its own arguments. An unreadable file returns at
// once with its reason and an empty diff.
DiffWorker::Result compareWithDisk(const QString &key, const QString &diskPath,
                                   const QByteArray &after) {
    DiffWorker::Result result;
    result.key = key;
    QByteArray before;
    if (!diskPath.isEmpty()) {
        QString reason;
        const velmoric::file_read read = velmoric::read_regular_file(
            diskPath, velmoric::read_limit::definition, before, &reason);
        if (read == velmoric::file_read::unreadable) {
            result.problem = diskPath % QLatin1Char(' ') % reason;
            return result;
        }
        // A file that is not there compares as empty, so every line of after shows as added.
        if (read == velmoric::file_read::missing)
            before.clear();
    }
    result.diff = FileDiff::compare(before, after);
    return result;
}

} // namespace

DiffWorker::DiffWorker(QObject *parent) : QObject(parent) {
    // Registers Result so it can be carried in signalReady across queued connections.
    qRegisterMetaType<DiffWorker::Result>();
    // At least four threads, so a new diff can start beside up to three unwanted ones that are
    // still running.
    m_pool.setMaxThreadCount(qMax(4, QThread::idealThreadCount()));
}

void DiffWorker::request(const QString &key, const QString &diskPath, const QByteArray &after) {
    auto *watcher = new QFutureWatcher<Result>(this);
    connect(watcher, &QFutureWatcherBase::finished, this,
            [this, watcher] { slotFinished(watcher); });
    // QtConcurrent::run copies key, diskPath and after into the task.
    watcher->setFuture(QtConcurrent::run(&m_pool, compareWithDisk, key, diskPath, after));
    m_wanted = watcher;
}

void DiffWorker::cancel() {
    m_wanted = nullptr;
}

void DiffWorker::slotFinished(QFutureWatcher<Result> *watcher) {
    // Every watcher is deleted, whether its answer is wanted or not, so dropped runs do not pile
    // up as children.
    watcher->deleteLater();
    // Only the latest request counts; after cancel() m_wanted is null, so no watcher matches it.
    if (watcher != m_wanted)
        return;
    m_wanted = nullptr;
    emit signalReady(watcher->result());
}
