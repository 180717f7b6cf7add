// An application that measures the longest stretch the GUI thread works without delivering an
// event, so that a benchmark can tell whether the window ever keeps a frame waiting.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QString>

#include <vector>

class TimedApplication : public QApplication {
public:
    TimedApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Starts a new measurement of the longest stretch.
    void resetLongest();
    // Milliseconds of the longest stretch since the reset: from one event's start or end, or a
    // wake from sleep, to the next of these, inside the delivery of an event.
    double longestMs() const;
    // Which event the longest stretch belonged to: the receiver's class and the event's type.
    QString longestWhat() const;

private:
    // Ends the current stretch.
    void mark();

    QElapsedTimer m_clock;
    qint64 m_mark = 0;
    bool m_sleeping = false;
    // The events being delivered, innermost last.
    std::vector<QString> m_delivering;
    qint64 m_longest = 0;
    QString m_longestWhat;
};
