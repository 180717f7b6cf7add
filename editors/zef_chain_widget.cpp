// Shows which types belong to the selected link chain and moves names into and out of it.
#include "zef_chain_widget.h"

#include "model/zef_chain.h"
#include "sorted_name_list_model.h"
#include "tree/history/chain_step.h"
#include "tree/zef_tree_model.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QListView>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

QListView *createList(QWidget *parent, SortedNameListModel *names, const QString &objectName) {
    auto *list = new QListView(parent);
    list->setObjectName(objectName);
    list->setModel(names);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Every item is one line high; knowing it spares the view measuring 100,000 items.
    list->setUniformItemSizes(true);
    return list;
}

QGroupBox *groupAround(QListView *list, const QString &title, QWidget *parent) {
    auto *box = new QGroupBox(title, parent);
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(list);
    return box;
}

// Ascending by character codes: the same order in every locale, and far
// cheaper than collating 100,000 names.
QStringList sorted(QStringList names) {
    std::sort(names.begin(), names.end());
    return names;
}

QVector<int> selectedRows(const QListView &list) {
    QVector<int> rows;
    const QModelIndexList selected = list.selectionModel()->selectedIndexes();
    rows.reserve(selected.size());
    for (const QModelIndex &index : selected)
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

ZefChainWidget::ZefChainWidget(ZefTreeModel *model, QWidget *parent)
    : QWidget(parent), m_model(model), m_notInChainNames(new SortedNameListModel(this)),
      m_inChainNames(new SortedNameListModel(this)),
      m_notInChain(createList(this, m_notInChainNames, QStringLiteral("notInChainList"))),
      m_inChain(createList(this, m_inChainNames, QStringLiteral("inChainList"))),
      m_insertButton(new QPushButton(QStringLiteral("==>"), this)),
      m_removeButton(new QPushButton(QStringLiteral("<=="), this)) {
    m_insertButton->setObjectName(QStringLiteral("insertButton"));
    m_removeButton->setObjectName(QStringLiteral("removeButton"));
    auto *buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_insertButton);
    buttons->addWidget(m_removeButton);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(groupAround(m_notInChain, tr("Not in chain"), this));
    layout->addLayout(buttons);
    layout->addWidget(groupAround(m_inChain, tr("In chain"), this));
    connect(m_insertButton, &QPushButton::clicked, this, &ZefChainWidget::insertInChain);
    connect(m_removeButton, &QPushButton::clicked, this, &ZefChainWidget::removeFromChain);
    // Rows come and go on loads, reloads, inserts and deletes; a rename announces its
    // row without roles; marks name their roles and leave the names alone.
    const auto stale = [this] { m_typeNamesStale = true; };
    connect(m_model, &QAbstractItemModel::modelReset, this, stale);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, stale);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, stale);
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            &ZefChainWidget::slotTypeNamesMayChange);
    clear();
}

QListView *ZefChainWidget::notInChainList() const {
    return m_notInChain;
}

QListView *ZefChainWidget::inChainList() const {
    return m_inChain;
}

void ZefChainWidget::showChain(const QModelIndex &index) {
    const QSharedPointer<TreeObject> node = m_model->node(index);
    const auto chain = node.dynamicCast<ZefChain>();
    if (!chain) {
        clear();
        return;
    }
    m_chain = node;
    // Names no type has any more stay listed: the chain still holds them.
    const QStringList members = sorted(chain->typeNames().values());
    const QStringList &typeNames = sortedTypeNames();
    // Both lists are sorted: one merge-like pass leaves the members out without
    // hashing every type name.
    QStringList others;
    others.reserve(typeNames.size());
    std::set_difference(typeNames.cbegin(), typeNames.cend(), members.cbegin(), members.cend(),
                        std::back_inserter(others));
    m_notInChainNames->setNames(others);
    m_inChainNames->setNames(members);
    setEnabled(true);
}

void ZefChainWidget::clear() {
    m_chain.clear();
    m_notInChainNames->setNames({});
    m_inChainNames->setNames({});
    setEnabled(false);
}

void ZefChainWidget::insertInChain() {
    move(*m_notInChain, *m_notInChainNames, *m_inChainNames);
}

void ZefChainWidget::removeFromChain() {
    move(*m_inChain, *m_inChainNames, *m_notInChainNames);
}

void ZefChainWidget::move(QListView &source, SortedNameListModel &from, SortedNameListModel &to) {
    const auto chain = m_chain.toStrongRef().dynamicCast<ZefChain>();
    if (!chain)
        return;
    const QVector<int> rows = selectedRows(source);
    // A selection of many ranges would be carried through the change below for nothing.
    source.clearSelection();
    to.insertNames(from.takeRows(rows));

    const QStringList &inChain = m_inChainNames->names();
    const QSet<QString> before = chain->typeNames();
    chain->setTypeNames(QSet<QString>(inChain.cbegin(), inChain.cend()));
    m_model->markChanged(m_model->indexOf(chain.data()));
    m_model->history().push(
        new ChainStep(*m_model, NodePath::of(*chain), before, chain->typeNames()));
}

const QStringList &ZefChainWidget::sortedTypeNames() {
    if (m_typeNamesStale) {
        m_sortedTypeNames = sorted(m_model->typeNames());
        m_typeNamesStale = false;
    }
    return m_sortedTypeNames;
}

void ZefChainWidget::slotTypeNamesMayChange(const QModelIndex &, const QModelIndex &,
                                            const QVector<int> &roles) {
    if (roles.isEmpty() || roles.contains(Qt::EditRole))
        m_typeNamesStale = true;
}
