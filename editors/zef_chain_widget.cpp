// Shows which types belong to the selected link chain and moves names into and out of it.
#include "zef_chain_widget.h"

#include "model/zef_chain.h"
#include "tree/zef_tree_model.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

QListWidget *createList(QWidget *parent, const QString &objectName) {
    auto *list = new QListWidget(parent);
    list->setObjectName(objectName);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Every item is one line high; knowing it spares the view measuring 100,000 items.
    list->setUniformItemSizes(true);
    return list;
}

QGroupBox *groupAround(QListWidget *list, const QString &title, QWidget *parent) {
    auto *box = new QGroupBox(title, parent);
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(list);
    return box;
}

// Ascending by character codes: the same order in every locale, and far
// cheaper than collating 100,000 names.
void fillSorted(QListWidget &list, QStringList names) {
    names.sort(Qt::CaseSensitive);
    list.clear();
    list.addItems(names);
}

// Where name belongs in a list sorted as fillSorted() sorts.
int sortedPosition(const QListWidget &list, const QString &name) {
    int first = 0;
    int count = list.count();
    while (count > 0) {
        const int step = count / 2;
        if (list.item(first + step)->text() < name) {
            first += step + 1;
            count -= step + 1;
        } else {
            count = step;
        }
    }
    return first;
}

// Ranges of selected rows, last first, so that removing one keeps the rows of the others.
QVector<QPair<int, int>> selectedRanges(const QListWidget &list) {
    QVector<int> rows;
    const QModelIndexList selected = list.selectionModel()->selectedIndexes();
    rows.reserve(selected.size());
    for (const QModelIndex &index : selected)
        rows.append(index.row());
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    QVector<QPair<int, int>> ranges;
    for (const int row : qAsConst(rows)) {
        if (!ranges.isEmpty() && ranges.last().first == row + 1)
            --ranges.last().first;
        else
            ranges.append({row, row});
    }
    return ranges;
}

} // namespace

ZefChainWidget::ZefChainWidget(ZefTreeModel *model, QWidget *parent)
    : QWidget(parent), m_model(model),
      m_notInChain(createList(this, QStringLiteral("notInChainList"))),
      m_inChain(createList(this, QStringLiteral("inChainList"))),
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
    clear();
}

QListWidget *ZefChainWidget::notInChainList() const {
    return m_notInChain;
}

QListWidget *ZefChainWidget::inChainList() const {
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
    const QSet<QString> &members = chain->typeNames();
    QStringList others;
    const QStringList typeNames = m_model->typeNames();
    others.reserve(typeNames.size());
    for (const QString &name : typeNames) {
        if (!members.contains(name))
            others.append(name);
    }
    fillSorted(*m_notInChain, others);
    // Names no type has any more stay listed: the chain still holds them.
    fillSorted(*m_inChain, members.values());
    setEnabled(true);
}

void ZefChainWidget::clear() {
    m_chain.clear();
    m_notInChain->clear();
    m_inChain->clear();
    setEnabled(false);
}

void ZefChainWidget::insertInChain() {
    move(*m_notInChain, *m_inChain);
}

void ZefChainWidget::removeFromChain() {
    move(*m_inChain, *m_notInChain);
}

// Each name goes to its sorted place in the destination, which is sorted
// already: the same order as appending and sorting, without sorting a list of
// 100,000 names for every move.
void ZefChainWidget::move(QListWidget &source, QListWidget &destination) {
    const auto chain = m_chain.toStrongRef().dynamicCast<ZefChain>();
    if (!chain)
        return;
    const QVector<QPair<int, int>> ranges = selectedRanges(source);
    // A selection of many ranges would be adjusted on every removal below.
    source.clearSelection();
    QStringList moved;
    for (const auto &range : ranges) {
        for (int row = range.first; row <= range.second; ++row)
            moved.append(source.item(row)->text());
        source.model()->removeRows(range.first, range.second - range.first + 1);
    }
    for (const QString &name : qAsConst(moved))
        destination.insertItem(sortedPosition(destination, name), name);

    QSet<QString> members;
    members.reserve(m_inChain->count());
    for (int row = 0; row < m_inChain->count(); ++row)
        members.insert(m_inChain->item(row)->text());
    chain->setTypeNames(members);
    m_model->markChanged(m_model->indexOf(chain.data()));
}
