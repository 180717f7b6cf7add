// An application that measures how long the GUI thread works on one event at a time, so that a
// benchmark can tell whether the window ever keeps a frame waiting.
#include "timed_application.h"

#include <QAbstractEventDispatcher>
#include <QThread>

#include <algorithm>

TimedApplication::TimedApplication(int &argc, char **argv) : QApplication(argc, argv) {
    m_clock.start();
    QAbstractEventDispatcher *dispatcher = eventDispatcher();
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
        credit();
        m_sleeping = true;
    });
    // Also emitted when the thread did not sleep; only a wake after a sleep starts a new mark.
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
    credit();
    // Taken now: the receiver may be gone once the event was delivered.
    const char *receiverClass = receiver->metaObject()->className();
    const int eventType = int(event->type());
    m_own.push_back(0);
    const bool result = QApplication::notify(receiver, event);
    credit();
    if (m_own.back() > m_longest) {
        m_longest = m_own.back();
        m_longestWhat = QString::fromLatin1(receiverClass) % QStringLiteral(", event type ") %
                        QString::number(eventType);
    }
    m_own.pop_back();
    return result;
}

void TimedApplication::credit() {
    const qint64 now = m_clock.nsecsElapsed();
    if (!m_sleeping && !m_own.empty())
        m_own.back() += now - m_mark;
    m_mark = now;
}

void TimedApplication::resetLongest() {
    m_longest = 0;
    m_longestWhat.clear();
}

QString TimedApplication::longestWhat() const {
    return m_longestWhat;
}

double TimedApplication::longestMs() const {
    return double(m_longest) / 1e6;
}
