// The window that edits the metatype catalogue: custom types and metatypes on two tabs, one file.
#pragma once

#include <QWidget>

#include <memory>

class MetaCatalogue;
class QMenu;
class QMenuBar;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QTreeView;
class ZefMetaTypeDelegate;

class MetatypeEditor : public QWidget {
    Q_OBJECT

public:
    // Shows and activates the one editor, creating it over the catalogue at path when there is
    // none. A catalogue whose records break the reading rules opens nothing: a message box over
    // boxParent names the record, and the result is null.
    static MetatypeEditor *openEditor(const QString &path, QWidget *boxParent = nullptr);

    // The commands of the context menu of tree (one of this window's two) for its current cell.
    std::unique_ptr<QMenu> contextMenu(QTreeView *tree);

    // The type names the Type column of each tab offers.
    static QStringList builtinTypeNames();
    QStringList metaTypeChoices() const;

private:
    // Takes the catalogue over.
    explicit MetatypeEditor(std::unique_ptr<MetaCatalogue> catalogue);

    QMenuBar *createMenuBar();
    QTextEdit *createStatusLine();
    QTreeView *createTree(const QString &objectName);
    QWidget *createTab(QTreeView *tree, QPushButton *save);
    QPushButton *createButton(const QString &text, const QString &objectName);
    QTreeView *currentTree() const;

    void slotContextMenu(QTreeView *tree, const QPoint &pos);
    void slotSave();
    // Both Save buttons turn bold while the catalogue holds edits that are not in the file.
    void markUnsaved();
    // Appends a node below parent in tree (the top level for an invalid parent).
    void createNode(QTreeView *tree, const QModelIndex &parent);
    void clearCurrent(QTreeView *tree);
    // Replaces the status line's text, shown in a span of the given style.
    void showStatus(const QString &spanStyle, const QString &text);
    void showError(const QString &text);

    MetaCatalogue *m_catalogue;
    QTabWidget *m_tabs = nullptr;
    QTreeView *m_customTypeTree = nullptr;
    QTreeView *m_metaTypeTree = nullptr;
    ZefMetaTypeDelegate *m_metaTypeDelegate = nullptr;
    QTextEdit *m_statusLine = nullptr;
    // The status line shows "Changes saved", which the next edit makes untrue.
    bool m_showsSaved = false;
    QList<QPushButton *> m_saveButtons;
};
