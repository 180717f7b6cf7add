// The right-hand tabs of a type or table: its fields, its links and its metadata.
#include "zef_tab_widget.h"

#include "combo_box_delegate.h"
#include "input_row_sort_proxy.h"
#include "zef_meta_editor_widget.h"

#include "model/collink_table_model.h"
#include "model/tree_object.h"
#include "model/zef_meta_data_new.h"
#include "tree/history/meta_step.h"
#include "tree/history/table_edit_recorder.h"
#include "tree/node_path.h"
#include "tree/zef_tree_model.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTableView>

namespace {

// A view leaves its old selection model to the caller.
void showModel(QTableView &view, QAbstractItemModel *model) {
    QItemSelectionModel *old = view.selectionModel();
    view.setModel(model);
    if (old != view.selectionModel())
        delete old;
}

} // namespace

ZefTabWidget::ZefTabWidget(ZefTreeModel *model, QWidget *parent)
    : QTabWidget(parent), m_model(model), m_fieldsView(createTableView()),
      m_linksView(createTableView()), m_metaEditor(new ZefMetaEditorWidget(this)),
      m_linkTargetDelegate(new comboBoxDelegate([model] { return model->typeNames(); }, this)),
      m_recorder(new TableEditRecorder(*model, this)) {
    m_fieldsView->setObjectName(QStringLiteral("fieldsView"));
    m_linksView->setObjectName(QStringLiteral("linksView"));
    m_metaEditor->setObjectName(QStringLiteral("metaEditor"));
    addTab(m_fieldsView, tr("Fields and settings"));
    addTab(m_linksView, tr("Connections"));
    addTab(m_metaEditor, tr("Meta"));
    connect(m_metaEditor, &ZefMetaEditorWidget::signalApplying, this,
            [this] { m_metaBefore = metaToWrite(); });
    // An edit committed late, when the tree already shows another node, still marks its own.
    connect(this, &ZefTabWidget::signalTableDataChanged, this, &ZefTabWidget::markShownNode);
    connect(m_metaEditor, &ZefMetaEditorWidget::dataChanged, this,
            &ZefTabWidget::signalTableDataChanged);
    // After the marks: a step takes the files marked before it was pushed as its own.
    connect(m_metaEditor, &ZefMetaEditorWidget::dataChanged, this, &ZefTabWidget::recordMetaApply);
    setTabEnabled(FieldsTab, false);
    setTabEnabled(LinksTab, false);
    setTabEnabled(MetaTab, false);
    m_fieldsView->horizontalHeader()->setSectionsClickable(true);
    connect(m_fieldsView->horizontalHeader(), &QHeaderView::sectionPressed, this,
            &ZefTabWidget::slotSort);
}

ZefTabWidget::~ZefTabWidget() {
    // A cell editor still open commits while the child views go; by then this object is no
    // longer a tab widget, so the node's models must not reach it any more.
    disconnect(m_fieldsConnection);
    disconnect(m_linksConnection);
}

QTableView *ZefTabWidget::createTableView() {
    auto *view = new QTableView(this);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->hide();
    view->viewport()->installEventFilter(this);
    connect(view, &QWidget::customContextMenuRequested, this,
            &ZefTabWidget::slotCustomMenuRequested);
    return view;
}

bool ZefTabWidget::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Resize) {
        for (QTableView *view : {m_fieldsView, m_linksView}) {
            if (watched == view->viewport())
                fitColumns(*view);
        }
    }
    return QTabWidget::eventFilter(watched, event);
}

// Every caption whole (a language's longer words included), the rest of the width shared out;
// a cell text cut off shows in full as its tool tip.
void ZefTabWidget::fitColumns(QTableView &view) {
    QHeaderView *header = view.horizontalHeader();
    QVector<int> shown;
    int needed = 0;
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        shown << section;
        needed += header->sectionSizeHint(section);
    }
    if (shown.isEmpty())
        return;
    const int extra = qMax(0, view.viewport()->width() - needed);
    for (int i = 0; i < shown.size(); ++i)
        header->resizeSection(shown.at(i), header->sectionSizeHint(shown.at(i)) +
                                               extra / shown.size() +
                                               (i < extra % shown.size() ? 1 : 0));
}

QTableView *ZefTabWidget::fieldsView() const {
    return m_fieldsView;
}

QTableView *ZefTabWidget::linksView() const {
    return m_linksView;
}

ZefMetaEditorWidget *ZefTabWidget::metaEditor() const {
    return m_metaEditor;
}

comboBoxDelegate *ZefTabWidget::fieldTypeDelegate() {
    static auto *delegate = new comboBoxDelegate(
        {QStringLiteral("string"), QStringLiteral("integer"), QStringLiteral("uuid"),
         QStringLiteral("datetime"), QStringLiteral("double"), QStringLiteral("binary")},
        nullptr);
    return delegate;
}

comboBoxDelegate *ZefTabWidget::ordinaryParentDelegate() {
    static auto *delegate = new comboBoxDelegate(
        {QStringLiteral("true"), QStringLiteral("false"), QStringLiteral("reference")}, nullptr);
    return delegate;
}

comboBoxDelegate *ZefTabWidget::slaveParentDelegate() {
    static auto *delegate =
        new comboBoxDelegate({QStringLiteral("slave"), QStringLiteral("false")}, nullptr);
    return delegate;
}

void ZefTabWidget::setTabs(QModelIndex index) {
    const QSharedPointer<TreeObject> node = m_model->node(index);
    // The same node again comes from a change elsewhere or to its own data: what the user set
    // up here (sort, tab, text not yet applied) stays.
    const bool sameNode = node && node == m_node.toStrongRef();
    if (!sameNode)
        m_metaEditor->settleUnappliedText();
    const QSharedPointer<collinkTableModel> fields =
        node ? node->fieldsModel() : QSharedPointer<collinkTableModel>();
    const QSharedPointer<collinkTableModel> links =
        node ? node->linksModel() : QSharedPointer<collinkTableModel>();
    if (!sameNode || fields.data() != m_fieldsModel)
        showFields(fields.data());
    if (!sameNode || links.data() != m_linksModel)
        showLinks(links.data(), node && node->isSlave());
    else if (links)
        setSlaveParentChoices(node->isSlave());

    const auto metaData = node ? node->metaData() : QSharedPointer<ZefMetaDataNew>();
    setTabEnabled(MetaTab, !metaData.isNull());
    if (sameNode && metaData == m_metaEditor->metaData())
        m_metaEditor->refresh();
    else
        m_metaEditor->setMetaData(metaData);
    m_node = node;
    m_recorder->watch(node);

    setEnabled(fields || links);
    if (!sameNode)
        setCurrentIndex(FieldsTab);
}

void ZefTabWidget::markShownNode() {
    if (const auto node = m_node.toStrongRef())
        m_model->markChanged(m_model->indexOf(node.data()));
}

void ZefTabWidget::watch(QMetaObject::Connection &connection, collinkTableModel *model) {
    disconnect(connection);
    if (model)
        connection = connect(model, &QAbstractItemModel::dataChanged, this,
                             &ZefTabWidget::signalTableDataChanged);
}

void ZefTabWidget::showFields(collinkTableModel *model) {
    // The proxy of an earlier sort goes with the model it sorted.
    QAbstractItemModel *shown = m_fieldsView->model();
    m_fieldsView->setSortingEnabled(false);
    showModel(*m_fieldsView, model);
    if (qobject_cast<InputRowSortProxy *>(shown))
        shown->deleteLater();
    m_fieldsModel = model;
    watch(m_fieldsConnection, model);
    setTabEnabled(FieldsTab, model != nullptr);
    if (!model)
        return;
    m_fieldsView->setItemDelegateForColumn(collinkTableModel::TypeColumn, fieldTypeDelegate());
    m_fieldsView->setColumnHidden(collinkTableModel::IsNullColumn, true);
    fitColumns(*m_fieldsView);
}

void ZefTabWidget::showLinks(collinkTableModel *model, bool slave) {
    showModel(*m_linksView, model);
    m_linksModel = model;
    watch(m_linksConnection, model);
    setTabEnabled(LinksTab, model != nullptr);
    if (!model)
        return;
    m_linksView->setItemDelegateForColumn(collinkTableModel::TargetColumn, m_linkTargetDelegate);
    setSlaveParentChoices(slave);
    fitColumns(*m_linksView);
}

void ZefTabWidget::setSlaveParentChoices(bool slave) {
    m_linksView->setItemDelegateForColumn(collinkTableModel::ParentColumn,
                                          slave ? slaveParentDelegate() : ordinaryParentDelegate());
}

boost::json::value ZefTabWidget::metaToWrite() const {
    const auto node = m_node.toStrongRef();
    const auto metaData = node ? node->metaData() : QSharedPointer<ZefMetaDataNew>();
    if (!metaData)
        return {};
    return metaData->hasPendingEdit() ? metaData->pendingEdit() : metaData->value();
}

void ZefTabWidget::recordMetaApply() {
    const auto node = m_node.toStrongRef();
    if (!node)
        return;
    m_model->history().push(
        new MetaStep(*m_model, NodePath::of(*node), m_metaBefore, metaToWrite()));
}

QTableView *ZefTabWidget::currentTableView() const {
    switch (currentIndex()) {
    case FieldsTab:
        return m_fieldsView;
    case LinksTab:
        return m_linksView;
    default:
        return nullptr;
    }
}

void ZefTabWidget::slotCustomMenuRequested(QPoint pos) {
    QTableView *view = qobject_cast<QTableView *>(sender());
    if (!view)
        view = currentTableView();
    if (!view)
        return;
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QIcon(QStringLiteral(":/img/not_found.png")), tr("Delete"), this,
                    &ZefTabWidget::slotRemoveRecord);
    menu->popup(view->viewport()->mapToGlobal(pos));
}

// The view may show its model through the sorting proxy: the row shown is
// mapped to the model's row, so the field removed is the one the user sees.
void ZefTabWidget::slotRemoveRecord() {
    QTableView *view = currentTableView();
    if (!view || !view->selectionModel())
        return;
    QModelIndex current = view->selectionModel()->currentIndex();
    if (!current.isValid())
        return;
    collinkTableModel *model = view == m_fieldsView ? m_fieldsModel.data() : m_linksModel.data();
    if (auto *proxy = qobject_cast<QSortFilterProxyModel *>(view->model()))
        current = proxy->mapToSource(current);
    if (model)
        model->removeRows(current.row(), 1, current.parent());
}

void ZefTabWidget::slotSort(int) {
    if (!m_fieldsModel || qobject_cast<InputRowSortProxy *>(m_fieldsView->model()))
        return;
    auto *proxy = new InputRowSortProxy(this);
    proxy->setSourceModel(m_fieldsModel);
    showModel(*m_fieldsView, proxy);
    // The press that calls this ends in a click, on which the header turns its
    // indicator to this section, ascending, and the view sorts by it; sorting
    // here as well would let that click turn the first sort into a descending one.
    m_fieldsView->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_fieldsView->setSortingEnabled(true);
    fitColumns(*m_fieldsView);
}
