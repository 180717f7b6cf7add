// The editor's only top-level window: tree, property area, information area, log and the Save-to-DB
// commands.
#include "app/main_window.h"

#include "app/about_dialog.h"
#include "app/installation_base.h"
#include "app/interface_language.h"
#include "app/language_menu.h"
#include "app/log_table.h"
#include "app/review/compare_with_database_window.h"
#include "app/review/database_push_review.h"
#include "app/review/pending_changes_window.h"
#include "app/user_settings_file.h"
#include "app/window_state.h"
#include "editors/zef_chain_widget.h"
#include "editors/zef_meta_editor_widget.h"
#include "editors/zef_settings_panel.h"
#include "editors/zef_tab_widget.h"
#include "framework/configured_language.h"
#include "framework/environment_singleton.h"
#include "framework/save_file.h"
#include "meta/meta_catalogue.h"
#include "meta/metatype_editor.h"
#include "model/read_problem.h"
#include "model/tree_object.h"
#include "model/user_warning.h"
#include "model/workspace.h"
#include "tree/search/name_search.h"
#include "tree/zef_tree_model.h"
#include "tree/zef_tree_widget.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUndoStack>
#include <QUndoView>
#include <QVBoxLayout>

namespace {

// The log's starting height is its header plus this many default row heights: a 25-pixel header
// and 30-pixel rows give 25 + 6 * 30 = 205 pixels.
const int visibleLogRows = 6;

// A name typed without a suffix gets the one the dialog's filter offers.
QString withTextSuffix(const QString &fileName) {
    // "report" becomes "report.txt"; "report.log" is kept as typed.
    return QFileInfo(fileName).suffix().isEmpty() ? fileName + QStringLiteral(".txt") : fileName;
}

// Wide enough for every file's name as a changed file shows it: bold, with its change mark.
// Only the files are measured; a workspace may hold a great many types.
int treeWidthForFiles(const QAbstractItemModel &model, const QTreeView &tree) {
    // Bold because a changed file's name is drawn bold, and bold glyphs are wider.
    QFont bold = tree.font();
    bold.setWeight(QFont::Bold);
    const QFontMetrics metrics(bold);
    int widest = 0;
    // Only the top-level rows, the files, are measured; the change mark is appended to the
    // EditRole text only for the measurement.
    for (int row = 0; row < model.rowCount(); ++row)
        widest = qMax(widest,
                      metrics.horizontalAdvance(model.index(row, 0).data(Qt::EditRole).toString() %
                                                QLatin1String(" (*)")));
    // The icon and the text each keep a margin of the focus frame's width plus one on both sides.
    const int decoration =
        24 + 4 * (tree.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &tree) + 1);
    // The scroll bar's width is counted so that a vertical bar does not cover the widest name.
    const int chrome = tree.indentation() + 2 * tree.frameWidth() +
                       tree.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // A widest name of 150 with 36 for decoration and 40 for chrome gives 226, raised to 260;
    // however long a name, the tree never starts wider than 480.
    return qBound(260, widest + decoration + chrome, 480);
}

// Both kinds are shown on the chain page, and saveTypeToDB refuses them as it refuses a module.
bool isChainNode(int kind) {
    return kind == TreeObject::ChainFileKind || kind == TreeObject::ChainKind;
}

} // namespace

// The order of steps matters: createContent needs m_treeWidget and makes the pages and the
// settings panel that connectSignals and showCurrentNode use, and createMenus reuses the save
// actions made by createToolBar and createLogButtonRow.
MainWindow::MainWindow(ZefTreeModel *model, QWidget *parent) : QMainWindow(parent), m_model(model) {
    // The title carries the system type, so windows for different systems can be told apart.
    setWindowTitle(QObject::tr("zef_editor") + QStringLiteral(" (") +
                   QString::fromStdString(velmoric::system_type()) + QStringLiteral(")"));
    setWindowIcon(QIcon(QStringLiteral(":/img/recovery.png")));
    resize(preferredSize());

    // The review and connectSignals share m_runner: the runner's log and progress signals are
    // routed there.
    m_review = new DatabasePushReview(m_runner, this);
    m_treeWidget = new ZefTreeWidget(this);
    m_treeWidget->setObjectName(QStringLiteral("treeWidget"));
    m_treeWidget->setModel(m_model);
    m_treeWidget->setHeaderHidden(true);
    m_treeWidget->setContextMenuPolicy(Qt::CustomContextMenu);
    // The tree widget builds its own context menu from the requested position.
    connect(m_treeWidget, &QWidget::customContextMenuRequested, m_treeWidget,
            &ZefTreeWidget::slotCustomMenuRequested);
    m_treeWidget->setDragEnabled(true);
    m_treeWidget->setAcceptDrops(true);
    m_treeWidget->setDropIndicatorShown(true);

    QWidget *content = createContent();
    // This currentChanged fires before any connection exists; for an empty model index(0, 0) is
    // invalid and no node is current.
    m_treeWidget->setCurrentIndex(m_model->index(0, 0));

    m_logTable = new LogTable(this);
    m_logTable->setObjectName(QStringLiteral("logTable"));
    // The log table's locale follows the interface language, so its dates read like the menus.
    m_logTable->setLocale(velmoric::locale_of_language(interfaceLanguage()));

    auto *logSplitter = new QSplitter(Qt::Vertical, this);
    logSplitter->setChildrenCollapsible(false);
    logSplitter->setOpaqueResize(false);
    logSplitter->addWidget(content);
    logSplitter->addWidget(m_logTable);
    logSplitter->setObjectName(QStringLiteral("logSplitter"));
    // Room for a header and several rows, so that a save's report reads at a glance.
    logSplitter->setSizes(
        {0, m_logTable->horizontalHeader()->sizeHint().height() +
                visibleLogRows * m_logTable->verticalHeader()->defaultSectionSize()});
    logSplitter->setStretchFactor(0, 1);
    logSplitter->setStretchFactor(1, 0);

    // From top to bottom: search row, toolbar, the content and log splitter, then the log button
    // row.
    auto *frame = new QFrame(this);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addLayout(createSearchRow());
    frameLayout->addWidget(createToolBar());
    frameLayout->addWidget(logSplitter);
    frameLayout->addLayout(createLogButtonRow());
    setCentralWidget(frame);
    createMenus();

    connectSignals();
    // The data models warn through this one hook (a duplicate field name, for one).
    UserWarning::setHandler([this](const QString &title, const QString &text) {
        QMessageBox::warning(this, title, text, QMessageBox::Ok);
    });
    // The first node is current before anybody listened; show it as a selection would.
    showCurrentNode();
    m_settingsPanel->slotFill(m_treeWidget->currentIndex());
    logLoadProblems();
    // The pointer is not kept; only the problems found while reading the settings file are logged,
    // each as a warning.
    const auto *state =
        new WindowState(this, m_treeWidget, userSettingsFile(QStringLiteral("zef_editor.ini")));
    for (const QString &problem : state->problems())
        addLogRecord(Warning, problem);
}

QSize MainWindow::preferredSize() {
    // Every panel shows its labels whole at this size, in the longer words of Russian too.
    return {1280, 720};
}

// Drops the handler that captured this window.
MainWindow::~MainWindow() {
    UserWarning::setHandler({});
}

// Set to false by slotStatusUpdate(false); each push to the database sets it back to true when it
// starts.
bool MainWindow::saveOk() const {
    return m_saveOk;
}

void MainWindow::closeEvent(QCloseEvent *event) {
    // The window manager's close is no user input and reaches the window while "Save all" runs;
    // it waits for the save, whose files a question now would count as unsaved.
    if (m_treeWidget->isSavingAll()) {
        // signalSaveAllFinished sees this flag and calls close() once more, which then goes
        // through confirmClose.
        m_closeAfterSave = true;
        event->ignore();
        return;
    }
    if (confirmClose())
        event->accept();
    else
        event->ignore();
}

bool MainWindow::confirmClose() {
    // Called before the check, so that the meta editor's pending text is settled before the model
    // is asked about unsaved changes.
    m_tabs->metaEditor()->settleUnappliedText();
    if (!m_model->hasUnsavedChanges())
        return true;
    QMessageBox box(QMessageBox::Warning, QObject::tr("Unsaved changes"),
                    QObject::tr("Some changes are not saved. Save them before closing?"),
                    QMessageBox::SaveAll | QMessageBox::Discard | QMessageBox::Cancel, this);
    // The texts go through tr so that the buttons read in the interface language.
    box.button(QMessageBox::SaveAll)->setText(QObject::tr("Save all"));
    box.button(QMessageBox::Discard)->setText(QObject::tr("Discard"));
    box.button(QMessageBox::Cancel)->setText(QObject::tr("Cancel"));
    // Return saves everything; Escape cancels and keeps the window open.
    box.setDefaultButton(QMessageBox::SaveAll);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::SaveAll:
        m_treeWidget->slotSaveAllMenu();
        // A file that could not be written keeps the window open; the log says why.
        return !m_model->hasUnsavedChanges();
    case QMessageBox::Discard:
        return true;
    // Cancel, Escape or closing the box keeps the window open.
    default:
        return false;
    }
}

void MainWindow::createMenus() {
    QMenu *file = menuBar()->addMenu(QObject::tr("File"));
    // The shortcuts sit on the toolbar's actions, which this menu shares.
    m_saveFileAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    m_saveAllFilesAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    file->addAction(m_saveFileAction);
    file->addAction(m_saveAllFilesAction);
    QAction *pending = file->addAction(QObject::tr("Pending changes..."));
    pending->setObjectName(QStringLiteral("pendingChangesAction"));
    pending->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    connect(pending, &QAction::triggered, this, &MainWindow::showPendingChanges);
    file->addAction(m_saveLogAction);
    file->addSeparator();
    QAction *exit = file->addAction(QIcon(QStringLiteral(":/img/exit.png")), QObject::tr("Exit"));
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Exit goes through close(), so closeEvent asks about unsaved changes as a window close does.
    connect(exit, &QAction::triggered, this, &QWidget::close);

    createEditMenu();

    QMenu *tools = menuBar()->addMenu(QObject::tr("Tools"));
    QAction *metatypes = tools->addAction(QObject::tr("Metatype editor..."));
    metatypes->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
    // The metatype editor always opens the installation's catalogue file.
    connect(metatypes, &QAction::triggered, this,
            [this] { MetatypeEditor::openEditor(MetaCatalogue::installationFile(), this); });
    QAction *compare = tools->addAction(QObject::tr("Compare with database..."));
    connect(compare, &QAction::triggered, this, [this] {
        // Only one compare window exists at a time: a living one is raised, and WA_DeleteOnClose
        // deletes it on close, so the next click builds a new one over the model as it is then.
        auto *window = findChild<CompareWithDatabaseWindow *>();
        if (!window) {
            window = new CompareWithDatabaseWindow(*m_model, m_runner.program(), this);
            window->setAttribute(Qt::WA_DeleteOnClose);
        }
        window->show();
        window->raise();
        window->activateWindow();
    });

    // The menu writes the choice to the user's system.json; its reports go to the log like every
    // other source's.
    auto *language = new LanguageMenu(QString::fromStdString(interfaceLanguage()),
                                      userSettingsFile(QStringLiteral("system.json")), this);
    connect(language, &LanguageMenu::signalLog, this, &MainWindow::addLogRecord);
    menuBar()->addMenu(QObject::tr("Settings"))->addMenu(language);

    QMenu *help = menuBar()->addMenu(QObject::tr("Help"));
    QAction *about = help->addAction(QIcon(QStringLiteral(":/img/log.png")), QObject::tr("About"));
    connect(about, &QAction::triggered, this, &MainWindow::showAbout);
}

void MainWindow::createEditMenu() {
    QMenu *edit = menuBar()->addMenu(QObject::tr("Edit"));
    // The undo and redo actions follow the stack: their texts name the next step and they are
    // disabled when there is none.
    QUndoStack *stack = m_model->history().stack();
    // The texts name the step: "Undo rename of type truck".
    QAction *undo = stack->createUndoAction(this, QObject::tr("Undo"));
    undo->setObjectName(QStringLiteral("undoAction"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction *redo = stack->createRedoAction(this, QObject::tr("Redo"));
    redo->setObjectName(QStringLiteral("redoAction"));
    // Both common redo shortcuts are bound to the one action.
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    edit->addAction(undo);
    edit->addAction(redo);
    edit->addSeparator();
    QAction *history = edit->addAction(QObject::tr("History..."));
    connect(history, &QAction::triggered, this, &MainWindow::showHistory);
    // A step taken back or done again may have changed the node on show.
    connect(&m_model->history(), &EditHistory::signalReplayed, this, [this] {
        showCurrentNode();
        m_settingsPanel->slotFill(m_treeWidget->currentIndex());
    });
}

void MainWindow::showHistory() {
    // Built on first use and kept afterwards; the view shares the model's stack, so it always
    // lists the current steps.
    if (!m_history) {
        m_history = new QDialog(this);
        m_history->setWindowTitle(QObject::tr("History"));
        auto *view = new QUndoView(m_model->history().stack(), m_history);
        // The label of the stack's starting state, before any step.
        view->setEmptyLabel(QObject::tr("<loaded files>"));
        auto *layout = new QVBoxLayout(m_history);
        layout->addWidget(view);
        m_history->resize(360, 420);
    }
    m_history->show();
    m_history->raise();
}

void MainWindow::showPendingChanges() {
    // Made once and kept, unlike the compare window, so it is only shown and raised again.
    if (!m_pendingChanges)
        m_pendingChanges = new PendingChangesWindow(*m_model, *m_treeWidget, this);
    m_pendingChanges->show();
    m_pendingChanges->raise();
    m_pendingChanges->activateWindow();
}

// The name field sits above a stack with the tabs page and the chain page; showCurrentNode picks
// the page for the current node.
QWidget *MainWindow::createPropertyArea() {
    auto *area = new QWidget(this);
    m_nameEdit = new QLineEdit(area);
    m_nameEdit->setObjectName(QStringLiteral("nameEdit"));
    QFont font = m_nameEdit->font();
    font.setWeight(75);
    font.setPointSize(10);
    m_nameEdit->setFont(font);
    m_nameEdit->setPlaceholderText(
        QObject::tr("module/type name must contains just a-z letters, underscore__is__allowed"));

    m_pages = new QStackedWidget(area);
    m_pages->setObjectName(QStringLiteral("pages"));
    m_tabs = new ZefTabWidget(m_model, m_pages);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_chainWidget = new ZefChainWidget(m_model, m_pages);
    m_chainWidget->setObjectName(QStringLiteral("chainWidget"));
    // The page constants serve as the stack's indices, so the insert positions must match the
    // values showCurrentNode selects by.
    m_pages->insertWidget(TabsPage, m_tabs);
    m_pages->insertWidget(ChainPage, m_chainWidget);
    m_pages->setCurrentIndex(TabsPage);

    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_nameEdit);
    layout->addWidget(m_pages);
    return area;
}

QWidget *MainWindow::createInformationArea() {
    // The information tree gets seven parts of any height change for each part the text gets.
    auto *splitter = new QSplitter(Qt::Vertical, this);
    m_infoTree = new QTreeView(splitter);
    m_infoTree->setObjectName(QStringLiteral("infoTree"));
    m_infoTree->setAnimated(false);
    m_infoText = new QTextEdit(splitter);
    m_infoText->setObjectName(QStringLiteral("infoText"));
    m_infoText->setReadOnly(true);
    splitter->addWidget(m_infoTree);
    splitter->addWidget(m_infoText);
    splitter->setStretchFactor(0, 7);
    splitter->setStretchFactor(1, 1);
    splitter->setOpaqueResize(false);
    splitter->setObjectName(QStringLiteral("informationSplitter"));
    // Made here, after the two views it fills, so that createContent can ask its preferred width.
    m_settingsPanel = new ZefSettingsPanel(m_model, m_infoTree, m_infoText, this);
    return splitter;
}

// The property area asks 0 and takes what the tree and information widths leave; only it grows
// with the window.
QWidget *MainWindow::createContent() {
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setChildrenCollapsible(false);
    splitter->setOpaqueResize(false);
    splitter->addWidget(m_treeWidget);
    splitter->addWidget(createPropertyArea());
    splitter->addWidget(createInformationArea());
    splitter->setObjectName(QStringLiteral("contentSplitter"));
    splitter->setSizes(
        {treeWidthForFiles(*m_model, *m_treeWidget), 0, m_settingsPanel->preferredWidth()});
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 2);
    splitter->setStretchFactor(2, 0);
    return splitter;
}

QWidget *MainWindow::createToolBar() {
    auto *toolBar = new QToolBar(this);
    // The File menu shares these two, so each shortcut belongs to one action.
    m_saveFileAction =
        toolBar->addAction(QIcon(QStringLiteral(":/img/save.png")), QObject::tr("Save file"));
    connect(m_saveFileAction, &QAction::triggered, m_treeWidget, &ZefTreeWidget::slotSaveMenu);
    m_saveAllFilesAction = toolBar->addAction(QIcon(QStringLiteral(":/img/saveAll.png")),
                                              QObject::tr("Save all files"));
    connect(m_saveAllFilesAction, &QAction::triggered, m_treeWidget,
            &ZefTreeWidget::slotSaveAllMenu);
    // The two database actions are not kept; they only start saveTypeToDB and saveAllTypesToDB.
    connect(toolBar->addAction(QIcon(QStringLiteral(":/img/BDSave.png")),
                               QObject::tr("Save choosed type to DB")),
            &QAction::triggered, this, &MainWindow::saveTypeToDB);
    connect(toolBar->addAction(QIcon(QStringLiteral(":/img/BDSaveAll.png")),
                               QObject::tr("Save all types to DB")),
            &QAction::triggered, this, &MainWindow::saveAllTypesToDB);
    return toolBar;
}

QLayout *MainWindow::createSearchRow() {
    m_searchEdit = new QLineEdit(this);
    m_searchEdit->setObjectName(QStringLiteral("searchEdit"));
    m_previousButton =
        new QPushButton(QIcon(QStringLiteral(":/img/FindPrev.png")), QString(), this);
    m_previousButton->setObjectName(QStringLiteral("previousButton"));
    m_previousButton->setToolTip(QObject::tr("Previous serching elem"));
    m_nextButton = new QPushButton(QIcon(QStringLiteral(":/img/FindNext.png")), QString(), this);
    m_nextButton->setObjectName(QStringLiteral("nextButton"));
    m_nextButton->setToolTip(QObject::tr("Next serching elem"));

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QObject::tr("Search"), this));
    row->addWidget(m_searchEdit);
    row->addWidget(m_previousButton);
    row->addWidget(m_nextButton);
    row->addStretch();
    return row;
}

QLayout *MainWindow::createLogButtonRow() {
    auto *logButton = new QToolButton(this);
    logButton->setIcon(QIcon(QStringLiteral(":/img/log.png")));
    logButton->setToolTip(QObject::tr("Log"));
    logButton->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(logButton);
    m_saveLogAction =
        menu->addAction(QIcon(QStringLiteral(":/img/save.png")), QObject::tr("Save log"));
    connect(m_saveLogAction, &QAction::triggered, this, &MainWindow::saveLog);
    connect(menu->addAction(QIcon(QStringLiteral(":/img/not_found.png")), QObject::tr("Clear log")),
            &QAction::triggered, this, &MainWindow::clearLog);
    logButton->setMenu(menu);

    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setTextVisible(false);
    // Hidden until a push to the database announces a non-zero number of types.
    m_progressBar->hide();

    auto *row = new QHBoxLayout;
    row->addWidget(logButton, 0, Qt::AlignLeft);
    row->addWidget(m_progressBar);
    return row;
}

void MainWindow::connectSignals() {
    // Re-emits the field's own signal with its current text, so NameSearch searches again after a
    // removal or a drop has changed the tree.
    const auto searchAgain = [this] { emit m_searchEdit->textEdited(m_searchEdit->text()); };
    connect(m_treeWidget, &ZefTreeWidget::signalRemoveRecord, this, searchAgain);
    // A no-op unless a window close came during "Save all".
    connect(m_treeWidget, &ZefTreeWidget::signalSaveAllFinished, this, [this] {
        if (!m_closeAfterSave)
            return;
        // Still set while the command that saved goes on, so that it starts nothing more.
        QTimer::singleShot(0, this, [this] {
            m_closeAfterSave = false;
            close();
        });
    });
    connect(m_model, &ZefTreeModel::signalDropData, this, searchAgain);
    connect(m_model, &ZefTreeModel::signalSetIndex, m_treeWidget,
            &ZefTreeWidget::slotExpandToIndex);

    // Change marks arrive as dataChanged too; refilling the pages for them would
    // throw away the edit the user is making there.
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &, const QModelIndex &, const QVector<int> &roles) {
                // An empty role list means every role changed, so it counts as a rename too.
                if (roles.isEmpty() || roles.contains(Qt::EditRole))
                    showCurrentNode();
            });
    // Both handlers listen to one signal: the pages and the settings panel follow each change of
    // the current node.
    connect(m_treeWidget->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &MainWindow::showCurrentNode);
    connect(m_treeWidget->selectionModel(), &QItemSelectionModel::currentChanged, m_settingsPanel,
            &ZefSettingsPanel::slotFill);
    // editingFinished comes on Return and on loss of focus, so leaving the field also renames.
    connect(m_nameEdit, &QLineEdit::editingFinished, this, &MainWindow::renameCurrentNode);

    m_nameSearch = new NameSearch(m_model, this);
    connect(m_searchEdit, &QLineEdit::textEdited, m_nameSearch, &NameSearch::slotSetText);
    // Return and Shift+Return are taken in eventFilter.
    m_searchEdit->installEventFilter(this);
    connect(m_nameSearch, &NameSearch::signalFound, m_treeWidget, &ZefTreeWidget::slotShowHits);
    // Holds the text whose hits are on show; searchReturn steps only while the field still holds
    // it.
    connect(m_nameSearch, &NameSearch::signalFound, this,
            [this](const QString &text) { m_shownSearch = text; });
    connect(m_nextButton, &QPushButton::clicked, m_treeWidget, &ZefTreeWidget::slotNextFindEl);
    connect(m_previousButton, &QPushButton::clicked, m_treeWidget, &ZefTreeWidget::slotPrevFindEl);
    connect(m_treeWidget, &ZefTreeWidget::signalChangeColor, this, &MainWindow::slotChangeColor);

    connect(m_settingsPanel, &ZefSettingsPanel::signalSlaveChanged, m_tabs,
            &ZefTabWidget::setSlaveParentChoices);
    connect(m_treeWidget, &ZefTreeWidget::signalSaveTypeToDB, this, &MainWindow::saveTypeToDB);
    connect(m_treeWidget, &ZefTreeWidget::signalSaveAllToDB, this, &MainWindow::saveAllTypesToDB);

    connect(m_model, &ZefTreeModel::signalLog, this, &MainWindow::addLogRecord);
    connect(m_treeWidget, &ZefTreeWidget::signalLog, this, &MainWindow::addLogRecord);
    connect(&m_runner, &ZefConsoleProcess::signalLog, this, &MainWindow::addLogRecord);
    connect(m_review, &DatabasePushReview::signalLog, this, &MainWindow::addLogRecord);
    connect(m_review, &DatabasePushReview::statusUpdate, this, &MainWindow::slotStatusUpdate);
    // The bar counts types from 0 up to the announced number; a push of no types leaves it hidden.
    connect(m_review, &DatabasePushReview::signalApplyStarted, this, [this](int types) {
        if (types == 0)
            return;
        m_progressBar->setRange(0, types);
        m_progressBar->setValue(0);
        m_progressBar->show();
    });
    // The runner reports its count and the bar takes it as its value directly.
    connect(&m_runner, &ZefConsoleProcess::signalCountigProcess, m_progressBar,
            &QProgressBar::setValue);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_searchEdit && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Key_Enter is the keypad's key; Shift steps backwards. Returning true keeps the key
            // from the line edit.
            searchReturn(key->modifiers() & Qt::ShiftModifier);
            return true;
        }
    }
    // Every other key, and every other watched object, goes the default way.
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::searchReturn(bool backwards) {
    // The first Return shows the hits of what was typed; the next ones step through them, as the
    // arrow buttons do.
    const QString text = m_searchEdit->text().trimmed();
    // Typing "tr" and pressing Return shows the hits at once; while the field still reads "tr",
    // each further Return steps to the next hit.
    if (text.isEmpty() || text != m_shownSearch) {
        m_nameSearch->slotFinishNow();
        return;
    }
    if (backwards)
        m_treeWidget->slotPrevFindEl();
    else
        m_treeWidget->slotNextFindEl();
}

void MainWindow::logLoadProblems() {
    // Files not taken as a whole, and what the parser found inside a file it read (a key given
    // twice, whose earlier value the next save drops); skipped elements are zefctl check's.
    for (const ReadProblem &problem : m_model->loadProblems()) {
        if (problem.wholeFile || problem.line > 0)
            addLogRecord(Warning, problem.toString());
    }
}

void MainWindow::showCurrentNode() {
    const QModelIndex current = m_treeWidget->currentIndex();
    // An invalid index gives no node, which is handled as a non-chain node: tabs page, information
    // tree shown.
    const QSharedPointer<TreeObject> node = m_model->node(current);
    const bool chainNode = node && isChainNode(node->kind());
    // The information tree has nothing to show for a chain, so it is hidden and the chain page
    // gets the room.
    m_infoTree->setVisible(!chainNode);
    if (chainNode) {
        m_pages->setCurrentIndex(ChainPage);
        m_chainWidget->showChain(current);
    } else {
        m_pages->setCurrentIndex(TabsPage);
        m_tabs->setTabs(current);
    }
    m_nameEdit->setText(m_model->data(current, Qt::EditRole).toString());
}

void MainWindow::renameCurrentNode() {
    // The model announces the rename itself; a layout change here would cost a
    // full relayout of a large tree on every edit of the field.
    const QModelIndex current = m_treeWidget->currentIndex();
    // A name the model refuses is replaced by the stored one, so the field never keeps a name the
    // tree does not have.
    if (!m_model->setData(current, m_nameEdit->text(), Qt::EditRole))
        m_nameEdit->setText(m_model->data(current, Qt::EditRole).toString());
}

void MainWindow::slotChangeColor(bool found) {
    QPalette palette = m_searchEdit->palette();
    // Light gray when the search found something, red when not; the step buttons work only when
    // there are hits.
    palette.setColor(QPalette::Base, found ? QColor(Qt::lightGray) : QColor(240, 70, 70));
    m_searchEdit->setPalette(palette);
    m_nextButton->setEnabled(found);
    m_previousButton->setEnabled(found);
}

void MainWindow::slotStatusUpdate(bool status) {
    // Any false status shows the box, whatever source reported it.
    m_saveOk = status;
    if (!status)
        QMessageBox::warning(this, QObject::tr("Error") + QLatin1Char('!'),
                             QObject::tr("Saving to DB was interrupted! See the log messages"),
                             QMessageBox::Ok);
}

// The one sink for the log reports of the model, the tree, the runner, the review and the language
// menu.
void MainWindow::addLogRecord(logType type, QString text) {
    m_logTable->addRecord(type, text);
}

void MainWindow::saveLog() {
    // An empty log offers no dialog.
    if (m_logTable->rowCount() == 0)
        return;
    QFileDialog dialog(this, QObject::tr("Save as"), QString(),
                       QObject::tr("%1 (*.txt);").arg(QObject::tr("Text file")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt's own dialog adds the suffix before it asks about replacing a file; a native one
    // may not, so the name is completed once more below.
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString fileName = dialog.selectedFiles().constFirst();
    if (fileName.isEmpty())
        return;
    QString error;
    // A failed write is reported in the log itself, as a warning.
    if (!velmoric::save_file(withTextSuffix(fileName), m_logTable->savedText(), &error))
        addLogRecord(Warning, error);
}

void MainWindow::clearLog() {
    m_logTable->clearRecords();
}

void MainWindow::showAbout() {
    // Without an installation base the dialog gets an empty path and shows the maker as plain
    // text.
    const std::optional<QString> base =
        installationBaseDirectory(QCoreApplication::applicationFilePath());
    AboutDialog about(base ? AboutDialog::readmePath(*base) : QString(), this);
    about.exec();
}

// Only one push runs at a time; a second request is dropped with a warning in the log.
bool MainWindow::runnerBusy() {
    if (!m_review->isBusy())
        return false;
    addLogRecord(Warning, QObject::tr("zef.exe is still running; wait until it ends"));
    return true;
}

// The chosen type's file is saved first, and the push is reviewed only when that file then has no
// unsaved changes.
void MainWindow::saveTypeToDB() {
    if (runnerBusy())
        return;
    m_saveOk = true;
    const QModelIndex current = m_treeWidget->currentIndex();
    QSharedPointer<TreeObject> type = m_model->node(current);
    if (!type) {
        QMessageBox::warning(this, QObject::tr("Element was not chosen"),
                             QObject::tr("Element was not chosen"), QMessageBox::Ok);
        return;
    }
    // A module is a whole file and chains are not types, so only a type or a table node may be
    // pushed.
    if (type->kind() == TreeObject::ModuleKind || isChainNode(type->kind())) {
        QMessageBox::warning(this, QObject::tr("Choose the type!"), QObject::tr("Choose the type!"),
                             QMessageBox::Ok);
        return;
    }
    m_treeWidget->slotSaveMenu();
    // A table node stands for the type above it, so the push and the file lookup use that type.
    if (type->kind() == TreeObject::TableKind)
        type = type->parent();
    const QSharedPointer<TreeObject> module = type->parent();
    // The save above failed or left changes; the tool must not read a file that differs from the
    // tree.
    if (module->isChanged()) {
        slotStatusUpdate(false);
        return;
    }
    // The module's file under the definition directory and the type's name go to the review.
    m_review->reviewType(QDir(definitionDirectory()).filePath(module->name()), type->name());
}

void MainWindow::saveAllTypesToDB() {
    if (runnerBusy())
        return;
    m_saveOk = true;
    // Every file is saved before any is pushed; any file still changed afterwards stops the push
    // below.
    m_treeWidget->slotSaveAllMenu();
    // Asked to close while the files were saved: a push now would outlive the window.
    if (m_closeAfterSave)
        return;
    // The tool reports types only; the chains of chain files never move the bar.
    int types = 0;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        const QSharedPointer<TreeObject> file = m_model->node(index);
        // Chain files are skipped: their rows are chains, not types, and would never move the bar.
        if (file->kind() != TreeObject::ModuleKind)
            continue;
        if (file->isChanged()) {
            slotStatusUpdate(false);
            return;
        }
        // A module's rows are its types: two modules with 3 and 5 types give a bar maximum of 8.
        types += m_model->rowCount(index);
    }
    m_review->reviewAllTypes(types);
}
