// Timing a command over several runs and printing it, as every benchmark program reports.
#include "bench_timing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QTextStream>

#include <algorithm>
#include <vector>

// One stream shared by every caller; the function-local static is created on the first call.
QTextStream &benchOut() {
    static QTextStream stream(stdout);
    return stream;
}

Timing measure(const std::function<void(int)> &run, const std::function<void(int)> &prepare,
               int count) {
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        if (prepare)
            prepare(i);
        // Pending events run before the clock starts, so work queued by the previous run is not
        // counted.
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        run(i);
        // Nanoseconds are converted to milliseconds.
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    // count must be at least 1, or times is empty. With an even count the upper middle is taken:
    // runs of 1, 2, 3 and 4 ms give a median of 3.
    return {times[times.size() / 2], times.front(), times.back()};
}

void report(const char *what, const Timing &timing, double target) {
    QTextStream &out = benchOut();
    out << qSetFieldWidth(52) << Qt::left << QString::fromLatin1(what) << qSetFieldWidth(0)
        << "median " << QString::number(timing.median, 'f', 3) << " ms (range "
        << QString::number(timing.low, 'f', 3) << " to " << QString::number(timing.high, 'f', 3)
        << ")";
    // A target of 0 or below prints none. OVER appears when the median equals or exceeds the
    // target.
    if (target > 0)
        out << " target " << target << " ms" << (timing.median < target ? "" : "  OVER");
    out << Qt::endl;
}
