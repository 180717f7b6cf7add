// Saves many files with the window responsive: the GUI thread takes the bytes of one file at a
// time, a worker writes them, a progress dialog shows how far the save got, and a file loses its
// change marks only once its write succeeded.
#pragma once

#include "tree/saving/save_queue.h"

#include <QList>
#include <QPersistentModelIndex>
#include <QStringList>
#include <QTimer>
#include <QVector>

class QEventLoop;
class QProgressDialog;
class QWidget;
class ZefTreeModel;

class SaveAllRun : public QObject {
    Q_OBJECT
public:
    // Bytes taken but not yet written, beyond which the GUI thread waits for the worker.
    static const qint64 maxPendingBytes = 64 * 1024 * 1024;

    SaveAllRun(ZefTreeModel &model, QWidget *dialogParent);
    ~SaveAllRun() override;

    // Writes the changed files of the groups, each group in order; a file of a group is written
    // only when the one before it was (a moved type must never leave both files). A file named
    // twice is written once. Returns when every file is written or given up; input to the window
    // waits until then, so that nothing changes between taking a file's bytes and writing them.
    void run(const QList<QModelIndexList> &groups);

signals:
    // The outcome of each file that was to be written, in the order of the groups.
    void signalFileDone(const QString &fileName, bool saved, const QStringList &warnings);

private:
    enum class State { Waiting, Queued, Unchanged, Saved, Failed, GivenUp };
    struct Job {
        QPersistentModelIndex file;
        // Written only after the job before it was.
        bool followsPrevious;
        State state;
        QStringList warnings;
    };

    void slotTake();
    // False when the job must wait for the one before it.
    bool take(Job &job, int id);
    void slotWritten(int id, bool written, const QString &error);
    // Reports soon, or at once when nothing is left to write.
    void reportSoon();
    void reportFinished();

    ZefTreeModel &m_model;
    QWidget *m_dialogParent;
    QVector<Job> m_jobs;
    int m_nextToTake = 0;
    int m_nextToReport = 0;
    SaveQueue m_queue;
    QTimer m_take;
    QTimer m_report;
    QEventLoop *m_loop = nullptr;
    QProgressDialog *m_progress = nullptr;
};
