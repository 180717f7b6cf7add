// Times the tree commands, the name search and the first fill of the view, then what the main
// window does, over a generated workspace of 100,000 types (or the number given).
#include "bench_timing.h"
#include "generated_installation.h"
#include "timed_application.h"
#include "window_bench.h"

#include "framework/environment_singleton.h"
#include "resources/zef_resources.h"

#include "tree/search/name_search.h"
#include "tree/tree_sort_filter_model.h"
#include "tree/zef_tree_model.h"
#include "tree/zef_tree_widget.h"

#include "model/zef_files.h"

#include <QAbstractItemDelegate>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVBoxLayout>

#include <memory>

namespace {

// Replaced by the first argument in main; moduleRow scales by it, so the benchmarks touch the same
// share of the workspace at any size.
int typeCount = 100000;

// The module at row of a workspace of 100,000 types, in a workspace of typeCount types.
int moduleRow(int row) {
    // With typeCount 2,000, row 500 becomes 500 * 2,000 / 100,000 = 10; the product is taken in
    // qint64 so large counts do not overflow int.
    return int(qint64(row) * typeCount / 100000);
}

void closeEditor(ZefTreeWidget &widget) {
    // closeEditor is a protected slot of the view, so it is called through the meta-object; NoHint
    // closes the editor without moving to another item.
    if (QWidget *editor = widget.indexWidget(widget.currentIndex()))
        QMetaObject::invokeMethod(
            &widget, "closeEditor", Q_ARG(QWidget *, editor),
            Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
}

} // namespace

int main(int argc, char *argv[]) {
    TimedApplication application(argc, argv);
    if (argc > 1)
        typeCount = QString::fromLocal8Bit(argv[1]).toInt();
    // Below 2,000, including the 0 an unreadable argument gives, the run stops with exit code 2.
    if (typeCount < 2000) {
        QTextStream(stderr) << "Usage: zef_bench_tree [N]   (N types, at least 2,000)\n";
        return 2;
    }
    QTemporaryDir installation;
    if (!prepareGeneratedInstallation(installation, typeCount))
        return 1;
    // The window keeps its arrangement per user: here in the temporary installation.
    qputenv("HOME", QFile::encodeName(installation.filePath(QStringLiteral("home"))));
    if (!velmoric::create_environment())
        return 1;
    initZefResources();

    ZefTreeModel model;
    QElapsedTimer loading;
    loading.start();
    model.load();
    benchOut() << "workspace: " << typeCount << " types in " << model.rowCount()
               << " files, loaded in " << loading.elapsed() << " ms" << Qt::endl;

    QWidget window;
    auto *widget = new ZefTreeWidget(&window);
    (new QVBoxLayout(&window))->addWidget(widget);
    widget->setModel(&model);
    // Lets the model's signalSetIndex expand the widget to the index it names.
    QObject::connect(&model, &ZefTreeModel::signalSetIndex, widget,
                     &ZefTreeWidget::slotExpandToIndex);
    window.resize(400, 800);
    window.show();
    // Lets the window be shown and laid out before anything is timed.
    QCoreApplication::processEvents();

    // Each run builds a fresh widget, so the first layout is timed rather than a view already laid
    // out; grab paints the viewport into a pixmap, so the painting is counted too.
    report("fill of the first level (view and paint)", measure([&](int) {
               ZefTreeWidget fresh(nullptr);
               fresh.resize(400, 800);
               fresh.setModel(&model);
               fresh.doItemsLayout();
               fresh.viewport()->grab();
           }),
           16);

    // Before each insert the editor the previous one opened is closed and the first type of this
    // module made current, so every run starts from the same place.
    const QModelIndex module = model.index(moduleRow(500), 0);
    report("create a type (with selection and editor)",
           measure([&](int) { widget->slotInsertRecord(); },
                   [&](int) {
                       closeEditor(*widget);
                       widget->setCurrentIndex(model.index(0, 0, module));
                   }),
           16);
    // Closes the editor the last run left open.
    closeEditor(*widget);

    // Every type is the target of two links on average, so each rename reports and marks some.
    report("rename a type (with its link report)", measure([&](int i) {
               // Run i renames row i of the module at scaled row 300, so each run renames a type
               // not renamed before.
               model.setData(model.index(i, 0, model.index(moduleRow(300), 0)),
                             QStringLiteral("renamed_%1").arg(i));
           }),
           16);

    // Run i marks the first node under type i of the module at scaled row 200.
    report("mark a node changed", measure([&](int i) {
               widget->setCurrentIndex(
                   model.index(0, 0, model.index(i, 0, model.index(moduleRow(200), 0))));
               widget->slotSetChangedFlag();
           }),
           16);

    report("list what refers to a type (delete box)", measure([&](int i) {
               // Only lists the references and changes nothing, so the runs can repeat on the same
               // module.
               model.references(model.index(i, 0, model.index(moduleRow(150), 0)));
           }),
           16);

    report("rename a type and restore it", measure([&](int i) {
               // The rename and its revert on the same index leave the module as it was, so the
               // next run starts clean.
               const QModelIndex type = model.index(i, 0, model.index(moduleRow(350), 0));
               model.setData(type, QStringLiteral("restored_%1").arg(i));
               model.revert(type);
           }),
           16);

    // Run i reloads file moduleRow(800) + i, a different file each time.
    report("reload a file (after an outside change)",
           measure([&](int i) { model.reloadFile(model.index(moduleRow(800) + i, 0)); }), 16);

    // The delete without its confirmation box: the link report and the removal.
    report("delete a type (link report and removal)", measure([&](int) {
               // Always row 0: removing it moves the next type up, so every run deletes a type not
               // touched before.
               const QModelIndex type = model.index(0, 0, model.index(moduleRow(100), 0));
               model.reportLinks(type, true);
               model.removeRows(0, 1, type.parent());
           }),
           16);

    // Before each timed drop, the setup builds mime data for the first type of the module at
    // scaled row 700; reset frees the previous run's data.
    std::unique_ptr<QMimeData> drag;
    report("drag a type to another module",
           measure(
               [&](int) {
                   // Row -1 drops onto the next top-level row itself rather than at a position
                   // among its children.
                   model.dropMimeData(drag.get(), Qt::CopyAction, -1, 0,
                                      model.index(moduleRow(700) + 1, 0));
               },
               [&](int) {
                   drag.reset(model.mimeData({model.index(0, 0, model.index(moduleRow(700), 0))}));
               }),
           16);

    // The hit count is printed so that the "about 1,000 nodes" of the search figure below can be
    // checked.
    const QString pattern = QStringLiteral("type_001???");
    TreeSortFilterModel counter;
    counter.setSourceModel(&model);
    counter.updateFilterPattern(pattern);
    counter.index(0, 0);
    benchOut() << "search \"" << pattern << "\" hits " << counter.matches().size() << " nodes"
               << Qt::endl;
    // The walk over the model alone, without a view, separates the search itself from what the
    // widget adds.
    report("name walk over the whole tree (no window)",
           measure([&](int) { NameSearch::findAll(model, pattern); }, {}, 7), 30);
    report("search hitting about 1,000 nodes",
           measure([&](int) { widget->slotFind(pattern); }, {}, 7), 100);
    // Steps through the hits the last slotFind run left.
    report("step to the next hit", measure([&](int) { widget->slotNextFindEl(); }), 16);

    // Only the main window built below then views the model during the window measurements.
    delete widget;
    WindowBench bench(application, model, pattern);
    // Expanding all comes first and leaves the tree expanded, the state the search typing is
    // measured in; saving all runs last.
    bench.expandAll();
    bench.typeSearch();
    bench.saveAll();
    return 0;
}
