// What the user arranged in the main window, kept per user between runs: the window's
// geometry, the positions of its named splitters and the expanded nodes of its tree.
#include "app/window_state.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QSplitter>
#include <QTreeView>

namespace {

const QString geometryKey = QStringLiteral("window/geometry");
const QString splitterGroup = QStringLiteral("splitters");
const QString expandedKey = QStringLiteral("tree/expanded");

QString childPath(const QString &parentPath, const QModelIndex &index) {
    const QString name = index.data(Qt::EditRole).toString();
    return parentPath.isEmpty() ? name : parentPath + QLatin1Char('/') + name;
}

} // namespace

WindowState::WindowState(QMainWindow *window, QTreeView *tree, const QString &settingsFile)
    : QObject(window), m_window(window), m_tree(tree), m_settingsFile(settingsFile) {
    restore();
    window->installEventFilter(this);
}

bool WindowState::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_window && event->type() == QEvent::Close)
        save();
    return QObject::eventFilter(watched, event);
}

void WindowState::save() const {
    if (m_settingsFile.isEmpty())
        return;
    QSettings settings(m_settingsFile, QSettings::IniFormat);
    settings.setValue(geometryKey, m_window->saveGeometry());
    settings.beginGroup(splitterGroup);
    const QList<QSplitter *> splitters = m_window->findChildren<QSplitter *>();
    for (const QSplitter *splitter : splitters) {
        if (!splitter->objectName().isEmpty())
            settings.setValue(splitter->objectName(), splitter->saveState());
    }
    settings.endGroup();
    QStringList expanded;
    collectExpanded(QModelIndex(), QString(), expanded);
    settings.setValue(expandedKey, expanded);
}

void WindowState::restore() {
    if (m_settingsFile.isEmpty()) {
        fitToScreen();
        return;
    }
    const QSettings settings(m_settingsFile, QSettings::IniFormat);
    if (!m_window->restoreGeometry(settings.value(geometryKey).toByteArray()))
        fitToScreen();
    const QList<QSplitter *> splitters = m_window->findChildren<QSplitter *>();
    for (QSplitter *splitter : splitters) {
        const QString key = splitterGroup + QLatin1Char('/') + splitter->objectName();
        if (!splitter->objectName().isEmpty() && settings.contains(key))
            splitter->restoreState(settings.value(key).toByteArray());
    }
    const QStringList expanded = settings.value(expandedKey).toStringList();
    if (!expanded.isEmpty())
        expand(QModelIndex(), QString(), QSet<QString>(expanded.constBegin(), expanded.constEnd()));
}

QSize WindowState::firstStartSize(const QSize &available, const QSize &own) {
    return (available * 3 / 4).expandedTo(own).boundedTo(available * 19 / 20);
}

void WindowState::fitToScreen() {
    const QScreen *screen =
        m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    m_window->resize(firstStartSize(available.size(), m_window->size()));
    QRect frame(QPoint(), m_window->size());
    frame.moveCenter(available.center());
    m_window->move(frame.topLeft());
}

void WindowState::collectExpanded(const QModelIndex &parent, const QString &path,
                                  QStringList &out) const {
    const QAbstractItemModel *model = m_tree->model();
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (!m_tree->isExpanded(index))
            continue;
        const QString own = childPath(path, index);
        out << own;
        collectExpanded(index, own, out);
    }
}

void WindowState::expand(const QModelIndex &parent, const QString &path,
                         const QSet<QString> &wanted) {
    const QAbstractItemModel *model = m_tree->model();
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        const QString own = childPath(path, index);
        if (!wanted.contains(own))
            continue;
        m_tree->expand(index);
        expand(index, own, wanted);
    }
}
