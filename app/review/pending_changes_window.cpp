// "Pending changes": the files the next "Save all files" writes, and what it writes into each.
#include "app/review/pending_changes_window.h"

#include "app/review/diff_line_model.h"
#include "app/review/diff_worker.h"
#include "app/review/pending_file_model.h"
#include "app/review/review_view.h"

#include "tree/history/file_restore.h"
#include "tree/zef_tree_model.h"
#include "tree/zef_tree_widget.h"

#include "framework/regular_file.h"
#include "model/tree_object.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The digits of a number, counting at least one: 0 and 1 give 1, and 1234 gives 4.
int digits(int number) {
    return QString::number(qMax(number, 1)).size();
}

} // namespace

PendingChangesWindow::PendingChangesWindow(ZefTreeModel &tree, ZefTreeWidget &treeWidget,
                                           QWidget *parent)
    : QWidget(parent, Qt::Window), m_tree(tree), m_treeWidget(treeWidget),
      m_files(new PendingFileModel(tree, this)), m_lines(new DiffLineModel(this)),
      m_worker(new DiffWorker(this)), m_fileList(new QTableView), m_summary(new QLabel),
      m_pages(new QStackedWidget), m_message(new QLabel), m_diffView(new QTreeView),
      m_save(new QPushButton(tr("Save file"))), m_restore(new QPushButton(tr("Restore file"))),
      m_saveAll(new QPushButton(tr("Save all files"))) {
    setWindowTitle(tr("Pending changes"));
    setWindowIcon(QIcon(QStringLiteral(":/img/saveAll.png")));
    m_save->setIcon(QIcon(QStringLiteral(":/img/save.png")));
    m_saveAll->setIcon(QIcon(QStringLiteral(":/img/saveAll.png")));

    m_fileList->setModel(m_files);
    ReviewView::setUpList(*m_fileList);
    // Whole names and states, with a scroll bar where the list is narrower than they are.
    m_fileList->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // With no stretched last section, the columns keep their content widths, and the list scrolls
    // sideways instead of cutting them short.
    m_fileList->horizontalHeader()->setStretchLastSection(false);

    m_diffView->setModel(m_lines);
    m_diffView->setRootIsDecorated(false);
    m_diffView->setItemsExpandable(false);
    // Uniform row heights let the view skip measuring every row of a long diff.
    m_diffView->setUniformRowHeights(true);
    m_diffView->setAllColumnsShowFocus(true);
    m_diffView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_diffView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The text column is sized to the longest line, so long lines are scrolled to rather than cut
    // short with an ellipsis.
    m_diffView->setTextElideMode(Qt::ElideNone);
    m_diffView->setFont(ReviewView::fixedFont());
    m_diffView->header()->setStretchLastSection(false);
    // Column widths are set only by showLines and fitTextColumn, not by the user or by content.
    m_diffView->header()->setSectionResizeMode(QHeaderView::Fixed);
    // Resizes of the viewport are watched so that the text column can be fitted again.
    m_diffView->viewport()->installEventFilter(this);
    auto *copy = new QAction(tr("Copy"), m_diffView);
    copy->setShortcut(QKeySequence::Copy);
    // Ctrl+C copies diff lines only while the diff view has focus, leaving copying from the labels
    // to them.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &PendingChangesWindow::copySelectedLines);
    m_diffView->addAction(copy);
    // Right-clicking the diff view offers the Copy action.
    m_diffView->setContextMenuPolicy(Qt::ActionsContextMenu);

    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    // The message can be selected, so a reason such as a read error can be copied.
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Each page is inserted at its enum value, which setCurrentIndex relies on when it switches
    // pages.
    m_pages->insertWidget(MessagePage, m_message);
    m_pages->insertWidget(DiffPage, m_diffView);
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *listSide = new QWidget;
    auto *listLayout = new QVBoxLayout(listSide);
    listLayout->setContentsMargins(0, 0, 0, 0);
    auto *listLabel = new QLabel(tr("Files that \"Save all files\" writes:"));
    listLabel->setWordWrap(true);
    listLayout->addWidget(listLabel);
    listLayout->addWidget(m_fileList);
    auto *diffSide = new QWidget;
    auto *diffLayout = new QVBoxLayout(diffSide);
    diffLayout->setContentsMargins(0, 0, 0, 0);
    diffLayout->addWidget(m_summary);
    diffLayout->addWidget(m_pages, 1);
    auto *splitter = new QSplitter(Qt::Horizontal);
    // Neither side of the splitter can be dragged down to nothing.
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(listSide);
    splitter->addWidget(diffSide);
    // Extra width of the window goes to the diff side only.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    m_splitter = splitter;

    auto *close = new QPushButton(tr("Close"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_save);
    buttons->addWidget(m_restore);
    buttons->addStretch(1);
    buttons->addWidget(m_saveAll);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);
    // As large as a window beside the main one is useful, never larger than the screen.
    const QSize preferred(1000, 620);
    const QRect screen =
        (parent ? parent->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    // For example, an available area of 1000x600 bounds the window to 900x540, while a larger
    // screen gives the preferred 1000x620.
    resize(preferred.boundedTo(screen.size() * 9 / 10));

    // This fires on a change of current row only; selection changes within the same row do not
    // start a new compare.
    connect(m_fileList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &PendingChangesWindow::slotSelectionChanged);
    connect(m_files, &PendingFileModel::signalRefreshed, this, [this] {
        const int row = selectedRow();
        // When rows exist but none is current, selecting the first row starts its compare through
        // currentRowChanged.
        if (row < 0 && m_files->rowCount() > 0)
            m_fileList->selectRow(0);
        else if (row < 0 || !(m_files->file(row) == m_shown) ||
                 m_files->wasTouched(m_files->file(row).node))
            // Written out again only when an edit may have changed what the save writes.
            compareSelected(true);
        updateButtons();
    });
    connect(m_worker, &DiffWorker::signalReady, this, &PendingChangesWindow::showDiff);
    connect(m_save, &QPushButton::clicked, this, &PendingChangesWindow::saveSelected);
    connect(m_restore, &QPushButton::clicked, this, &PendingChangesWindow::restoreSelected);
    connect(m_saveAll, &QPushButton::clicked, this, &PendingChangesWindow::saveAll);

    // Selecting row 0 compares through the signal. An empty list is compared directly, so the
    // window shows its message.
    if (m_files->rowCount() > 0)
        m_fileList->selectRow(0);
    else
        compareSelected(false);
    updateButtons();
    // The window has its final size by now, so the list can be fitted to it.
    fitListWidth();
}

void PendingChangesWindow::fitListWidth() {
    // The names and states whole where the window leaves room for them: at most half of it.
    m_fileList->resizeColumnsToContents();
    // The width needed adds the frames and a vertical scroll bar, so that a scroll bar does not
    // cover the last column.
    const int needed = m_fileList->horizontalHeader()->length() + 2 * m_fileList->frameWidth() +
                       m_fileList->verticalScrollBar()->sizeHint().width();
    const int total = width();
    // The list takes between 3/10 and 1/2 of the width. For a width of 1000, a need of 420 gives
    // 420, a need of 200 gives 300, and a need of 700 gives 500.
    const int list = qBound(total * 3 / 10, needed, total / 2);
    m_splitter->setSizes({list, total - list});
}

PendingFileModel *PendingChangesWindow::fileModel() const {
    return m_files;
}

DiffLineModel *PendingChangesWindow::diffModel() const {
    return m_lines;
}

void PendingChangesWindow::selectFile(const QString &name) {
    // A name not in the list leaves the selection as it is.
    const int row = m_files->rowOf(name);
    if (row >= 0)
        m_fileList->selectRow(row);
}

bool PendingChangesWindow::isComparing() const {
    // True from a request until its answer is shown or dropped.
    return m_comparing;
}

int PendingChangesWindow::selectedRow() const {
    const QModelIndex current = m_fileList->selectionModel()->currentIndex();
    // The current index decides which file is shown, not the set of selected rows.
    return current.isValid() ? current.row() : -1;
}

void PendingChangesWindow::slotSelectionChanged() {
    compareSelected(false);
    updateButtons();
}

void PendingChangesWindow::compareSelected(bool keepShown) {
    const int row = selectedRow();
    if (row < 0) {
        // With no file current, any answer still to come is dropped.
        stopComparing();
        m_summary->clear();
        showMessage(m_files->rowCount() == 0
                        ? tr("Nothing to save: every file is as it is on disk.")
                        : tr("Select a file to see what the save writes into it."));
        return;
    }
    const PendingFileModel::PendingFile &file = m_files->file(row);
    QByteArray after;
    QStringList warnings;
    // A deleted file has no content to write; after stays empty, so its diff shows every line on
    // disk as removed. When pendingContent fails, the warnings are shown instead of a diff.
    if (file.state != PendingFileModel::State::Deleted &&
        !m_tree.pendingContent(file.node, after, warnings)) {
        stopComparing();
        // Recording the file as shown lets a later refresh see it as unchanged, so no new compare
        // starts unless the file is touched.
        m_shown = file;
        m_summary->setText(summaryOf(file, nullptr));
        showMessage(tr("The save does not write this file:") % QLatin1Char('\n') %
                    warnings.join(QLatin1Char('\n')));
        return;
    }
    // When the same file is compared again with keepShown, its old summary and diff stay up, so
    // the view does not switch to "Comparing..." between answers.
    if (!keepShown || file.name != m_shown.name) {
        m_summary->setText(summaryOf(file, nullptr));
        showMessage(tr("Comparing..."));
    }
    m_shown = file;
    m_comparing = true;
    // The file's name is the key, and showDiff matches its answer by that key.
    m_worker->request(file.name, m_files->diskPath(file), after);
}

void PendingChangesWindow::stopComparing() {
    // An answer still to come is for nothing on show.
    m_shown = PendingFileModel::PendingFile();
    m_worker->cancel();
    m_comparing = false;
}

QString PendingChangesWindow::summaryOf(const PendingFileModel::PendingFile &file,
                                        const FileDiff *diff) const {
    QString summary = file.name % QStringLiteral(" \u2014 ") % PendingFileModel::stateText(file);
    // The line counts are shown only once a diff has arrived and has lines.
    if (diff && !diff->isEmpty())
        summary += QLatin1Char('\n') % tr("Removed lines: %1, added lines: %2")
                                           .arg(diff->removedCount())
                                           .arg(diff->addedCount());
    if (file.state == PendingFileModel::State::Deleted)
        summary += QLatin1Char('\n') %
                   tr("The file was set aside when it was deleted; \"Undo\" in the \"Edit\" menu "
                      "brings it back.");
    return summary;
}

void PendingChangesWindow::showDiff(const DiffWorker::Result &result) {
    // An answer for a file that is no longer shown is ignored.
    if (result.key != m_shown.name)
        return;
    m_comparing = false;
    // The model gets every answer, even one with a problem or no lines, so diffModel always holds
    // the latest result.
    m_lines->setDiff(result.diff);
    // The row is looked up again because the list may have been refreshed since the request; if
    // the file has left the list, the summary is left as it was.
    const int row = m_files->rowOf(result.key);
    if (row >= 0)
        m_summary->setText(summaryOf(m_files->file(row), &result.diff));
    if (!result.problem.isEmpty())
        showMessage(tr("The file on disk could not be read: %1").arg(result.problem));
    else if (result.diff.isEmpty())
        showMessage(tr("No differences: the save writes the bytes that are on disk."));
    else
        showLines();
    // Emitted for every answer shown, whether as a message or as lines.
    emit signalDiffShown();
}

void PendingChangesWindow::showLines() {
    // Line numbers as wide as the largest one, the text as wide as its longest line: no
    // measuring of every row of a long file.
    int largest = 0;
    // The largest number on either side sets the width. For example, 1234 gives four widths of '9'
    // plus padding.
    for (const FileDiff::Line &line : m_lines->diff().lines())
        largest = qMax(largest, qMax(line.oldLine, line.newLine));
    const QFontMetrics metrics(m_diffView->font());
    const int padding = 2 * metrics.horizontalAdvance(QLatin1Char(' ')) + 8;
    const int numberWidth = digits(largest) * metrics.horizontalAdvance(QLatin1Char('9')) + padding;
    QHeaderView *header = m_diffView->header();
    for (int column : {DiffLineModel::OldLineColumn, DiffLineModel::NewLineColumn})
        header->resizeSection(column, qMax(numberWidth, header->sectionSizeHint(column)));
    m_pages->setCurrentIndex(DiffPage);
    // The text column is fitted after the number columns are sized, since its free width is what
    // they leave.
    fitTextColumn();
}

void PendingChangesWindow::fitTextColumn() {
    // The marker column plus the longest line; at least the view's width, so that the tints of
    // the rows reach its right edge.
    const QFontMetrics metrics(m_diffView->font());
    const int needed =
        (m_lines->diff().longestLine() + 2) * metrics.horizontalAdvance(QLatin1Char('M')) + 16;
    QHeaderView *header = m_diffView->header();
    // The space left in the viewport; taking the larger width makes the tints reach the right
    // edge.
    const int free = m_diffView->viewport()->width() -
                     header->sectionSize(DiffLineModel::OldLineColumn) -
                     header->sectionSize(DiffLineModel::NewLineColumn);
    header->resizeSection(DiffLineModel::TextColumn, qMax(needed, free));
}

void PendingChangesWindow::showEvent(QShowEvent *event) {
    // The file list follows the tree only while the window is visible.
    m_files->setFollowing(true);
    QWidget::showEvent(event);
}

void PendingChangesWindow::hideEvent(QHideEvent *event) {
    // Closed, it is only hidden: kept for the next opening, it does no work meanwhile.
    m_files->setFollowing(false);
    stopComparing();
    QWidget::hideEvent(event);
}

bool PendingChangesWindow::eventFilter(QObject *watched, QEvent *event) {
    // A resized viewport changes the free width, so the text column is fitted again.
    if (watched == m_diffView->viewport() && event->type() == QEvent::Resize)
        fitTextColumn();
    return QWidget::eventFilter(watched, event);
}

void PendingChangesWindow::showMessage(const QString &text) {
    m_message->setText(text);
    m_pages->setCurrentIndex(MessagePage);
}

void PendingChangesWindow::updateButtons() {
    const int row = selectedRow();
    // A deleted file has no node in the tree to save or restore. All three buttons stay disabled
    // while a save of all files is running.
    const bool inTree = row >= 0 && m_files->file(row).state != PendingFileModel::State::Deleted;
    const bool saving = m_treeWidget.isSavingAll();
    m_save->setEnabled(inTree && !saving);
    m_restore->setEnabled(inTree && !saving);
    bool anyInTree = false;
    // Stops at the first file that is still in the tree.
    for (int i = 0; i < m_files->rowCount() && !anyInTree; ++i)
        anyInTree = m_files->file(i).state != PendingFileModel::State::Deleted;
    m_saveAll->setEnabled(anyInTree && !saving);
}

void PendingChangesWindow::saveSelected() {
    const int row = selectedRow();
    // A file with no valid node has nothing in the tree to save.
    if (row < 0 || !m_files->file(row).node.isValid())
        return;
    m_treeWidget.saveFile(m_files->file(row).node);
    // Refreshes the list so it reflects the save.
    m_files->refresh();
}

void PendingChangesWindow::restoreSelected() {
    const int row = selectedRow();
    if (row < 0 || !m_files->file(row).node.isValid())
        return;
    const QString name = m_files->file(row).name;
    // Persistent: timers run while a question is open, and the tree may change meanwhile.
    const QPersistentModelIndex file = m_files->file(row).node;
    // The files that are saved and restored together with this one.
    const QModelIndexList group = m_tree.saveGroup(file);
    const bool changedOutside =
        std::any_of(group.cbegin(), group.cend(),
                    [this](const auto &index) { return m_tree.changedOnDisk(index); });
    if (changedOutside) {
        // Another program's bytes come into the tree only by a reload, which the steps cannot
        // take back.
        QMessageBox box(QMessageBox::Question, tr("Restore file"),
                        tr("%1 was changed on disk since the editor read or saved it. Restoring "
                           "it reloads it from disk.")
                            .arg(name),
                        QMessageBox::Yes | QMessageBox::Cancel, this);
        box.button(QMessageBox::Yes)->setText(tr("Reload"));
        box.button(QMessageBox::Cancel)->setText(tr("Cancel"));
        box.setInformativeText(
            tr("Reloading cannot be undone: it clears the list of edits to undo."));
        box.setDefaultButton(QMessageBox::Cancel);
        // The index is checked after the question, because the file may have left the tree while
        // the dialog was open.
        if (box.exec() == QMessageBox::Yes && file.isValid())
            m_tree.reloadFile(file);
    } else if (confirmRestore(name, file, group) && file.isValid()) {
        QString problem;
        // On failure, problem holds the reason that is shown.
        if (!FileRestore(m_tree).run(file, problem))
            QMessageBox::warning(this, tr("Restore file"),
                                 tr("%1 could not be restored: %2").arg(name, problem));
    }
    // Refreshed on every path, including a cancelled question, so the list matches the tree.
    m_files->refresh();
}

bool PendingChangesWindow::confirmRestore(const QString &name, const QModelIndex &file,
                                          const QModelIndexList &group) {
    // The user picked one file: what the restore does beyond its edits is said first.
    QStringList beyond;
    // For each file of the group: one missing on disk leaves the tree, and any other file is
    // restored along with this one.
    for (const QModelIndex &index : group) {
        const QString other = m_tree.node(index)->name();
        if (!velmoric::path_exists(m_tree.diskPath(index)))
            beyond << tr("%1 is not on disk: it goes from the tree.").arg(other);
        else if (index != file)
            beyond << tr("%1 is restored with it, its own edits too: a type moved between the "
                         "files ties them together.")
                          .arg(other);
    }
    // When the group is just this file and it is on disk, no question is asked.
    if (beyond.isEmpty())
        return true;
    QMessageBox box(QMessageBox::Question, tr("Restore file"),
                    tr("Restoring %1 does more than take back its edits:").arg(name) %
                        QLatin1Char('\n') % beyond.join(QLatin1Char('\n')),
                    QMessageBox::Yes | QMessageBox::Cancel, this);
    box.button(QMessageBox::Yes)->setText(tr("Restore"));
    box.button(QMessageBox::Cancel)->setText(tr("Cancel"));
    box.setInformativeText(tr("The restore is one step: \"Undo\" in the \"Edit\" menu takes it "
                              "back."));
    // Cancel is the default button, so pressing Enter does not restore.
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Yes;
}

void PendingChangesWindow::saveAll() {
    // The same action as the menu's save of all files; the list is then refreshed.
    m_treeWidget.slotSaveAllMenu();
    m_files->refresh();
}

void PendingChangesWindow::copySelectedLines() {
    const QString text = m_lines->unifiedText(m_diffView->selectionModel()->selectedIndexes());
    // An empty selection leaves the clipboard as it is.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}
