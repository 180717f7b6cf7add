// Benchmark figures gathered over interleaved rounds of fresh processes: a series of values
// reported as its median and range, and running one child process with a timer.
#include "child_series.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTextStream>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// With an even count the two middle values are averaged: 1, 2, 3 and 4 give 2.5, unlike measure's
// upper middle.
double Series::median() const {
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t middle = sorted.size() / 2;
    return sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// values must not be empty, or the end iterator is dereferenced; the same holds for high().
double Series::low() const {
    return *std::min_element(values.begin(), values.end());
}

double Series::high() const {
    return *std::max_element(values.begin(), values.end());
}

namespace {

// RUSAGE_CHILDREN sums all children that have been waited for, so only the difference before and
// after one run belongs to that child.
double childrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    // Seconds and microseconds of user and system time are added separately, then combined.
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

void Series::print(const char *unit, double target) const {
    // The name is left-aligned in 44 columns, so figures line up across series.
    std::printf("%-44s median %9.3f %s   range %9.3f .. %9.3f", qPrintable(name), median(), unit,
                low(), high());
    if (target > 0)
        std::printf("   aim at most %.2f%s", target, median() <= target ? "" : "  OVER");
    std::printf("\n");
    // Flushed at once so each line appears in order with child output forwarded to standard error.
    std::fflush(stdout);
}

ChildRun runChild(const QString &program, const QStringList &arguments,
                  const QString &workingDirectory, const QList<int> &acceptedExits) {
    QProcess process;
    process.setWorkingDirectory(workingDirectory);
    // The child's standard error goes straight to ours, while its standard output is kept for the
    // result.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const double cpuBefore = childrenCpuSeconds();
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    // -1 waits without a time limit.
    const bool finished = process.waitForFinished(-1);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const double cpuSeconds = childrenCpuSeconds() - cpuBefore;
    // A failed start, a crash or an exit code outside acceptedExits (by default only 0) ends the
    // whole benchmark.
    if (!finished || process.exitStatus() != QProcess::NormalExit ||
        !acceptedExits.contains(process.exitCode())) {
        QTextStream(stderr) << program << " " << arguments.join(QLatin1Char(' '))
                            << " failed: " << process.errorString() << ", exit code "
                            << process.exitCode() << '\n';
        std::exit(1);
    }
    // Standard output is read only after the child has finished.
    return {seconds, cpuSeconds, process.readAllStandardOutput()};
}
