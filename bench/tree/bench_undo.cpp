// What 10,000 undo steps cost on a workspace of 100,000 types: the memory the stack holds and the
// time to take a step back and to do it again.
#include "bench_timing.h"
#include "generated_installation.h"

#include "tree/history/property_step.h"
#include "tree/node_path.h"
#include "tree/zef_tree_model.h"

#include "model/tree_object.h"
#include "model/zef_type.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUndoStack>

#include <malloc.h>

namespace {

const int typeCount = 100000;
const int stepCount = 10000;

// The bytes of the heap in use: unlike the resident set, it falls again when the steps go.
qint64 heapInUse() {
    return qint64(mallinfo2().uordblks);
}

// Half renames, half settings panel edits, spread over the modules.
void pushSteps(ZefTreeModel &model) {
    for (int i = 0; i < stepCount; ++i) {
        const QModelIndex module = model.index(i % 500, 0);
        const QModelIndex type = model.index((i / 500) % model.rowCount(module), 0, module);
        if (i % 2 == 0) {
            model.setData(type, QStringLiteral("step_%1").arg(i), Qt::EditRole);
            continue;
        }
        const auto node = model.node(type);
        QList<QVariant> values;
        node->properties(values);
        const QVariant value = QStringLiteral("description %1").arg(i);
        node->setProperty(ZefType::Description, value);
        model.markChanged(type);
        model.history().push(new PropertyStep(model, NodePath::of(*node), ZefType::Description,
                                              QStringLiteral("Description"),
                                              values.value(ZefType::Description), value));
    }
}

} // namespace

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    QTemporaryDir installation;
    if (!prepareGeneratedInstallation(installation, typeCount))
        return 1;
    ZefTreeModel model;
    model.load();
    QUndoStack &stack = *model.history().stack();

    // Several rounds, each from an empty stack, for the spread of the figure.
    for (int round = 0; round < 3; ++round) {
        stack.setIndex(0);
        stack.clear();
        const qint64 before = heapInUse();
        pushSteps(model);
        const qint64 grown = heapInUse() - before;
        benchOut() << "round " << round << ": " << stepCount << " steps on " << typeCount
                   << " types hold " << QString::number(double(grown) / (1 << 20), 'f', 2)
                   << " MiB of heap (" << grown / stepCount << " bytes a step)" << Qt::endl;
    }

    report("undo of a step on a stack of 10,000",
           measure([&](int) { stack.undo(); }, [&](int i) {
               if (i > 0)
                   stack.redo();
           }));
    report("redo of a step on a stack of 10,000",
           measure([&](int) { stack.redo(); }, [&](int) { stack.undo(); }));
    report("undo of all 10,000 steps", measure([&](int) { stack.setIndex(0); },
                                               [&](int) { stack.setIndex(stack.count()); },
                                               5));
    return 0;
}
