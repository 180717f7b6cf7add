// The definition tree view of the main window with its node commands, saves and name search.
#pragma once

#include "tree/log_type.h"

#include <QList>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QTreeView>
#include <QVector>

class QAction;
class QMenu;
class TreeObject;
class ZefTreeModel;

class ZefTreeWidget : public QTreeView {
    Q_OBJECT
public:
    explicit ZefTreeWidget(QWidget *parent);

    // The widget's commands need a ZefTreeModel; any other model is shown only.
    void setModel(QAbstractItemModel *model) override;

    QAction *createFileAction() const;
    QAction *createTypeAction() const;
    QAction *createChainFileAction() const;
    // True while "Save all" writes its files.
    bool isSavingAll() const;
    // Saves the file with the files a moved type ties to it; stops at the first failure.
    void saveFile(const QModelIndex &fileIndex);

signals:
    void signalChangeColor(bool color);
    void signalLog(logType type, QString data, QString nname = QString());
    void signalRemoveRecord();
    void signalSaveTypeToDB();
    void signalSaveAllToDB();
    void signalSaveAllFinished();

public slots:
    void slotCustomMenuRequested(QPoint pos);
    void slotRemoveRecord();
    void slotInsertChildRecord();
    // A chain file, a module file and a type in the selected module, whatever node is selected.
    void slotInsertChainFileRecord();
    void slotInsertFileRecord();
    void slotInsertTypeRecord();
    void slotInsertRecord();
    void slotRestoreMenu();
    void slotSaveMenu();
    void slotSaveAllMenu();
    void slotSetChangedFlag();
    void slotFind(QString search);
    // Shows the hits of a search for text (trimmed; empty for a cleared search).
    void slotShowHits(const QString &text, const QVector<QModelIndex> &hits);
    void slotNextFindEl();
    void slotPrevFindEl();
    void slotCollapse();
    void slotExpand();
    void slotRename();
    void slotExpandToIndex(QModelIndex ind);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fillCreateMenu(QMenu &create, const TreeObject &node);
    // Asks before deleting, naming the node and what refers to it.
    bool confirmDelete(const QModelIndex &index, const TreeObject &node);
    void insertRecord(const QModelIndex &parent, bool chainFile);
    // Asks about the files of a save group changed on disk; false when the group is not to be
    // written (cancelled, or reloaded instead).
    bool askBeforeSaving(const QModelIndexList &group);
    // Writes one changed file and logs the outcome; false when it could not be written.
    bool writeFile(const QModelIndex &fileIndex);
    void logSaveOutcome(const QString &fileName, bool saved, const QStringList &warnings);
    // Overwrite (Save), reload (Discard) or cancel a save of a file changed on disk.
    int askAboutOutsideChange(const QString &fileName);
    void showHit();
    int validHits() const;

    ZefTreeModel *m_model = nullptr;
    QAction *m_createFileAction;
    QAction *m_createTypeAction;
    QAction *m_createChainFileAction;
    // Persistent, so that a removed or moved hit never leaves an index into rows that changed.
    QVector<QPersistentModelIndex> m_hits;
    int m_hitPosition = 0;
    bool m_savingAll = false;
};
