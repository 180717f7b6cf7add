// Window that lets the user tick entries of a dictionary or enumeration for a ","-joined text.
#include "meta/meta_entry_selection_window.h"

#include "meta/zef_custom_type_model.h"

#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The same separator splits the target's text and joins the result. So a target "a,b" ticks a and
// b, and "Ok" writes "a,b" back.
const QChar separator = QLatin1Char(',');

} // namespace

MetaEntrySelectionWindow::MetaEntrySelectionWindow(QLineEdit *target, const QStringList &entries)
    : MetaLineEditWindow(target), m_entries(new QStandardItemModel(0, 2, this)) {
    m_entries->setHorizontalHeaderLabels({tr("types"), QString()});
    // The parts are not trimmed: "a, b" ticks a, but " b" matches no entry.
    const QStringList selection = target->text().split(separator);
    for (const QString &entry : entries) {
        auto *name = new QStandardItem(entry);
        name->setEditable(false);
        auto *tick = new QStandardItem;
        tick->setEditable(false);
        // The tick cell is checkable but its text is not editable; the name cell cannot be changed
        // at all.
        tick->setCheckable(true);
        tick->setCheckState(selection.contains(entry) ? Qt::Checked : Qt::Unchecked);
        // Column 0 holds the name and column 1 the tick; result() reads the rows by that layout.
        m_entries->appendRow({name, tick});
    }
    auto *view = new QTableView(this);
    view->setModel(m_entries);
    contentLayout()->addWidget(view);
}

// The result follows row order, not the target's order. With entries x, y, z and target "z,x", the
// result is "x,z"; target texts that name no row are dropped.
QString MetaEntrySelectionWindow::result() const {
    QStringList ticked;
    for (int row = 0; row < m_entries->rowCount(); ++row) {
        if (m_entries->item(row, 1)->checkState() == Qt::Checked)
            ticked.append(m_entries->item(row, 0)->text());
    }
    return ticked.join(separator);
}

MetaEntrySelectionWindow *MetaEntrySelectionWindow::openWith(QLineEdit *target,
                                                             const QStringList &entries) {
    // The window belongs to target and deletes itself when closed, so the returned pointer is only
    // good while it is open.
    auto *window = new MetaEntrySelectionWindow(target, entries);
    window->open();
    return window;
}

MetaEntrySelectionWindow *MetaEntrySelectionWindow::openEntrySelection(
    QLineEdit *target, const ZefCustomTypeModel *customTypes, const QString &typeName) {
    QStringList names;
    if (customTypes) {
        const MetaTreeItem *type = customTypes->findByName(typeName);
        // The rows are the column-0 names of the type's children.
        for (int row = 0; row < type->childCount(); ++row)
            names.append(type->child(row)->data(0).toString());
    }
    return openWith(target, names);
}

MetaEntrySelectionWindow *MetaEntrySelectionWindow::openDictionaryValues(
    QLineEdit *target, const ZefCustomTypeModel *customTypes, const QString &typeName,
    const QString &allowedEntries) {
    QStringList values;
    // With no custom type model, the window opens with no rows.
    if (customTypes) {
        const QStringList allowed = allowedEntries.split(separator);
        const MetaTreeItem *type = customTypes->findDictionaryOrEnum(typeName);
        for (int row = 0; row < type->childCount(); ++row) {
            const MetaTreeItem *entry = type->child(row);
            // Children are matched by their column-0 name, and their column-2 value becomes the
            // row text.
            if (allowed.contains(entry->data(0).toString()))
                values.append(entry->data(2).toString());
        }
    }
    return openWith(target, values);
}
