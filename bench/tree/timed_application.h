// An application that measures how long the GUI thread works on one event at a time, so that a
// benchmark can tell whether the window ever keeps a frame waiting.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QString>

#include <vector>

class TimedApplication : public QApplication {
public:
    TimedApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Starts a new measurement of the longest event.
    void resetLongest();
    // Milliseconds of the longest event since the reset: its own work only, without the events
    // it delivered inside (a local event loop) and without the time the thread slept there.
    double longestMs() const;
    // What the longest event was: the receiver's class and the event's type.
    QString longestWhat() const;

private:
    // Credits the time since the last mark to the innermost event being delivered.
    void credit();

    QElapsedTimer m_clock;
    qint64 m_mark = 0;
    bool m_sleeping = false;
    // The own time of every event being delivered, innermost last.
    std::vector<qint64> m_own;
    qint64 m_longest = 0;
    QString m_longestWhat;
};
