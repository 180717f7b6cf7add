// What the user arranged in the main window, kept per user between runs: the window's
// geometry, the positions of its named splitters and the expanded nodes of its tree.
#include "app/window_state.h"

#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QSplitter>
#include <QTreeView>

namespace {

// Every value is text of a few characters, never a serialised object: a serialised list
// carries a count that its reader trusts for an allocation.
const QString windowSection = QStringLiteral("window");
const QString geometryKey = QStringLiteral("geometry");
const QString splitterSection = QStringLiteral("splitters");
const QString treeSection = QStringLiteral("tree");
const QString expandedKey = QStringLiteral("expanded");
// Each expanded path is percent-encoded before joining, so a comma in a node name becomes %2C and
// cannot split a path in two.
const QChar separator = QLatin1Char(',');
// QWidget::saveGeometry() writes a few dozen bytes.
const int maxGeometryBytes = 256;

// Paths are built from the edit-role text of column 0. A top-level node "Tables" gives "Tables",
// and its child "Orders" gives "Tables/Orders".
QString childPath(const QString &parentPath, const QModelIndex &index) {
    const QString name = index.data(Qt::EditRole).toString();
    return parentPath.isEmpty() ? name : parentPath + QLatin1Char('/') + name;
}

// The anchored pattern makes the whole text match, not just some part of it.
bool matchesWhole(const QString &pattern, const QString &text) {
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
}

} // namespace

// Restore runs once, here, so the tree's model and the named splitters must already exist. The
// window is the parent, so this object lives as long as the window.
WindowState::WindowState(QMainWindow *window, QTreeView *tree, const QString &settingsFile)
    : QObject(window), m_window(window), m_tree(tree), m_settingsFile(settingsFile) {
    restore();
    window->installEventFilter(this);
}

// The state is saved on the window's own Close event, while its geometry and tree are still
// intact. The event then passes on unchanged.
bool WindowState::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_window && event->type() == QEvent::Close)
        save();
    return QObject::eventFilter(watched, event);
}

void WindowState::save() const {
    // After a failed read nothing is written, so the user's file stays as it is.
    if (m_settingsFile.isEmpty() || !m_writable)
        return;
    m_file.setValue(windowSection, geometryKey,
                    QString::fromLatin1(m_window->saveGeometry().toBase64()));
    const QList<QSplitter *> splitters = m_window->findChildren<QSplitter *>();
    // Unnamed splitters are skipped, because the object name is the key. Sizes 200 and 600 are
    // stored as "200,600".
    for (const QSplitter *splitter : splitters) {
        if (splitter->objectName().isEmpty())
            continue;
        QStringList sizes;
        const QList<int> own = splitter->sizes();
        for (const int size : own)
            sizes << QString::number(size);
        m_file.setValue(splitterSection, splitter->objectName(), sizes.join(separator));
    }
    QStringList expanded;
    collectExpanded(QModelIndex(), QString(), expanded);
    // toPercentEncoding also encodes '/', so "Tables/Orders" is stored as one token,
    // "Tables%2FOrders".
    for (QString &path : expanded)
        path = QString::fromLatin1(path.toUtf8().toPercentEncoding());
    m_file.setValue(treeSection, expandedKey, expanded.join(separator));
    QString reason;
    // The settings folder of a first run may not be there yet.
    QDir().mkpath(QFileInfo(m_settingsFile).absolutePath());
    if (!m_file.write(m_settingsFile, &reason))
        qWarning().noquote() << QDir::toNativeSeparators(m_settingsFile) << reason;
}

void WindowState::restore() {
    if (m_settingsFile.isEmpty()) {
        fitToScreen();
        return;
    }
    QString reason;
    // A file that exists but cannot be read marks the state unwritable for the rest of the run.
    // The window then gets first-start sizing.
    if (!m_file.read(m_settingsFile, &reason)) {
        m_writable = false;
        m_problems << tr("%1 %2: the window arrangement is not restored, and the file is kept as "
                         "it is")
                          .arg(QDir::toNativeSeparators(m_settingsFile), reason);
        fitToScreen();
        return;
    }
    restoreGeometry();
    restoreSplitters();
    restoreExpanded();
}

// Geometry is restored only when the text is valid base64 with no errors and decodes to at most
// maxGeometryBytes. Only then is restoreGeometry reached; in every other case the window is fitted
// to its screen.
void WindowState::restoreGeometry() {
    const QString text = m_file.value(windowSection, geometryKey);
    const auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const bool restored = !text.isEmpty() && decoded &&
                          decoded.decoded.size() <= maxGeometryBytes &&
                          m_window->restoreGeometry(decoded.decoded);
    if (!restored)
        fitToScreen();
    // A missing key is just a first start. Only a key that is present but unusable is reported.
    if (!restored && m_file.contains(windowSection, geometryKey))
        ignored(windowSection + QLatin1Char('/') + geometryKey);
}

void WindowState::restoreSplitters() {
    const QList<QSplitter *> splitters = m_window->findChildren<QSplitter *>();
    for (QSplitter *splitter : splitters) {
        const QString name = splitter->objectName();
        if (name.isEmpty() || !m_file.contains(splitterSection, name))
            continue;
        const QStringList parts = m_file.value(splitterSection, name).split(separator);
        QList<int> sizes;
        for (const QString &part : parts) {
            bool number = false;
            const int size = part.toInt(&number);
            // Parsing stops at the first part that is not a number or is negative. With "200,x"
            // and two panes, sizes holds [200], the counts differ, and the entry is ignored
            // instead of applied in part.
            if (!number || size < 0)
                break;
            sizes << size;
        }
        if (sizes.size() == splitter->count())
            splitter->setSizes(sizes);
        else
            ignored(splitterSection + QLatin1Char('/') + name);
    }
}

void WindowState::restoreExpanded() {
    const QString text = m_file.value(treeSection, expandedKey);
    // Empty text means nothing was expanded, or the key is absent.
    if (text.isEmpty())
        return;
    // Only what save() writes: names in percent encoding, separated by commas.
    if (!matchesWhole(QStringLiteral("[A-Za-z0-9%._~,-]*"), text)) {
        ignored(treeSection + QLatin1Char('/') + expandedKey);
        return;
    }
    QSet<QString> wanted;
    const QStringList encoded = text.split(separator);
    for (const QString &path : encoded)
        wanted.insert(QString::fromUtf8(QByteArray::fromPercentEncoding(path.toLatin1())));
    expand(QModelIndex(), QString(), wanted);
}

void WindowState::ignored(const QString &key) {
    m_problems << tr("%1: the value of %2 cannot be restored and is ignored")
                      .arg(QDir::toNativeSeparators(m_settingsFile), key);
}

// For a 1920x1040 area and an 800x600 window: three quarters is 1440x780, which already covers the
// window's size and stays within 19/20 (1824x988). A 1600x900 window on a 1280x680 area grows to
// 1600x900, then is capped at 1216x646.
QSize WindowState::firstStartSize(const QSize &available, const QSize &own) {
    return (available * 3 / 4).expandedTo(own).boundedTo(available * 19 / 20);
}

void WindowState::fitToScreen() {
    // The window's own screen is used, or else the primary one. Without any screen the window is
    // left as it is.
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
    // The walk goes depth-first over column 0 and descends only into expanded nodes. An expanded
    // child under a collapsed parent is therefore not kept.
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
    // The walk reaches only children of nodes that were found and expanded. A saved path whose
    // parent no longer exists, or was renamed, is skipped.
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        const QString own = childPath(path, index);
        if (!wanted.contains(own))
            continue;
        m_tree->expand(index);
        expand(index, own, wanted);
    }
}
