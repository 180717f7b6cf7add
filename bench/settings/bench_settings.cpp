// Times filling the settings panel for a type with 500 fields and 200 links and applying one
// settings edit, in a workspace of 100,000 types shown fully expanded.
#include "editors/zef_settings_panel.h"

#include "bench_timing.h"
#include "framework/save_file.h"
#include "generated_installation.h"
#include "model/pretty_printer.h"
#include "model/workspace.h"
#include "tree/zef_tree_model.h"
#include "tree/zef_tree_widget.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTextStream>
#include <QTreeView>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <string>

namespace {

// The size of the generated workspace; the large type comes on top of it.
const int typeCount = 100000;
// Thirty-one runs per measurement, from which the median is taken.
const int repetitions = 31;

// A module of one type with 500 fields and 200 links to generated types.
bool writeLargeType() {
    // Odd fields are strings of length 64 and even fields are integers of length 0; every third
    // field is nullable.
    boost::json::array fields;
    for (int f = 0; f < 500; ++f)
        fields.emplace_back(
            boost::json::object{{"name", "field_" + std::to_string(f)},
                                {"description", "Field number " + std::to_string(f)},
                                {"type", f % 2 ? "string" : "integer"},
                                {"is_null", f % 3 == 0},
                                {"length", f % 2 ? 64 : 0},
                                {"default_value", ""}});
    boost::json::array links;
    for (int l = 0; l < 200; ++l) {
        char target[32];
        // l * 400 spreads the 200 targets from type_000000 to type_079600, all below typeCount.
        std::snprintf(target, sizeof target, "type_%06d", l * 400);
        links.emplace_back(boost::json::object{
            {"name", target}, {"parent", l % 2 ? "false" : "true"}, {"count", l % 2 ? 0 : 3}});
    }
    const boost::json::object type{{"name", "large_type"},
                                   {"description", "The type with many fields"},
                                   {"fields", std::move(fields)},
                                   {"links", std::move(links)}};
    const boost::json::object document{
        {"module", boost::json::object{{"type", boost::json::array{type}}}}};
    QString error;
    // The file goes into definitionDirectory(), which is only called after the installation has
    // been prepared (see the short-circuit in main).
    if (velmoric::save_file(
            QDir(definitionDirectory()).filePath(QStringLiteral("module_large.zef")),
            PrettyPrinter::print(document), &error))
        return true;
    benchOut() << error << Qt::endl;
    return false;
}

} // namespace

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    QTemporaryDir installation;
    // && stops early, so writeLargeType runs only after prepareGeneratedInstallation succeeds.
    if (!installation.isValid() ||
        !(prepareGeneratedInstallation(installation, typeCount) && writeLargeType())) {
        benchOut() << "cannot generate the workspace" << Qt::endl;
        return 1;
    }
    ZefTreeModel model;
    // Loaded after module_large.zef is written, so the model contains the large type.
    model.load();

    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *tree = new ZefTreeWidget(&window);
    auto *view = new QTreeView(&window);
    auto *help = new QTextEdit(&window);
    layout->addWidget(tree);
    layout->addWidget(view);
    layout->addWidget(help);
    tree->setModel(&model);
    ZefSettingsPanel panel(&model, view, help, nullptr);
    window.resize(1400, 900);
    // The window is shown and the tree fully expanded before any timing, so the timed fills
    // repaint a realistic, populated view.
    window.show();
    QElapsedTimer expanding;
    expanding.start();
    tree->expandAll();
    // Lets the expansion's pending layout and painting run before the elapsed time is read.
    QCoreApplication::processEvents();
    // The count adds one for the large type.
    benchOut() << "workspace: " << typeCount + 1 << " types in " << model.rowCount()
               << " files, tree expanded in " << expanding.elapsed() << " ms" << Qt::endl;

    QModelIndex large;
    // Finds the large file by its name under EditRole and takes its first child as the large type.
    for (int row = 0; row < model.rowCount() && !large.isValid(); ++row) {
        const QModelIndex file = model.index(row, 0);
        if (file.data(Qt::EditRole).toString() == QLatin1String("module_large.zef"))
            large = model.index(0, 0, file);
    }
    if (!large.isValid()) {
        benchOut() << "the large type is missing" << Qt::endl;
        return 1;
    }
    tree->setCurrentIndex(large);
    tree->scrollTo(large);

    // The target is 16 ms. repaint() paints synchronously, so the painting counts inside each run.
    report("fill the panel for the large type (painted)",
           measure(
               [&](int) {
                   panel.slotFill(large);
                   view->viewport()->repaint();
               },
               {}, repetitions),
           16);

    // Filled once, untimed, so the panel's model has rows before an index into it is taken.
    panel.slotFill(large);
    // Column 1 of row 2 under the panel model's first top-level row. The same index is reused by
    // both edit measurements.
    const QModelIndex description = panel.model()->index(2, 1, panel.model()->index(0, 0));
    report("apply and announce one settings edit",
           measure(
               [&](int i) {
                   // The text includes the run number i, so every run sets a value different from
                   // the previous one.
                   panel.model()->setData(description, QStringLiteral("Description %1").arg(i),
                                          Qt::EditRole);
               },
               {}, repetitions),
           2);
    report(
        "apply an edit to the value it already has",
        measure([&](int) { panel.model()->setData(description, description.data(), Qt::EditRole); },
                {}, repetitions),
        2);
    return 0;
}
