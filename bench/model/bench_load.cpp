// Times loading a definition directory against reading and parsing the same files raw, and
// zefctl check against the load, each in fresh processes over interleaved rounds; reports the
// peak memory of the load against the size of the files.
#include "child_series.h"

#include "model/workspace.h"
#include "model/zef_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <boost/json/parse.hpp>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

const char usage[] = "Usage: zef_bench_load [--rounds N] [TYPES...]   (default 10000 100000 300000)\n";

// The files the loader reads, in the order it reads them.
QFileInfoList definitionFiles(const QDir &directory) {
    QDir listing(directory);
    listing.setNameFilters({QStringLiteral("*.zef")});
    QFileInfoList entries = listing.entryInfoList();
    listing.setNameFilters({QStringLiteral("*.zeflcs")});
    entries += listing.entryInfoList();
    return entries;
}

// The reference: every file read and parsed by Boost.JSON, each document dropped before the next.
void readAndParse(const QDir &directory) {
    for (const QFileInfo &entry : definitionFiles(directory)) {
        QFile file(entry.filePath());
        if (!file.open(QIODevice::ReadOnly))
            std::exit(1);
        const QByteArray bytes = file.readAll();
        boost::json::error_code error;
        const boost::json::value document =
            boost::json::parse(boost::json::string_view(bytes.constData(), bytes.size()), error);
        if (error)
            std::exit(1);
    }
}

double cpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Prints the wall and processor milliseconds of the work and the process's peak resident memory
// in kilobytes. The load leaves its tree to the end of the process, as zefctl does.
int runChildMode(const QString &mode, const QDir &directory) {
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = cpuMilliseconds();
    if (mode == QLatin1String("raw"))
        readAndParse(directory);
    else if (mode == QLatin1String("load"))
        loadWorkspace(ZefFiles::instance(), directory);
    else
        return 2;
    const double cpu = cpuMilliseconds() - cpuStart;
    const double wall = double(timer.nsecsElapsed()) / 1e6;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.3f %.3f %ld\n", wall, cpu, usage.ru_maxrss);
    std::fflush(stdout);
    std::_Exit(0);
}

// One child's figures: wall and processor milliseconds of its work, and its peak memory.
struct WorkFigures {
    double wall;
    double cpu;
    double peakBytes;
};

WorkFigures workFigures(const ChildRun &run) {
    const QList<QByteArray> figures = run.output.trimmed().split(' ');
    return {figures.value(0).toDouble(), figures.value(1).toDouble(),
            figures.value(2).toDouble() * 1024};
}

qint64 filesSize(const QDir &directory) {
    qint64 bytes = 0;
    for (const QFileInfo &entry : definitionFiles(directory))
        bytes += entry.size();
    return bytes;
}

void measure(int types, int rounds) {
    QTemporaryDir base;
    const QString directory = base.filePath(QStringLiteral("zef"));
    runChild(QStringLiteral(ZEF_WORKSPACE_GENERATOR), {QString::number(types), directory});
    const qint64 bytes = filesSize(QDir(directory));
    const QString self = QCoreApplication::applicationFilePath();
    const QString zefctl = QStringLiteral(ZEFCTL_PROGRAM);
    const QStringList raw{QStringLiteral("--child"), QStringLiteral("raw"), directory};
    const QStringList load{QStringLiteral("--child"), QStringLiteral("load"), directory};
    const QStringList check{QStringLiteral("check"), directory};

    Series rawWall{QStringLiteral("raw read, parse and discard, wall"), {}};
    Series loadWall{QStringLiteral("load, wall"), {}};
    Series loadWallRatio{QStringLiteral("load / raw, wall, per round"), {}};
    Series rawCpu{QStringLiteral("raw read, parse and discard, processor"), {}};
    Series loadCpu{QStringLiteral("load, processor"), {}};
    Series loadCpuRatio{QStringLiteral("load / raw, processor, per round"), {}};
    Series loadProcess{QStringLiteral("load process, start to exit, wall"), {}};
    Series checkProcess{QStringLiteral("zefctl check process, wall"), {}};
    Series checkWallRatio{QStringLiteral("zefctl check / load process, wall, per round"), {}};
    Series checkCpuRatio{QStringLiteral("zefctl check / load process, processor"), {}};
    Series memory{QStringLiteral("load peak resident memory / file bytes"), {}};
    // One untimed pass of each brings the files into the page cache for all of them alike.
    runChild(self, raw);
    runChild(self, load);
    for (int round = 0; round < rounds; ++round) {
        WorkFigures rawFigures{};
        WorkFigures loadFigures{};
        ChildRun loadRun{};
        ChildRun checkRun{};
        // The order turns every round so that no side always runs first.
        for (int step = 0; step < 3; ++step) {
            switch ((round + step) % 3) {
            case 0:
                rawFigures = workFigures(runChild(self, raw));
                break;
            case 1:
                loadRun = runChild(self, load);
                loadFigures = workFigures(loadRun);
                break;
            default:
                checkRun = runChild(zefctl, check, QString(), {0, 1});
            }
        }
        rawWall.values.push_back(rawFigures.wall);
        loadWall.values.push_back(loadFigures.wall);
        loadWallRatio.values.push_back(loadFigures.wall / rawFigures.wall);
        rawCpu.values.push_back(rawFigures.cpu);
        loadCpu.values.push_back(loadFigures.cpu);
        loadCpuRatio.values.push_back(loadFigures.cpu / rawFigures.cpu);
        loadProcess.values.push_back(loadRun.seconds * 1000);
        checkProcess.values.push_back(checkRun.seconds * 1000);
        checkWallRatio.values.push_back(checkRun.seconds / loadRun.seconds);
        checkCpuRatio.values.push_back(checkRun.cpuSeconds / loadRun.cpuSeconds);
        memory.values.push_back(loadFigures.peakBytes / double(bytes));
    }
    std::printf("\n%d types, %.1f MB of files, %d rounds\n", types, double(bytes) / 1048576.0,
                rounds);
    rawWall.print("ms");
    loadWall.print("ms");
    loadWallRatio.print("x ", 1.3);
    rawCpu.print("ms");
    loadCpu.print("ms");
    loadCpuRatio.print("x ", 1.3);
    loadProcess.print("ms");
    checkProcess.print("ms");
    checkWallRatio.print("x ", 1.3);
    checkCpuRatio.print("x ", 1.3);
    memory.print("x ", 1.7);
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    if (arguments.size() == 3 && arguments.first() == QLatin1String("--child"))
        return runChildMode(arguments.at(1), QDir(arguments.at(2)));
    int rounds = 5;
    if (arguments.size() >= 2 && arguments.first() == QLatin1String("--rounds")) {
        rounds = arguments.at(1).toInt();
        arguments = arguments.mid(2);
    }
    QList<int> sizes;
    for (const QString &argument : arguments)
        sizes.append(argument.toInt());
    if (sizes.isEmpty())
        sizes = {10000, 100000, 300000};
    if (rounds < 1 || sizes.contains(0)) {
        std::fputs(usage, stderr);
        return 2;
    }
    for (int types : sizes)
        measure(types, rounds);
    return 0;
}
