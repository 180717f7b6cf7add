// The settings panel: the selected node's properties as labels and values, their edits and help.
#include "editors/zef_settings_panel.h"

#include "meta/meta_node_kind.h"
#include "model/tree_object.h"
#include "model/user_warning.h"
#include "model/zef_table.h"
#include "model/zef_type.h"
#include "tree/history/property_step.h"
#include "tree/open_editors.h"
#include "tree/zef_tree_model.h"

#include <QHeaderView>
#include <QStyle>
#include <QTextEdit>
#include <QTreeView>

#include <boost/property_tree/ptree.hpp>

#include <utility>

namespace {

// preferredWidth polishes the view before measuring, so the 12px font size set here is the one its
// widths are computed in.
const QString styleSheet = QStringLiteral(
    "QTreeView { alternate-background-color: #f9f9f9; font-size: 12px; show-decoration-selected: "
    "0; } \t\t\tQTreeView::item:hover { background: #eeeeee; }\t\t\t\t\t\t\t\t\t\t\t\tQTreeView::"
    "item:selected { background: #555555; }\t\t\t\t\t\t\t\t\t\t\tQTreeView::item:selected:active { "
    "background: #000000; }\t\t\t\t\t\t\t\t\tQTreeView::item:selected:!active { background: "
    "#c9c9c9; color: #000000; }");

// The value a table of (translated label, value) pairs gives a label; fallback for none.
template <class Table, class Value>
Value valueOfLabel(const Table &table, const QString &label, const Value &fallback) {
    // Linear search in table order; the first pair whose label matches wins.
    for (const auto &entry : table) {
        if (entry.first == label)
            return entry.second;
    }
    return fallback;
}

// Child rows reserved under Information for a type. They are inserted before fillType writes into
// them.
constexpr int informationRowsOfType = 12;
// For a table: Parent, Type, Description and Continuous.
constexpr int informationRowsOfTable = 4;
// Only Parent and Type, for a module, another kind or no node.
constexpr int informationRows = 2;
// Rows under Additional, inserted for every kind; only fillType writes Replicable, State and
// Disabled into them.
constexpr int additionalRows = 3;

} // namespace

ZefSettingsPanel::ZefSettingsPanel(ZefTreeModel *treeModel, QTreeView *view, QTextEdit *help,
                                   QObject *parent)
    : QObject(parent), m_treeModel(treeModel), m_view(view), m_help(help) {
    // The sheet never changes, and setting it again on every fill would re-polish the view.
    m_view->setStyleSheet(styleSheet);
    // A node dragged to another module, or whose module is renamed, stays the current one; its
    // Parent row must follow all the same.
    connect(m_treeModel, &QAbstractItemModel::rowsMoved, this, &ZefSettingsPanel::refillShownNode);
    // Refills only when the changed cell is the shown node's parent row and the change concerns
    // EditRole, or names no roles at all, as a rename may. Other cells of the tree leave the panel
    // alone.
    connect(m_treeModel, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &, const QVector<int> &roles) {
                // The weak pointer is null once the node is destroyed; then nothing is refilled.
                const auto node = m_node.toStrongRef();
                const auto parentNode = node ? node->parent() : QSharedPointer<TreeObject>();
                if (parentNode && (roles.isEmpty() || roles.contains(Qt::EditRole)) &&
                    topLeft == m_treeModel->indexOf(parentNode.data()))
                    refillShownNode();
            });
}

// Rebuilds every row from the node's current index, so a moved node's new parent shows.
void ZefSettingsPanel::refillShownNode() {
    if (const auto node = m_node.toStrongRef())
        slotFill(m_treeModel->indexOf(node.data()));
}

// Gives the view a fresh empty settings model with new delegates for each fill, then retires the
// previous model and delegates.
void ZefSettingsPanel::replaceModel() {
    // The view drops its open editors when it gets the new model; only then may the old
    // model and its delegates go, and the old model must no longer reach any node.
    auto *model = new ZefMetaModel({QString(), QString()}, boost::property_tree::ptree(),
                                   ZefMetaModel::OrdinaryMode, this);
    // The selection model is taken before setModel, since the view installs a new one and leaves
    // the old one to the caller.
    QItemSelectionModel *oldSelection = m_view->selectionModel();
    m_view->setModel(model);
    if (oldSelection)
        oldSelection->deleteLater();
    // Each new selection model needs its own connection; the old one is being deleted together
    // with its connection.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &ZefSettingsPanel::slotHelp);

    auto *valueDelegate = new ZefDelegate(model, this);
    valueDelegate->setMode(ZefDelegate::SettingsMode);
    auto *labelDelegate = new Delegate(this);
    // Values in column 1 edit through ZefDelegate in settings mode; labels in column 0 use the
    // plain Delegate.
    m_view->setItemDelegateForColumn(1, valueDelegate);
    m_view->setItemDelegateForColumn(0, labelDelegate);

    // On the first fill these QPointers are null and are skipped. Otherwise each old object is
    // disconnected from the panel first, so a late signal such as the old model's dataChanged
    // cannot reach slotValueChanged for a node no longer shown; deletion is deferred.
    for (QObject *old : {static_cast<QObject *>(m_model), static_cast<QObject *>(m_valueDelegate),
                         static_cast<QObject *>(m_labelDelegate)}) {
        if (old) {
            old->disconnect(this);
            old->deleteLater();
        }
    }
    m_model = model;
    m_valueDelegate = valueDelegate;
    m_labelDelegate = labelDelegate;
}

// Order matters: pending edits are committed to the old node, the model is replaced, the node is
// taken, rows are built, and dataChanged is connected last.
void ZefSettingsPanel::slotFill(const QModelIndex &treeIndex) {
    // Still the rows of the node shown before: a value being edited goes to that node.
    OpenEditors::commit(*m_view);
    replaceModel();
    // The new rows have no current cell yet; help about a row of the node before would mislead.
    m_help->clear();
    const QSharedPointer<TreeObject> node = m_treeModel->node(treeIndex);
    m_node = node;

    // Both texts stay "Unknown" when there is no node (kind -1) or the kind is none of type, table
    // or module.
    QString parentText = QStringLiteral("Unknown");
    QString typeText = parentText;
    int rows = informationRows;
    const int kind = node ? node->kind() : -1;
    if (kind == TreeObject::TypeKind || kind == TreeObject::TableKind) {
        // For a type or table, Parent shows its parent node's name.
        parentText = node->parent()->name();
        typeText = kind == TreeObject::TypeKind ? QStringLiteral("Type") : QStringLiteral("Table");
        rows = kind == TreeObject::TypeKind ? informationRowsOfType : informationRowsOfTable;
    } else if (kind == TreeObject::ModuleKind) {
        parentText = QStringLiteral("ZefEditor");
        typeText = QStringLiteral("Module");
    }

    // Two top-level rows become the section headers, at the indices InformationSection and
    // AdditionalSection.
    m_model->insertRows(0, 2);
    const QModelIndex information = m_model->index(InformationSection, 0);
    const QModelIndex additional = m_model->index(AdditionalSection, 0);
    m_model->setData(information, tr("Information"), Qt::EditRole);
    m_model->setData(additional, tr("Additional"), Qt::EditRole);
    m_model->setRowColor(information, QColor(Qt::lightGray));
    m_model->setRowColor(additional, QColor(Qt::lightGray));
    // The child rows have to exist before setRow can write their cells.
    m_model->insertRows(0, rows, information);
    m_model->insertRows(0, additionalRows, additional);
    setRow(InformationSection, 0, tr("Parent"), parentText, Qt::EditRole);
    setRow(InformationSection, 1, tr("Type"), typeText, Qt::EditRole);
    if (kind == TreeObject::TypeKind)
        fillType(*node);
    else if (kind == TreeObject::TableKind)
        fillTable(*node);

    m_view->expandAll();
    // The values take the rest of the row; one cut off shows in full as a tool tip.
    m_view->resizeColumnToContents(0);
    // Connected only after filling, so the setData calls above are not taken for user edits and
    // never reach the node or the history.
    connect(m_model, &QAbstractItemModel::dataChanged, this, &ZefSettingsPanel::slotValueChanged);
}

// The label goes into column 0 under EditRole. The value goes into column 1 with kind passed as
// the setData role, so the value's kind travels as that role.
void ZefSettingsPanel::setRow(int section, int row, const QString &label, const QVariant &value,
                              int kind) {
    const QModelIndex parent = m_model->index(section, 0);
    m_model->setData(m_model->index(row, 0, parent), label, Qt::EditRole);
    m_model->setData(m_model->index(row, 1, parent), value, kind);
}

// values is indexed by ZefType property codes. QList::value returns an empty QVariant for a code
// past the end, so a property the node lacks shows an empty cell.
void ZefSettingsPanel::fillType(const TreeObject &node) {
    QList<QVariant> values;
    node.properties(values);
    const int integer = metaKindCode(MetaNodeKind::Integer);
    const int flag = metaKindCode(MetaNodeKind::Bool);
    const struct {
        int section;
        int row;
        QString label;
        int property;
        int kind;
    } rows[] = {
        {InformationSection, 2, tr("Description"), ZefType::Description, Qt::EditRole},
        {InformationSection, 3, tr("Image"), ZefType::Picture, ZefDelegate::PictureKind},
        {InformationSection, 4, tr("Count"), ZefType::MaxCountElements, integer},
        {InformationSection, 5, tr("Number of childs"), ZefType::MaxCountChildren, integer},
        {InformationSection, 6, tr("Prototype"), ZefType::Prototypes, ZefDelegate::PrototypeKind},
        {InformationSection, 7, tr("Platform type"), ZefType::PlatformType,
         ZefDelegate::PlatformKind},
        {InformationSection, 8, tr("States mode"), ZefType::StatesMode, ZefDelegate::StatesKind},
        {InformationSection, 9, tr("Slave"), ZefType::Slave, flag},
        {InformationSection, 10, tr("Sort priority"), ZefType::SortPriority, integer},
        {AdditionalSection, 0, tr("Replicable"), ZefType::Replicable, flag},
        {AdditionalSection, 1, tr("State"), ZefType::State, flag},
        {AdditionalSection, 2, tr("Disabled"), ZefType::Disabled, flag},
    };
    for (const auto &row : rows)
        setRow(row.section, row.row, row.label, values.value(row.property), row.kind);
}

// Fills rows 2 and 3, the last two of the four information rows a table gets; its Additional rows
// stay empty.
void ZefSettingsPanel::fillTable(const TreeObject &node) {
    QList<QVariant> values;
    node.properties(values);
    setRow(InformationSection, 2, tr("Description"), values.value(ZefTable::Description),
           Qt::EditRole);
    setRow(InformationSection, 3, tr("Continuous"), values.value(ZefTable::Continuous),
           metaKindCode(MetaNodeKind::Bool));
}

// Covers the properties of types and tables alike. Labels are translated on each call, so they
// match what setRow wrote under the same language; propertyOf maps an edited row back through them
// and preferredWidth measures them.
std::vector<std::pair<QString, int>> ZefSettingsPanel::propertyLabels() const {
    return {
        {tr("Description"), ZefType::Description},
        {tr("Image"), ZefType::Picture},
        {tr("Continuous"), ZefTable::Continuous},
        {tr("Prototype"), ZefType::Prototypes},
        {tr("Replicable"), ZefType::Replicable},
        {tr("Count"), ZefType::MaxCountElements},
        {tr("Number of childs"), ZefType::MaxCountChildren},
        {tr("Platform type"), ZefType::PlatformType},
        {tr("State"), ZefType::State},
        {tr("States mode"), ZefType::StatesMode},
        {tr("Slave"), ZefType::Slave},
        {tr("Disabled"), ZefType::Disabled},
        {tr("Sort priority"), ZefType::SortPriority},
    };
}

// Labels not in the list, such as "Parent" or "Type", give -1, so those rows never change the
// node.
int ZefSettingsPanel::propertyOf(const QString &label) const {
    return valueOfLabel(propertyLabels(), label, -1);
}

// Widest label plus widest value, plus both cells' margins and the view's chrome. For example,
// labels at 90 px, values at 120 px, a focus margin of 2 (cellMargins 12, doubled 24), and
// indentation 20, frame 1 and scroll bar 15 (chrome 37) give 90+120+24+37 = 271.
int ZefSettingsPanel::preferredWidth() const {
    // The sheet's font size applies once the view is polished.
    m_view->ensurePolished();
    const QFontMetrics metrics = m_view->fontMetrics();
    const auto widest = [&metrics](const QStringList &texts) {
        int width = 0;
        for (const QString &text : texts)
            width = qMax(width, metrics.horizontalAdvance(text));
        return width;
    };
    QStringList labels{tr("Information"), tr("Additional"), tr("Parent"), tr("Type")};
    for (const auto &entry : propertyLabels())
        labels << entry.first;
    // The longest choice, and a type's Parent: the name of its module's file.
    QStringList values{QStringLiteral("regular_states")};
    // The tree model's top-level rows are taken as the Parent names to measure.
    for (int row = 0; row < m_treeModel->rowCount(); ++row)
        values << m_treeModel->index(row, 0).data(Qt::EditRole).toString();
    // Each cell keeps the style's text margin on both sides, and a little room besides.
    const int cellMargins =
        4 * (m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1);
    const int chrome = m_view->indentation() + 2 * m_view->frameWidth() +
                       m_view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_view);
    return widest(labels) + widest(values) + 2 * cellMargins + chrome;
}

// Labels without an entry, such as "Continuous" or "Slave", get an empty string, and slotHelp then
// shows the cell text alone.
QString ZefSettingsPanel::helpOf(const QString &label) const {
    const std::pair<QString, QString> help[] = {
        {tr("Description"), tr("Description")},
        {tr("Image"), tr("Icon for zef type")},
        {tr("Prototype"), tr("Prototype")},
        {tr("Replicable"), tr("Replicable")},
        {tr("State"), tr("State of object")},
        {tr("Platform type"), tr("Platform type")},
        {tr("Count"), tr("Max element of the type")},
        {tr("Number of childs"), tr("Max children which can be included to element of the type")},
    };
    return valueOfLabel(help, label, QString());
}

void ZefSettingsPanel::slotValueChanged(const QModelIndex &topLeft) {
    // The help box shows the current cell's text, which has just changed.
    if (topLeft == m_view->currentIndex())
        slotHelp(topLeft);
    // Only value cells of property rows reach the node; labels and sections stay in the panel.
    if (topLeft.column() != 1 || !topLeft.parent().isValid())
        return;
    // The property is looked up from the label beside the cell, so the row positions fillType uses
    // play no part here.
    const int property = propertyOf(topLeft.siblingAtColumn(0).data().toString());
    const QSharedPointer<TreeObject> node = m_node.toStrongRef();
    if (property < 0 || !node)
        return;
    QList<QVariant> values;
    node->properties(values);
    // A code the node's list does not reach is ignored and setProperty is never called.
    if (property >= values.size())
        return;
    const QVariant value = topLeft.data(Qt::DisplayRole);
    // The warning fires only for a real change of a type's Slave value, and before setProperty
    // stores it.
    const bool changed = value != values.at(property);
    if (changed && node->kind() == TreeObject::TypeKind && property == ZefType::Slave)
        slaveWarning(value.toBool());
    // setProperty runs even when the value is unchanged; no mark or step follows in that case.
    node->setProperty(property, value);
    QList<QVariant> stored;
    node->properties(stored);
    // The node may refuse the value or store it in its own form (a prototype in lower case).
    if (changed && stored.value(property) != values.at(property)) {
        m_treeModel->markChanged(m_treeModel->indexOf(node.data()));
        // The step holds the node's path rather than a pointer, along with the row label, the old
        // value and the stored value.
        m_treeModel->history().push(new PropertyStep(*m_treeModel, NodePath::of(*node), property,
                                                     topLeft.siblingAtColumn(0).data().toString(),
                                                     values.at(property), stored.value(property)));
    }
}

void ZefSettingsPanel::slaveWarning(bool on) {
    UserWarning::show(tr("'slave' property"),
                      (on ? tr("Your are about to swich on 'slave' property")
                          : tr("Your are about to swich off 'slave' property")) +
                          QLatin1Char('\n') + tr("Check possible links"));
    // Emitted after the warning has been shown but before slotValueChanged passes the new value to
    // the node.
    emit signalSlaveChanged(on);
}

// The current cell's text is shown in bold (weight 75 is QFont::Bold in Qt 5), then any help for
// it at normal weight (50). Help is looked up by the cell text, so it appears for label cells.
void ZefSettingsPanel::slotHelp(const QModelIndex &current) {
    m_help->clear();
    if (!current.isValid())
        return;
    const QString text = current.data(Qt::DisplayRole).toString();
    m_help->setFontWeight(75);
    m_help->append(text);
    m_help->setFontWeight(50);
    const QString help = helpOf(text);
    if (!help.isEmpty())
        m_help->append(help);
}
