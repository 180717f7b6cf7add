// "Pending changes": the files the next "Save all files" writes, and for the selected one the
// diff of its bytes on disk against the bytes the save writes. Each file can be saved or restored
// from here; the window follows the edits made while it is open.
#pragma once

#include "app/review/diff_worker.h"
#include "app/review/pending_file_model.h"

#include <QWidget>

class DiffLineModel;
class QLabel;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTableView;
class QTreeView;
class ZefTreeModel;
class ZefTreeWidget;

class PendingChangesWindow : public QWidget {
    Q_OBJECT
public:
    PendingChangesWindow(ZefTreeModel &tree, ZefTreeWidget &treeWidget, QWidget *parent = nullptr);

    PendingFileModel *fileModel() const;
    DiffLineModel *diffModel() const;
    // Selects the file named name in the list.
    void selectFile(const QString &name);
    // True while the diff of the selected file is being made.
    bool isComparing() const;

signals:
    // The diff of the selected file is shown (or why there is none).
    void signalDiffShown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    enum Page { MessagePage, DiffPage };

    int selectedRow() const;
    void slotSelectionChanged();
    // Asks for the diff of the selected file again; keepShown leaves the diff in view until the
    // new one comes (the same file after an edit).
    void compareSelected(bool keepShown);
    void stopComparing();
    QString summaryOf(const PendingFileModel::PendingFile &file, const FileDiff *diff) const;
    void showDiff(const DiffWorker::Result &result);
    void showLines();
    void fitTextColumn();
    void showMessage(const QString &text);
    void updateButtons();
    void saveSelected();
    void restoreSelected();
    // Asks before a restore of the file named name does more than take back its edits: files
    // of its save group restored with it, a file not on disk taken out of the tree.
    bool confirmRestore(const QString &name, const QModelIndex &file, const QModelIndexList &group);
    void saveAll();
    void copySelectedLines();
    void fitListWidth();

    ZefTreeModel &m_tree;
    ZefTreeWidget &m_treeWidget;
    PendingFileModel *m_files;
    DiffLineModel *m_lines;
    DiffWorker *m_worker;
    QTableView *m_fileList;
    QSplitter *m_splitter = nullptr;
    QLabel *m_summary;
    QStackedWidget *m_pages;
    QLabel *m_message;
    QTreeView *m_diffView;
    QPushButton *m_save;
    QPushButton *m_restore;
    QPushButton *m_saveAll;
    // The file whose diff is asked for or shown, as the list had it then.
    PendingFileModel::PendingFile m_shown;
    bool m_comparing = false;
};
