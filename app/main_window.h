// The editor's only top-level window: tree, property area, information area, log and the Save-to-DB
// commands.
#pragma once

#include "app/zef_console_process.h"
#include "tree/log_type.h"

#include <QMainWindow>
#include <QModelIndex>
#include <QString>

class DatabasePushReview;
class LogTable;
class NameSearch;
class PendingChangesWindow;
class QAction;
class QDialog;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTextEdit;
class QTreeView;
class ZefSettingsPanel;
class ZefChainWidget;
class ZefTabWidget;
class ZefTreeModel;
class ZefTreeWidget;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    enum Page { TabsPage = 0, ChainPage = 1 };

    MainWindow(ZefTreeModel *model, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The size the window asks for; a first start fits it to the screen.
    static QSize preferredSize();

    // True from the start of a save to the database until the tool reports a failure.
    bool saveOk() const;

public slots:
    void addLogRecord(logType type, QString text);
    void saveLog();
    void clearLog();
    void showAbout();
    void saveTypeToDB();
    void saveAllTypesToDB();

protected:
    // With unsaved changes, asks whether to save them all, discard them or stay.
    void closeEvent(QCloseEvent *event) override;
    // Return in the search field.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool confirmClose();
    void createMenus();
    // Undo, redo and the list of steps.
    void createEditMenu();
    void showHistory();
    void showPendingChanges();
    QWidget *createPropertyArea();
    QWidget *createInformationArea();
    QWidget *createContent();
    QWidget *createToolBar();
    QLayout *createSearchRow();
    QLayout *createLogButtonRow();
    void connectSignals();
    void logLoadProblems();

    void showCurrentNode();
    void renameCurrentNode();
    void slotChangeColor(bool found);
    void searchReturn(bool backwards);
    void slotStatusUpdate(bool status);
    // A save to the database while another is planned, reviewed or applied would mix up two runs.
    bool runnerBusy();

    ZefTreeModel *m_model;
    QLineEdit *m_nameEdit = nullptr;
    QTextEdit *m_infoText = nullptr;
    QLineEdit *m_searchEdit = nullptr;
    QPushButton *m_nextButton = nullptr;
    QPushButton *m_previousButton = nullptr;
    QProgressBar *m_progressBar = nullptr;
    ZefConsoleProcess m_runner;
    // Plans each save to the database and applies it through m_runner once reviewed.
    DatabasePushReview *m_review = nullptr;
    bool m_saveOk = true;
    // The window was asked to close while "Save all" ran.
    bool m_closeAfterSave = false;
    QTreeView *m_infoTree = nullptr;
    // Owns the settings model shown in m_infoTree and replaces it on every selection.
    ZefSettingsPanel *m_settingsPanel = nullptr;
    // Pages 0 and 1 keep the places of the tab widget and the chain widget.
    ZefTabWidget *m_tabs = nullptr;
    ZefChainWidget *m_chainWidget = nullptr;
    QStackedWidget *m_pages = nullptr;
    ZefTreeWidget *m_treeWidget = nullptr;
    // Searches as the user types in m_searchEdit, without holding up the window.
    NameSearch *m_nameSearch = nullptr;
    // The text whose hits the tree shows.
    QString m_shownSearch;
    LogTable *m_logTable = nullptr;
    // Shared by the toolbar or the log button and the File menu.
    QAction *m_saveFileAction = nullptr;
    QAction *m_saveAllFilesAction = nullptr;
    QAction *m_saveLogAction = nullptr;
    // Made on first use; the window owns it.
    QDialog *m_history = nullptr;
    PendingChangesWindow *m_pendingChanges = nullptr;
};
