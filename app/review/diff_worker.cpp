// Makes the diff of one file off the GUI thread.
#include "app/review/diff_worker.h"

#include "framework/regular_file.h"

#include <QFutureWatcher>
#include <QtConcurrent>

namespace {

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
        if (read == velmoric::file_read::missing)
            before.clear();
    }
    result.diff = FileDiff::compare(before, after);
    return result;
}

} // namespace

DiffWorker::DiffWorker(QObject *parent) : QObject(parent) {
    qRegisterMetaType<DiffWorker::Result>();
}

void DiffWorker::request(const QString &key, const QString &diskPath, const QByteArray &after) {
    m_waiting = {key, diskPath, after};
    m_hasWaiting = true;
    m_runningWanted = false;
    if (!m_running)
        start();
}

void DiffWorker::cancel() {
    m_hasWaiting = false;
    m_waiting = Request();
    m_runningWanted = false;
}

bool DiffWorker::isBusy() const {
    return m_running || m_hasWaiting;
}

void DiffWorker::start() {
    const Request request = m_waiting;
    m_waiting = Request();
    m_hasWaiting = false;
    m_runningWanted = true;
    m_running = new QFutureWatcher<Result>(this);
    connect(m_running, &QFutureWatcherBase::finished, this, &DiffWorker::slotFinished);
    m_running->setFuture(
        QtConcurrent::run(compareWithDisk, request.key, request.diskPath, request.after));
}

void DiffWorker::slotFinished() {
    const Result result = m_running->result();
    const bool wanted = m_runningWanted;
    m_running->deleteLater();
    m_running = nullptr;
    m_runningWanted = false;
    if (m_hasWaiting)
        start();
    if (wanted)
        emit signalReady(result);
}
