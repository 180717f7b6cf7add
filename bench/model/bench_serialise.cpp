// Times producing the bytes of every file of a loaded definition directory, without writing them:
// the processor time "Save all" spends in the model, apart from the disk. The bytes are first
// checked against those on disk, so a faster writer that changes a byte fails the run.
#include "bench_timing.h"

#include "model/workspace.h"
#include "model/zef_file_node.h"
#include "model/zef_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <vector>

namespace {

double threadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    bool ok = false;
    const int rounds = arguments.value(2, QStringLiteral("7")).toInt(&ok);
    if (arguments.size() < 2 || arguments.size() > 3 || !ok || rounds < 1) {
        QTextStream(stderr) << "Usage: zef_bench_serialise DIR [ROUNDS]   (a directory made by "
                               "zef_bench_generate_workspace)\n";
        return 2;
    }
    const QDir directory(arguments.at(1));
    const auto root = ZefFiles::instance();
    loadWorkspace(root, directory);

    QList<QSharedPointer<ZefFileNode>> files;
    for (int row = 0; row < root->childCount(); ++row)
        files << root->child(row).staticCast<ZefFileNode>();
    // Checked once, untimed: the bytes must be those on disk.
    int mismatches = 0;
    for (const auto &file : qAsConst(files)) {
        QFile input(directory.filePath(file->name()));
        QStringList warnings;
        QByteArray content;
        file->prepareSave(content, warnings);
        mismatches += input.open(QIODevice::ReadOnly) && input.readAll() == content ? 0 : 1;
    }

    qint64 bytes = 0;
    const auto serialiseAll = [&] {
        bytes = 0;
        for (const auto &file : qAsConst(files)) {
            QStringList warnings;
            QByteArray content;
            file->prepareSave(content, warnings);
            bytes += content.size();
        }
    };
    // Processor time of this thread, steadier than the wall clock on a shared machine.
    std::vector<double> cpu;
    const Timing wall = measure(
        [&](int) {
            const double start = threadMilliseconds();
            serialiseAll();
            cpu.push_back(threadMilliseconds() - start);
        },
        {}, rounds);
    std::sort(cpu.begin(), cpu.end());
    benchOut() << files.size() << " files, " << double(bytes) / (1024.0 * 1024.0) << " MB\n";
    report("serialise all files, processor ms", {cpu[cpu.size() / 2], cpu.front(), cpu.back()});
    report("serialise all files, wall ms", wall);
    if (mismatches > 0) {
        QTextStream(stderr) << mismatches << " files differ from their bytes on disk\n";
        return 1;
    }
    return 0;
}
