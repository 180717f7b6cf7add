// "Restore file" of one module of 10,000 types (or the number given) after every type was renamed,
// and after every type was deleted: each is one look at the module, not one walk per type.
#include "bench_timing.h"

#include "tree/history/file_restore.h"
#include "tree/zef_tree_model.h"

#include "model/workspace.h"
#include "model/zef_module.h"
#include "model/zef_type.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUndoStack>

namespace {

// One module file written by the editor's own writer.
bool writeModule(int typeCount) {
    // The module holds typeCount types named type_0, type_1 and so on; a count of 0 or less, as
    // toInt gives for an unreadable argument, writes it with no types.
    const auto module = QSharedPointer<ZefModule>::create(QStringLiteral("module_large.zef"));
    for (int i = 0; i < typeCount; ++i)
        module->appendChild(QSharedPointer<ZefType>::create(QStringLiteral("type_%1").arg(i)));
    QStringList warnings;
    // mkpath runs first so the directory exists for saveTo; the warnings are dropped and only the
    // result decides.
    return QDir().mkpath(definitionDirectory()) &&
           module->saveTo(QDir(definitionDirectory()), warnings);
}

void restore(ZefTreeModel &model) {
    QString problem;
    // Restores the first top-level row, the file written above; a failure prints its reason and
    // the run goes on timing.
    if (!FileRestore(model).run(model.index(0, 0), problem))
        benchOut() << "the restore failed: " << problem << Qt::endl;
}

} // namespace

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    const int typeCount = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    QTemporaryDir installation;
    QFile marker(QDir(installation.path()).filePath(QStringLiteral(".root")));
    // The marker and the working directory are set up as prepareGeneratedInstallation does, before
    // the module is written into the definition directory; any failing step ends the run with exit
    // code 1.
    if (!installation.isValid() || !marker.open(QIODevice::WriteOnly) ||
        !QDir::setCurrent(installation.path()) || !writeModule(typeCount)) {
        QTextStream(stderr) << "cannot write the module\n";
        return 1;
    }
    ZefTreeModel model;
    model.load();
    const QModelIndex file = model.index(0, 0);

    // The second function puts every type back into a renamed state, so each timed restore has
    // every row of the module to bring back.
    report("restore of a module whose every type was renamed",
           measure([&](int) { restore(model); },
                   [&](int) {
                       // The row count is read on each pass; renaming leaves it unchanged, so
                       // every type is renamed once.
                       for (int row = 0; row < model.rowCount(file); ++row)
                           model.setData(model.index(row, 0, file),
                                         QStringLiteral("renamed_%1").arg(row), Qt::EditRole);
                   },
                   3));
    report("restore of a module whose every type was deleted",
           measure([&](int) { restore(model); },
                   [&](int) {
                       // Always deletes the last row, so no remaining row moves; the loop ends
                       // when the module has no rows left.
                       while (model.rowCount(file) > 0)
                           model.deleteNode(model.index(model.rowCount(file) - 1, 0, file));
                   },
                   3));
    return 0;
}
