// Writes files one after another on a thread of its own, each atomically and durably through the
// shared save helper, so that the window goes on while a save of many files runs.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThread>

class SaveQueue : public QObject {
    Q_OBJECT
public:
    explicit SaveQueue(QObject *parent = nullptr);
    // Writes what is queued, then ends the thread.
    ~SaveQueue() override;

    // Queues content for path; signalWritten tells the outcome, in the order of the queue.
    void enqueue(int id, const QString &path, const QByteArray &content);
    // Bytes queued and not yet reported written.
    qint64 pendingBytes() const;
    // True while no file is queued or being written.
    bool isIdle() const;

signals:
    void signalWritten(int id, bool written, const QString &error);

private:
    QThread m_thread;
    // Lives in m_thread: the writes queued to it run there, in order.
    QObject *m_writer;
    qint64 m_pendingBytes = 0;
    int m_pendingFiles = 0;
};
