// The search as the user types: waits for a pause in the typing, then walks the tree in slices
// short enough that the window never misses a frame, and reports the hits once the walk ends.
#include "name_search.h"

#include "name_walk.h"
#include "zef_tree_model.h"

NameSearch::NameSearch(ZefTreeModel *model, QObject *parent) : QObject(parent), m_model(model) {
    qRegisterMetaType<QList<QModelIndex>>("QList<QModelIndex>");
    m_pause.setSingleShot(true);
    m_pause.setInterval(pauseMs);
    connect(&m_pause, &QTimer::timeout, this, &NameSearch::startWalk);
    m_slice.setInterval(0);
    connect(&m_slice, &QTimer::timeout, this, &NameSearch::slotSlice);

    const auto restart = [this] { restartWalk(); };
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, restart);
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, restart);
    connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this, restart);
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, restart);
    connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, restart);
    // A rename may make a node match or stop matching; change marks do not.
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &, const QModelIndex &, const QVector<int> &roles) {
                if (roles.isEmpty() || roles.contains(Qt::EditRole))
                    restartWalk();
            });
}

NameSearch::~NameSearch() = default;

QList<QModelIndex> NameSearch::findAll(const ZefTreeModel &model, const QString &text) {
    const QString pattern = text.trimmed();
    if (pattern.isEmpty())
        return {};
    NameWalk walk(model, pattern);
    walk.advance(-1);
    return walk.hits();
}

bool NameSearch::isPending() const {
    return m_pause.isActive() || m_slice.isActive();
}

void NameSearch::slotSetText(const QString &text) {
    m_text = text.trimmed();
    m_walk.reset();
    m_slice.stop();
    if (m_text.isEmpty()) {
        m_pause.stop();
        emit signalFound(m_text, {});
        return;
    }
    m_pause.start();
}

void NameSearch::slotFinishNow() {
    if (!isPending())
        return;
    m_pause.stop();
    walk(-1);
}

void NameSearch::startWalk() {
    m_slice.start();
}

void NameSearch::restartWalk() {
    // The next slice starts afresh, after the change is complete.
    m_walk.reset();
}

void NameSearch::slotSlice() {
    walk(sliceMs);
}

void NameSearch::walk(int milliseconds) {
    if (!m_walk)
        m_walk = std::make_unique<NameWalk>(*m_model, m_text);
    if (!m_walk->advance(milliseconds))
        return;
    m_slice.stop();
    const QList<QModelIndex> hits = m_walk->hits();
    m_walk.reset();
    emit signalFound(m_text, hits);
}
