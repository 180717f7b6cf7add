// Writes files one after another on a thread of its own, each atomically and durably through the
// shared save helper, so that the window goes on while a save of many files runs.
#include "tree/saving/save_queue.h"

#include "framework/save_file.h"

SaveQueue::SaveQueue(QObject *parent) : QObject(parent), m_writer(new QObject) {
    m_writer->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_writer, &QObject::deleteLater);
    m_thread.start();
}

SaveQueue::~SaveQueue() {
    // Queued behind the writes, so that none of them is dropped.
    QMetaObject::invokeMethod(
        m_writer, [this] { m_thread.quit(); }, Qt::QueuedConnection);
    m_thread.wait();
}

void SaveQueue::enqueue(int id, const QString &path, const QByteArray &content) {
    m_pendingBytes += content.size();
    ++m_pendingFiles;
    QMetaObject::invokeMethod(
        m_writer,
        [this, id, path, content] {
            QString error;
            const bool written = velmoric::save_file(path, content, &error);
            const qint64 size = content.size();
            QMetaObject::invokeMethod(
                this,
                [this, id, written, error, size] {
                    m_pendingBytes -= size;
                    --m_pendingFiles;
                    emit signalWritten(id, written, error);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

qint64 SaveQueue::pendingBytes() const {
    return m_pendingBytes;
}

bool SaveQueue::isIdle() const {
    return m_pendingFiles == 0;
}
