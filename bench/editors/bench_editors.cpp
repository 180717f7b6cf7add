// Times selecting a type with 500 fields and 200 links in the tab widget, and moving 1,000 names
// into and out of a chain, over a workspace of 100,000 types.
#include "bench_timing.h"
#include "generated_installation.h"

#include "editors/zef_chain_widget.h"
#include "editors/zef_meta_editor_widget.h"
#include "editors/zef_tab_widget.h"
#include "model/zef_column.h"
#include "model/zef_link.h"
#include "model/zef_type.h"
#include "tree/zef_tree_model.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QListView>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// typeCount is passed to prepareGeneratedInstallation. The other three constants shape the large
// type and the selections.
const int typeCount = 100000;
const int fieldCount = 500;
const int linkCount = 200;
const int movedNames = 1000;

// Gives the type 500 fields and 200 links to other types of the workspace.
void makeLarge(ZefType &type) {
    // Every third field (field_0, field_3 and so on) is a string of length 64. The rest are
    // integers of length 0.
    ZefColumns columns;
    for (int f = 0; f < fieldCount; ++f) {
        auto column = QSharedPointer<ZefColumn>::create(QStringLiteral("field_%1").arg(f));
        column->m_type = f % 3 == 0 ? QStringLiteral("string") : QStringLiteral("integer");
        column->m_length = f % 3 == 0 ? 64 : 0;
        column->m_description = QStringLiteral("Field %1 of the large type").arg(f);
        columns.append(column);
    }
    ZefLinks links;
    for (int l = 0; l < linkCount; ++l) {
        // Link targets step by 7 from type_001000, so the last link, l = 199, names type_002393.
        auto link = QSharedPointer<ZefLink>::create(
            QStringLiteral("type_%1").arg(1000 + l * 7, 6, 10, QLatin1Char('0')));
        // Even links get parent value true and count 3. Odd links get false and 0.
        link->setParentValue(l % 2 == 0 ? QStringLiteral("true") : QStringLiteral("false"));
        link->setCount(l % 2 == 0 ? 3 : 0);
        links.append(link);
    }
    // load keeps the type's current properties and replaces its columns and links. resolveLinks
    // runs after that, once all 200 links are in place.
    type.load(type.currentProperties(), columns, links);
    type.resolveLinks();
}

// The first top-level row of that kind.
QModelIndex firstOfKind(const ZefTreeModel &model, int kind) {
    // Only top-level rows are scanned. An invalid index is returned when no row has that kind.
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.node(model.index(row, 0))->kind() == kind)
            return model.index(row, 0);
    }
    return {};
}

// Selects movedNames rows starting at first, step rows apart. ClearAndSelect drops any earlier
// selection. With first 0 and step 50, the last row is 49950, so the list needs at least 49951
// rows.
void selectRows(QListView &list, int first, int step) {
    QItemSelection selection;
    for (int i = 0; i < movedNames; ++i) {
        const QModelIndex index = list.model()->index(first + i * step, 0);
        selection.select(index, index);
    }
    list.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

} // namespace

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    QTemporaryDir installation;
    if (!prepareGeneratedInstallation(installation, typeCount))
        return 1;
    ZefTreeModel model;
    model.load();
    // large and other are the first two types of the first module.
    const QModelIndex module = firstOfKind(model, TreeObject::ModuleKind);
    const QModelIndex large = model.index(0, 0, module);
    const QModelIndex other = model.index(1, 0, module);
    makeLarge(*model.node(large).staticCast<ZefType>());
    benchOut() << "workspace: " << typeCount << " types; the first type has " << fieldCount
               << " fields and " << linkCount << " links" << Qt::endl;

    // The widget is shown and pending events are processed before timing, so layout and first show
    // are not timed.
    ZefTabWidget tabs(&model);
    tabs.resize(900, 700);
    tabs.show();
    QCoreApplication::processEvents();

    // The tab shown is filled and painted; the other two are filled and painted when
    // the user turns to them, timed apart below.
    const auto selectOther = [&](int) {
        tabs.setTabs(other);
        // grab renders the widget into a pixmap, which forces the paint into the timed step.
        tabs.grab();
    };
    const Timing select = measure(
        [&](int) {
            tabs.setTabs(large);
            tabs.grab();
        },
        selectOther);
    report("select the large type (fields tab painted)", select, 16);
    const Timing all = measure(
        [&](int) {
            tabs.setTabs(large);
            tabs.grab();
            // The links view and meta editor are grabbed as well, so the other two tabs are filled
            // and painted too.
            tabs.linksView()->grab();
            tabs.metaEditor()->grab();
        },
        selectOther);
    report("select it, all three tabs filled and painted", all, 16);

    const QModelIndex chain = model.index(0, 0, firstOfKind(model, TreeObject::ChainFileKind));
    benchOut() << "chain: " << model.data(chain).toString() << ", " << model.typeNames().size()
               << " type names" << Qt::endl;
    ZefChainWidget chainWidget(&model);
    chainWidget.resize(900, 700);
    chainWidget.show();
    QCoreApplication::processEvents();

    // Timed with and without grab, so filling the two lists and painting them can be told apart.
    report("show a chain (both lists filled)", measure([&](int) { chainWidget.showChain(chain); }),
           16);
    report("show a chain, both lists painted", measure([&](int) {
               chainWidget.showChain(chain);
               chainWidget.grab();
           }),
           16);
    // first and step choose the names. (5000, 1) selects rows 5000 to 5999 of the not-in-chain
    // list, and (0, 50) selects rows 0, 50, up to 49950.
    const auto moveIn = [&](int first, int step) {
        return measure([&](int) { chainWidget.insertInChain(); },
                       [&](int) {
                           chainWidget.showChain(chain);
                           selectRows(*chainWidget.notInChainList(), first, step);
                       });
    };
    report("move 1,000 adjacent names into the chain", moveIn(5000, 1), 50);
    report("move 1,000 names, every 50th, into the chain", moveIn(0, 50), 50);
    report("move 1,000 names out of the chain",
           measure([&](int) { chainWidget.removeFromChain(); },
                   [&](int) {
                       // The setup shows the chain again, moves 1,000 names spaced 50 apart into
                       // it, then selects the first 1,000 rows of the in-chain list for
                       // removeFromChain.
                       chainWidget.showChain(chain);
                       selectRows(*chainWidget.notInChainList(), 0, 50);
                       chainWidget.insertInChain();
                       selectRows(*chainWidget.inChainList(), 0, 1);
                   }),
           50);
    return 0;
}
