// The search as the user types: each keystroke starts a walk over the tree in slices short enough
// that the window never misses a frame, narrowing the hits of the text before it where it can, and
// the hits are shown once the typing pauses (or at once on Return).
#include "tree/search/name_search.h"

#include "tree/search/name_walk.h"
#include "tree/zef_tree_model.h"

namespace {

// Whatever matches the longer text also matches the shorter one, unless a set or an escape was
// left open at its end.
bool narrows(const QString &earlier, const QString &later) {
    return later.startsWith(earlier) && !earlier.contains(QLatin1Char('[')) &&
           !earlier.contains(QLatin1Char('\\'));
}

} // namespace

NameSearch::NameSearch(ZefTreeModel *model, QObject *parent) : QObject(parent), m_model(model) {
    qRegisterMetaType<QVector<QModelIndex>>("QVector<QModelIndex>");
    m_pause.setSingleShot(true);
    m_pause.setInterval(pauseMs);
    connect(&m_pause, &QTimer::timeout, this, &NameSearch::slotPaused);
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

QVector<QModelIndex> NameSearch::findAll(const ZefTreeModel &model, const QString &text) {
    const QString pattern = text.trimmed();
    if (pattern.isEmpty())
        return {};
    NameWalk walk(model, pattern);
    walk.advance(-1);
    return walk.hits();
}

bool NameSearch::isPending() const {
    return m_reportDue;
}

void NameSearch::slotSetText(const QString &text) {
    m_text = text.trimmed();
    m_walk.reset();
    m_slice.stop();
    if (m_text.isEmpty()) {
        m_pause.stop();
        m_reportDue = false;
        emit signalFound(m_text, {});
        return;
    }
    m_reportDue = true;
    m_pause.start();
    if (!m_walked || m_walkedText != m_text)
        startWalk();
}

void NameSearch::slotFinishNow() {
    if (!m_reportDue)
        return;
    m_pause.stop();
    walk(-1);
    report();
}

void NameSearch::startWalk() {
    if (m_walked && narrows(m_walkedText, m_text))
        m_walk = std::make_unique<NameWalk>(*m_model, m_text, m_walkedHits);
    else
        m_walk = std::make_unique<NameWalk>(*m_model, m_text);
    m_slice.start();
}

void NameSearch::restartWalk() {
    m_walked = false;
    m_walkedHits.clear();
    // The next slice starts afresh, once the change is complete.
    if (m_walk)
        m_walk.reset();
    else if (m_reportDue)
        m_slice.start();
}

void NameSearch::slotSlice() {
    if (walk(sliceMs) && !m_pause.isActive() && m_reportDue)
        report();
}

void NameSearch::slotPaused() {
    if (m_walked && m_walkedText == m_text)
        report();
}

bool NameSearch::walk(int milliseconds) {
    if (m_walked && m_walkedText == m_text) {
        m_slice.stop();
        return true;
    }
    if (!m_walk)
        m_walk = std::make_unique<NameWalk>(*m_model, m_text);
    if (!m_walk->advance(milliseconds))
        return false;
    m_slice.stop();
    m_walkedText = m_text;
    m_walkedHits = m_walk->hits();
    m_walked = true;
    m_walk.reset();
    return true;
}

void NameSearch::report() {
    m_reportDue = false;
    emit signalFound(m_text, m_walkedHits);
}
