// Benchmark figures gathered over interleaved rounds of fresh processes: a series of values
// reported as its median and range, and running one child process with a timer.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

struct Series {
    QString name;
    std::vector<double> values;

    double median() const;
    double low() const;
    double high() const;
    // One line: name, median, range and unit; with a target, "OVER" when the median misses it.
    void print(const char *unit, double target = 0) const;
};

struct ChildRun {
    double seconds;
    // User and system time of the child: on a machine shared with other work, the steadier figure.
    double cpuSeconds;
    QByteArray output;
};

// Runs program to its end with standard error passed through; a failed start, a crash or an exit
// code other than those accepted ends the benchmark with a message.
ChildRun runChild(const QString &program, const QStringList &arguments,
                  const QString &workingDirectory = QString(), const QList<int> &acceptedExits = {0});
