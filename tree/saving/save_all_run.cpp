// Saves many files with the window responsive: the GUI thread takes the bytes of one file at a
// time, a worker writes them, a progress dialog shows how far the save got, and a file loses its
// change marks only once its write succeeded.
#include "tree/saving/save_all_run.h"

#include "tree/zef_tree_model.h"

#include "model/tree_object.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressDialog>
#include <QSet>

namespace {

// Taking bytes is the GUI thread's share: a slice of it stays well inside one frame.
const int takeSliceMs = 5;
// A short save shows no dialog at all.
const int dialogDelayMs = 400;
// Each report adds log rows and repaints the dialog and the log: done for every written file on
// its own, the repaints were a fifth of the GUI thread's share of a large save.
const int reportIntervalMs = 50;

} // namespace

SaveAllRun::SaveAllRun(ZefTreeModel &model, QWidget *dialogParent)
    : m_model(model), m_dialogParent(dialogParent) {
    m_take.setInterval(0);
    connect(&m_take, &QTimer::timeout, this, &SaveAllRun::slotTake);
    connect(&m_queue, &SaveQueue::signalWritten, this, &SaveAllRun::slotWritten);
    m_report.setSingleShot(true);
    m_report.setInterval(reportIntervalMs);
    connect(&m_report, &QTimer::timeout, this, &SaveAllRun::reportFinished);
}

SaveAllRun::~SaveAllRun() = default;

void SaveAllRun::run(const QList<QModelIndexList> &groups) {
    QSet<QModelIndex> named;
    for (const QModelIndexList &group : groups) {
        bool first = true;
        for (const QModelIndex &file : group) {
            if (named.contains(file))
                continue;
            named.insert(file);
            m_jobs.append({file, !first, State::Waiting, {}});
            first = false;
        }
    }
    if (m_jobs.isEmpty())
        return;
    QProgressDialog progress(tr("Saving files..."), QString(), 0, m_jobs.size(), m_dialogParent);
    // Not modal: a modal dialog runs the events inside each setValue, so that every written file's
    // report could nest in the one before. The loop below keeps the user's input out instead.
    progress.setWindowModality(Qt::NonModal);
    progress.setMinimumDuration(dialogDelayMs);
    progress.setValue(0);
    m_progress = &progress;
    QEventLoop loop;
    m_loop = &loop;
    m_take.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    m_take.stop();
    m_report.stop();
    m_loop = nullptr;
    m_progress = nullptr;
}

void SaveAllRun::slotTake() {
    QElapsedTimer slice;
    slice.start();
    bool waiting = false;
    while (m_nextToTake < m_jobs.size() && slice.elapsed() < takeSliceMs) {
        // The worker first: too many bytes in hand, or the file before in a group not written.
        waiting = m_queue.pendingBytes() >= maxPendingBytes ||
                  !take(m_jobs[m_nextToTake], m_nextToTake);
        if (waiting)
            break;
        ++m_nextToTake;
    }
    // The worker's next outcome starts taking again.
    if (waiting || m_nextToTake == m_jobs.size())
        m_take.stop();
    reportSoon();
}

bool SaveAllRun::take(Job &job, int id) {
    if (job.followsPrevious) {
        const State before = m_jobs.at(id - 1).state;
        if (before == State::Queued)
            return false;
        if (before == State::Failed || before == State::GivenUp) {
            job.state = State::GivenUp;
            return true;
        }
    }
    const auto node = m_model.node(job.file);
    if (!node || !node->isChanged()) {
        job.state = State::Unchanged;
        return true;
    }
    QByteArray content;
    QString path;
    if (!m_model.prepareSave(job.file, content, path, job.warnings)) {
        job.state = State::Failed;
        return true;
    }
    job.state = State::Queued;
    m_queue.enqueue(id, path, content);
    return true;
}

void SaveAllRun::slotWritten(int id, bool written, const QString &error) {
    Job &job = m_jobs[id];
    if (!written)
        job.warnings << error;
    job.state = written ? State::Saved : State::Failed;
    m_model.finishSave(job.file, written);
    if (m_nextToTake < m_jobs.size() && !m_take.isActive())
        m_take.start();
    reportSoon();
}

void SaveAllRun::reportSoon() {
    if (m_nextToTake == m_jobs.size() && m_queue.isIdle())
        reportFinished();
    else if (!m_report.isActive())
        m_report.start();
}

void SaveAllRun::reportFinished() {
    while (m_nextToReport < m_jobs.size()) {
        const Job &job = m_jobs.at(m_nextToReport);
        if (job.state == State::Waiting || job.state == State::Queued)
            break;
        if (job.state == State::Saved || job.state == State::Failed) {
            const auto node = m_model.node(job.file);
            emit signalFileDone(node ? node->name() : QString(), job.state == State::Saved,
                                job.warnings);
        }
        ++m_nextToReport;
    }
    if (m_progress)
        m_progress->setValue(m_nextToReport);
    if (m_nextToReport == m_jobs.size() && m_loop)
        m_loop->quit();
}
