// What the user arranged in the main window, kept per user between runs: the window's
// geometry, the positions of its named splitters and the expanded nodes of its tree.
#pragma once

#include "app/window_state_file.h"

#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

class QMainWindow;
class QModelIndex;
class QTreeView;

class WindowState : public QObject {
    Q_OBJECT
public:
    // Restores what settingsFile holds (or fits the window to its screen) and saves when the
    // window closes. An empty settingsFile keeps nothing.
    WindowState(QMainWindow *window, QTreeView *tree, const QString &settingsFile);

    // Does nothing when the file was there but could not be read: it is the user's to mend.
    void save() const;
    // What could not be restored, for the log; a convenience lost is never more than a warning.
    const QStringList &problems() const { return m_problems; }

    // The size of a first start: at least the window's own size, larger on a large screen,
    // never larger than the screen's available area.
    static QSize firstStartSize(const QSize &available, const QSize &own);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restore();
    void restoreGeometry();
    void restoreSplitters();
    void restoreExpanded();
    void ignored(const QString &key);
    void fitToScreen();
    // A node's path is its name and its ancestors' names, joined by "/".
    void collectExpanded(const QModelIndex &parent, const QString &path, QStringList &out) const;
    void expand(const QModelIndex &parent, const QString &path, const QSet<QString> &wanted);

    QMainWindow *m_window;
    QTreeView *m_tree;
    QString m_settingsFile;
    // What was read, so that a save keeps the entries it does not know.
    mutable WindowStateFile m_file;
    bool m_writable = true;
    QStringList m_problems;
};
