// An application that measures the longest stretch the GUI thread works without delivering an
// event, so that a benchmark can tell whether the window ever keeps a frame waiting.
#include "timed_application.h"

#include <QAbstractEventDispatcher>
#include <QThread>

TimedApplication::TimedApplication(int &argc, char **argv) : QApplication(argc, argv) {
    m_clock.start();
    QAbstractEventDispatcher *dispatcher = eventDispatcher();
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
        mark();
        m_sleeping = true;
    });
    // Also emitted when the thread did not sleep; only a wake after a sleep starts a stretch.
    connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] {
        if (!m_sleeping)
            return;
        m_sleeping = false;
        m_mark = m_clock.nsecsElapsed();
    });
}

bool TimedApplication::notify(QObject *receiver, QEvent *event) {
    // A worker thread's events keep no frame of the window waiting.
    if (QThread::currentThread() != thread())
        return QApplication::notify(receiver, event);
    mark();
    // Named now: the receiver may be gone once the event was delivered.
    m_delivering.push_back(QString::fromLatin1(receiver->metaObject()->className()) %
                           QStringLiteral(", event type ") % QString::number(int(event->type())));
    const bool result = QApplication::notify(receiver, event);
    mark();
    m_delivering.pop_back();
    return result;
}

void TimedApplication::mark() {
    const qint64 now = m_clock.nsecsElapsed();
    if (!m_sleeping && !m_delivering.empty() && now - m_mark > m_longest) {
        m_longest = now - m_mark;
        m_longestWhat = m_delivering.back();
    }
    m_mark = now;
}

void TimedApplication::resetLongest() {
    m_longest = 0;
    m_longestWhat.clear();
}

double TimedApplication::longestMs() const {
    return double(m_longest) / 1e6;
}

QString TimedApplication::longestWhat() const {
    return m_longestWhat;
}
