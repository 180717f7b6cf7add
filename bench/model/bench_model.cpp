// Times loading and saving a definition directory against raw Boost.JSON parsing and serialising of
// the same files.
#include "model/workspace.h"
#include "model/zef_file_node.h"
#include "model/zef_files.h"

#include "framework/save_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <fstream>
#include <vector>

namespace {

// The process's peak resident memory in bytes, from the kernel's high-water mark.
qint64 peakMemory() {
    // Linux only: the figure comes from /proc/self/status, and -1 stands for a figure that could
    // not be read.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The VmHWM value is in kB. For example, "VmHWM:   123456 kB" becomes "123456 kB" after
        // the six-character key is cut and the text trimmed, its first word is 123456, and times
        // 1024 that is 126418944 bytes.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    // Also -1 when the file has no VmHWM line.
    return -1;
}

// Binary megabytes: 1048576 bytes give 1.0.
double megabytes(qint64 bytes) {
    return double(bytes) / (1024.0 * 1024.0);
}

// paths and contents are parallel: paths[i] is the bare file name whose bytes are contents[i], and
// bytes is the sum of all their sizes.
struct Files {
    QStringList paths;
    std::vector<std::string> contents;
    qint64 bytes = 0;
};

// Takes .zef and .zeflcs files sorted by name. A file that cannot be opened is skipped in both
// lists, so the two stay aligned.
Files readAll(const QDir &directory) {
    Files files;
    const QFileInfoList entries = directory.entryInfoList(
        {QStringLiteral("*.zef"), QStringLiteral("*.zeflcs")}, QDir::Files, QDir::Name);
    for (const QFileInfo &entry : entries) {
        QFile file(entry.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray content = file.readAll();
        files.paths << entry.fileName();
        // The bytes are copied into a std::string so the timed boost::json::parse below works on
        // them directly.
        files.contents.emplace_back(content.constData(), content.size());
        files.bytes += content.size();
    }
    return files;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    // Exactly one argument, the definition directory, is accepted.
    if (application.arguments().size() != 2) {
        QTextStream(stderr)
            << "Usage: zef_bench_model DIR   (a directory made by zef_bench_generate_workspace)\n";
        return 2;
    }
    const QDir directory(application.arguments().at(1));
    // The three output directories are made beside the input directory, with XXXXXX replaced by a
    // unique suffix. QTemporaryDir removes them again when main returns.
    QTemporaryDir ourOutput(directory.absoluteFilePath(QStringLiteral("../bench-save-XXXXXX")));
    QTemporaryDir rawOutput(directory.absoluteFilePath(QStringLiteral("../bench-raw-XXXXXX")));
    QTemporaryDir durableOutput(
        directory.absoluteFilePath(QStringLiteral("../bench-raw-durable-XXXXXX")));
    // Read before any loading, so the report can set the process's starting peak against the later
    // ones.
    const qint64 startMemory = peakMemory();

    QElapsedTimer timer;
    timer.start();
    const auto root = ZefFiles::instance();
    loadWorkspace(root, directory);
    const qint64 loadTime = timer.elapsed();
    // Only children of module-kind nodes are counted as types; files of any other kind add
    // nothing.
    int types = 0;
    for (int row = 0; row < root->childCount(); ++row)
        types +=
            root->child(row)->kind() == TreeObject::ModuleKind ? root->child(row)->childCount() : 0;

    timer.restart();
    int saved = 0;
    // Each file node is written into ourOutput. saved counts the files whose saveTo returned true,
    // and warnings are dropped file by file.
    for (int row = 0; row < root->childCount(); ++row) {
        QStringList warnings;
        saved +=
            root->child(row).staticCast<ZefFileNode>()->saveTo(QDir(ourOutput.path()), warnings)
                ? 1
                : 0;
    }
    const qint64 saveTime = timer.elapsed();
    // Taken before the raw phase allocates all its documents, so this peak covers only the model's
    // load and save.
    const qint64 ourPeak = peakMemory();
    // The same file contents again, produced but not written: what the save
    // helper's atomic replacement adds is the difference.
    timer.restart();
    qint64 printedBytes = 0;
    for (int row = 0; row < root->childCount(); ++row) {
        QStringList warnings;
        printedBytes += root->child(row).staticCast<ZefFileNode>()->fileContent(warnings).size();
    }
    const qint64 printTime = timer.elapsed();
    // Empties the root so the model's memory can be released before the raw phase; the peak at
    // this point is already recorded.
    while (root->childCount() > 0)
        root->removeChild(0);

    timer.restart();
    // Reading is timed apart from parsing, so the parse rate below covers parsing alone.
    const Files files = readAll(directory);
    const qint64 readTime = timer.elapsed();

    timer.restart();
    std::vector<boost::json::value> documents;
    // Reserving up front keeps vector reallocation out of the timed parse.
    documents.reserve(files.contents.size());
    for (const std::string &content : files.contents)
        documents.push_back(boost::json::parse(content));
    const qint64 parseTime = timer.elapsed();

    timer.restart();
    // Plain ofstream writes with no sync and no replacement: the cheapest baseline. documents[i]
    // matches files.paths[i] because both were filled in the same order.
    for (std::size_t i = 0; i < documents.size(); ++i) {
        std::ofstream file(QDir(rawOutput.path()).filePath(files.paths.at(int(i))).toStdString(),
                           std::ios::binary | std::ios::trunc);
        file << boost::json::serialize(documents[i]);
    }
    const qint64 rawSaveTime = timer.elapsed();

    // The same, each file replaced through the save helper as our save does
    // (atomic and synced): the like-for-like reference for our save.
    timer.restart();
    qint64 rawBytes = 0;
    for (std::size_t i = 0; i < documents.size(); ++i) {
        // serialize prints compact JSON, so rawBytes can differ from files.bytes, which counts the
        // files as stored.
        const std::string text = boost::json::serialize(documents[i]);
        rawBytes += qint64(text.size());
        QString error;
        // The first failing save ends the run with exit code 1, before anything is reported.
        if (!velmoric::save_file(QDir(durableOutput.path()).filePath(files.paths.at(int(i))),
                                 QByteArray(text.data(), int(text.size())), &error)) {
            QTextStream(stderr) << error << '\n';
            return 1;
        }
    }
    const qint64 rawDurableSaveTime = timer.elapsed();

    out << QStringLiteral("files %1, types %2, total %3 MB\n")
               .arg(files.paths.size())
               .arg(types)
               .arg(megabytes(files.bytes), 0, 'f', 1);
    out << QStringLiteral("our load (parse, build, resolve) %1 ms\n").arg(loadTime);
    out << QStringLiteral("our save of all %1 files          %2 ms\n").arg(saved).arg(saveTime);
    out << QStringLiteral("  of which writing the texts     %1 ms (%2 MB)\n")
               .arg(printTime)
               .arg(megabytes(printedBytes), 0, 'f', 1);
    // Replacement is estimated as the difference of two separate timings. For example, a save of
    // 900 ms with printing of 600 ms gives 300 ms, and on a noisy run the result can even be
    // negative.
    out << QStringLiteral("  of which atomic replacement     %1 ms\n").arg(saveTime - printTime);
    out << QStringLiteral("raw read of the files           %1 ms\n").arg(readTime);
    // The rate is MB times 1000 over ms: 50 MB in 250 ms gives 200 MB/s. qMax keeps the divisor at
    // least 1 so a 0 ms parse does not divide by zero.
    out << QStringLiteral("raw boost::json::parse          %1 ms (%2 MB/s)\n")
               .arg(parseTime)
               .arg(megabytes(files.bytes) * 1000.0 / qMax<qint64>(parseTime, 1), 0, 'f', 0);
    out << QStringLiteral("raw serialise-and-write         %1 ms\n").arg(rawSaveTime);
    out << QStringLiteral("raw serialise-and-write, durable (save helper) %1 ms (%2 MB compact)\n")
               .arg(rawDurableSaveTime)
               .arg(megabytes(rawBytes), 0, 'f', 1);
    // The raw parse above keeps every document, which our load does not: the load's like-for-like
    // ratio is zef_bench_load's, over fresh processes.
    out << QStringLiteral("save / raw serialise-and-write  %1 (target at most 2)\n")
               .arg(double(saveTime) / qMax<qint64>(rawSaveTime, 1), 0, 'f', 2);
    // The share of the raw plain write taken by producing the texts alone.
    out << QStringLiteral("printing / raw serialise-and-write %1\n")
               .arg(double(printTime) / qMax<qint64>(rawSaveTime, 1), 0, 'f', 2);
    out << QStringLiteral("save / raw durable serialise-and-write %1 (like for like)\n")
               .arg(double(saveTime) / qMax<qint64>(rawDurableSaveTime, 1), 0, 'f', 2);
    // The memory ratio is peak over file bytes: a 400 MB peak over 100 MB of files gives 4.00.
    out << QStringLiteral("peak memory after load and save %1 MB (%2 MB at start), %3 x the files "
                          "(target at most 4)\n")
               .arg(megabytes(ourPeak), 0, 'f', 0)
               .arg(megabytes(startMemory), 0, 'f', 0)
               .arg(double(ourPeak) / double(qMax<qint64>(files.bytes, 1)), 0, 'f', 2);
    // The high-water mark again, now including the raw phase's parsed documents.
    out << QStringLiteral("peak memory of the whole run    %1 MB\n")
               .arg(megabytes(peakMemory()), 0, 'f', 0);
    return 0;
}
