// Times loading a definition directory against reading and parsing the same files raw, and
// zefctl check against the load, each in fresh processes over interleaved rounds; reports the
// peak memory of the load against the size of the files. Beside the raw reference, which keeps
// nothing, it times a reference that keeps its documents, a parse that builds no document at all,
// and what merely obtaining fresh memory of the size the loaded tree keeps costs: together the last
// two are what no loader that keeps such a tree goes below.
#include "child_series.h"

#include "model/workspace.h"
#include "model/zef_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/parse.hpp>

#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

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

// The reference: every file read and parsed by Boost.JSON, each document dropped before the next
// unless kept is given, where every document stays to the end of the process as the tree does.
void readAndParse(const QDir &directory, std::vector<boost::json::value> *kept = nullptr) {
    for (const QFileInfo &entry : definitionFiles(directory)) {
        QFile file(entry.filePath());
        if (!file.open(QIODevice::ReadOnly))
            std::exit(1);
        const QByteArray bytes = file.readAll();
        boost::json::error_code error;
        boost::json::value document =
            boost::json::parse(boost::json::string_view(bytes.constData(), bytes.size()), error);
        if (error)
            std::exit(1);
        if (kept)
            kept->push_back(std::move(document));
    }
}

// Takes every token and builds nothing: what parsing costs without any document.
struct SyntaxOnly {
    static constexpr std::size_t max_object_size = std::size_t(-1);
    static constexpr std::size_t max_array_size = std::size_t(-1);
    static constexpr std::size_t max_key_size = std::size_t(-1);
    static constexpr std::size_t max_string_size = std::size_t(-1);
    using Error = boost::json::error_code;
    using Text = boost::json::string_view;
    bool on_document_begin(Error &) { return true; }
    bool on_document_end(Error &) { return true; }
    bool on_object_begin(Error &) { return true; }
    bool on_object_end(std::size_t, Error &) { return true; }
    bool on_array_begin(Error &) { return true; }
    bool on_array_end(std::size_t, Error &) { return true; }
    bool on_key_part(Text, std::size_t, Error &) { return true; }
    bool on_key(Text, std::size_t, Error &) { return true; }
    bool on_string_part(Text, std::size_t, Error &) { return true; }
    bool on_string(Text, std::size_t, Error &) { return true; }
    bool on_number_part(Text, Error &) { return true; }
    bool on_int64(std::int64_t, Text, Error &) { return true; }
    bool on_uint64(std::uint64_t, Text, Error &) { return true; }
    bool on_double(double, Text, Error &) { return true; }
    bool on_bool(bool, Error &) { return true; }
    bool on_null(Error &) { return true; }
    bool on_comment_part(Text, Error &) { return true; }
    bool on_comment(Text, Error &) { return true; }
};

// Every file read as the references read it and parsed for its syntax only.
void readAndScan(const QDir &directory) {
    for (const QFileInfo &entry : definitionFiles(directory)) {
        QFile file(entry.filePath());
        if (!file.open(QIODevice::ReadOnly))
            std::exit(1);
        const QByteArray bytes = file.readAll();
        boost::json::basic_parser<SyntaxOnly> parser{boost::json::parse_options()};
        boost::json::error_code error;
        parser.write_some(false, bytes.constData(), std::size_t(bytes.size()), error);
        if (error)
            std::exit(1);
    }
}

// The mean size the loader asks for (heap bytes over allocations, counted with heaptrack over a
// generated workspace of 10,000 types).
const std::size_t treeBlockBytes = 80;

// The bytes of heap in use, with the allocator's own headers.
qint64 heapInUse() {
    const struct mallinfo2 heap = mallinfo2();
    return qint64(heap.uordblks + heap.hblkhd);
}

// Fresh heap memory until the heap in use grew by bytes, in blocks of the tree's mean size, each
// written once as a node is when it is built, and kept to the end of the process as the tree is.
void obtainMemory(qint64 bytes) {
    const qint64 start = heapInUse();
    for (int block = 0;; ++block) {
        // Checked now and then: the count walks the allocator's bins.
        if (block % 4096 == 0 && heapInUse() - start >= bytes)
            return;
        void *memory = std::malloc(treeBlockBytes);
        if (!memory)
            std::exit(1);
        std::memset(memory, 1, treeBlockBytes);
        // Kept in the compiler's view: a block nobody reads could be left out.
        asm volatile("" : : "r"(memory) : "memory");
    }
}

double cpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Prints the wall and processor milliseconds of the work, the process's peak resident memory in
// kilobytes and the bytes by which the work grew its heap. The load leaves its tree to the end of
// the process, as zefctl does. The operand is the directory, or the bytes of memory to obtain.
int runChildMode(const QString &mode, const QString &operand) {
    const qint64 heapBefore = heapInUse();
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = cpuMilliseconds();
    std::vector<boost::json::value> keptDocuments;
    if (mode == QLatin1String("raw"))
        readAndParse(QDir(operand));
    else if (mode == QLatin1String("raw-kept"))
        readAndParse(QDir(operand), &keptDocuments);
    else if (mode == QLatin1String("syntax"))
        readAndScan(QDir(operand));
    else if (mode == QLatin1String("load"))
        loadWorkspace(ZefFiles::instance(), QDir(operand));
    else if (mode == QLatin1String("memory"))
        obtainMemory(operand.toLongLong());
    else
        return 2;
    const double cpu = cpuMilliseconds() - cpuStart;
    const double wall = double(timer.nsecsElapsed()) / 1e6;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.3f %.3f %ld %lld\n", wall, cpu, usage.ru_maxrss,
                static_cast<long long>(heapInUse() - heapBefore));
    std::fflush(stdout);
    std::_Exit(0);
}

// One child's figures: wall and processor milliseconds of its work, its peak memory and the bytes
// by which the work grew its heap.
struct WorkFigures {
    double wall;
    double cpu;
    double peakBytes;
    qint64 heapBytes;
};

WorkFigures workFigures(const ChildRun &run) {
    const QList<QByteArray> figures = run.output.trimmed().split(' ');
    return {figures.value(0).toDouble(), figures.value(1).toDouble(),
            figures.value(2).toDouble() * 1024, figures.value(3).toLongLong()};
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
    const QStringList rawKept{QStringLiteral("--child"), QStringLiteral("raw-kept"), directory};
    const QStringList syntax{QStringLiteral("--child"), QStringLiteral("syntax"), directory};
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
    Series keptCpu{QStringLiteral("raw read and parse, documents kept, processor"), {}};
    Series keptCpuRatio{QStringLiteral("load / raw with documents kept, processor"), {}};
    Series syntaxCpu{QStringLiteral("raw read and syntax-only parse, processor"), {}};
    Series floorCpuRatio{QStringLiteral("(fresh memory + syntax-only) / raw, processor"), {}};
    Series obtainCpu{QStringLiteral("tree-sized fresh memory, processor"), {}};
    Series obtainCpuRatio{QStringLiteral("tree-sized fresh memory / raw, processor"), {}};
    // One untimed pass of each brings the files into the page cache for all of them alike.
    runChild(self, raw);
    const qint64 treeBytes = workFigures(runChild(self, load)).heapBytes;
    const QStringList obtain{QStringLiteral("--child"), QStringLiteral("memory"),
                             QString::number(treeBytes)};
    for (int round = 0; round < rounds; ++round) {
        WorkFigures rawFigures{};
        WorkFigures loadFigures{};
        WorkFigures obtainFigures{};
        WorkFigures keptFigures{};
        WorkFigures syntaxFigures{};
        ChildRun loadRun{};
        ChildRun checkRun{};
        // The order turns every round so that no side always runs first.
        for (int step = 0; step < 6; ++step) {
            switch ((round + step) % 6) {
            case 0:
                rawFigures = workFigures(runChild(self, raw));
                break;
            case 1:
                loadRun = runChild(self, load);
                loadFigures = workFigures(loadRun);
                break;
            case 2:
                obtainFigures = workFigures(runChild(self, obtain));
                break;
            case 3:
                keptFigures = workFigures(runChild(self, rawKept));
                break;
            case 4:
                syntaxFigures = workFigures(runChild(self, syntax));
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
        keptCpu.values.push_back(keptFigures.cpu);
        keptCpuRatio.values.push_back(loadFigures.cpu / keptFigures.cpu);
        syntaxCpu.values.push_back(syntaxFigures.cpu);
        floorCpuRatio.values.push_back((obtainFigures.cpu + syntaxFigures.cpu) / rawFigures.cpu);
        obtainCpu.values.push_back(obtainFigures.cpu);
        obtainCpuRatio.values.push_back(obtainFigures.cpu / rawFigures.cpu);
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
    // What the load cannot go below while it keeps its tree in the heap: beside the raw reference,
    // the cost of the memory alone, before any byte is parsed.
    std::printf("the load grows the heap by %.1f MB; the fresh memory fills as much in %zu-byte "
                "blocks\n",
                double(treeBytes) / 1048576.0, treeBlockBytes);
    obtainCpu.print("ms");
    obtainCpuRatio.print("x ");
    // Any loader that keeps a tree of this size reads and parses the files too.
    syntaxCpu.print("ms");
    floorCpuRatio.print("x ", 1.3);
    keptCpu.print("ms");
    keptCpuRatio.print("x ");
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    if (arguments.size() == 3 && arguments.first() == QLatin1String("--child"))
        return runChildMode(arguments.at(1), arguments.at(2));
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
