// The definition tree view of the main window with its node commands, saves and name search.
#include "tree/zef_tree_widget.h"

#include "tree/open_editors.h"
#include "tree/saving/save_all_run.h"
#include "tree/search/name_search.h"
#include "tree/zef_tree_model.h"

#include "model/tree_object.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>

// The three create actions are children of the tree, so the tree owns and deletes them even though
// they are added to the host widget below.
ZefTreeWidget::ZefTreeWidget(QWidget *parent)
    : QTreeView(parent), m_createFileAction(new QAction(QObject::tr("zef file"), this)),
      m_createTypeAction(new QAction(QObject::tr("Type"), this)),
      m_createChainFileAction(new QAction(QObject::tr("zeflcs file"), this)) {
    // The registration lets logType values travel through queued signal connections, such as
    // signalLog.
    qRegisterMetaType<logType>("logType");
    // Every row is one line high; knowing it spares the view measuring 100,000 rows.
    setUniformRowHeights(true);
    m_createFileAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    m_createTypeAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    m_createChainFileAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    // Each action makes what it names wherever the selection is, as its shortcut may be pressed
    // with any node selected.
    connect(m_createFileAction, &QAction::triggered, this, &ZefTreeWidget::slotInsertFileRecord);
    connect(m_createTypeAction, &QAction::triggered, this, &ZefTreeWidget::slotInsertTypeRecord);
    connect(m_createChainFileAction, &QAction::triggered, this,
            &ZefTreeWidget::slotInsertChainFileRecord);
    // On the window, so that the shortcuts work wherever the focus is.
    QWidget *host = parent ? parent : this;
    // With no parent, the actions sit on the tree itself.
    host->addActions({m_createFileAction, m_createTypeAction, m_createChainFileAction});
}

void ZefTreeWidget::setModel(QAbstractItemModel *model) {
    // Old hits are persistent indexes into the outgoing model, so they are dropped before the
    // switch.
    m_hits.clear();
    QTreeView::setModel(model);
    // A model that is not a ZefTreeModel leaves m_model null, and the slots that check m_model
    // then do nothing.
    m_model = qobject_cast<ZefTreeModel *>(model);
}

QAction *ZefTreeWidget::createFileAction() const {
    return m_createFileAction;
}

QAction *ZefTreeWidget::createTypeAction() const {
    return m_createTypeAction;
}

QAction *ZefTreeWidget::createChainFileAction() const {
    return m_createChainFileAction;
}

// The menu acts on the current index, not on the row under pos, and pos only places the popup.
void ZefTreeWidget::slotCustomMenuRequested(QPoint pos) {
    QMenu menu(this);
    QMenu *create = menu.addMenu(QObject::tr("Create"));
    const auto node = m_model ? m_model->node(currentIndex()) : QSharedPointer<TreeObject>();
    // With nothing current or no ZefTreeModel, only the top-level file and chain file creations
    // are offered.
    if (!node) {
        create->addAction(m_createFileAction);
        create->addAction(m_createChainFileAction);
        menu.exec(viewport()->mapToGlobal(pos));
        return;
    }
    menu.addAction(QObject::tr("Rename"), this, &ZefTreeWidget::slotRename);
    fillCreateMenu(*create, *node);
    const int kind = node->kind();
    // Restore is offered only for changed nodes that are not modules; the save entries appear for
    // every node.
    if (node->isChanged() && kind != TreeObject::ModuleKind)
        menu.addAction(QObject::tr("Restore"), this, &ZefTreeWidget::slotRestoreMenu);
    menu.addSeparator();
    menu.addAction(QIcon(QStringLiteral(":/img/save.png")), QObject::tr("Save file"), this,
                   &ZefTreeWidget::slotSaveMenu);
    menu.addAction(QIcon(QStringLiteral(":/img/saveAll.png")), QObject::tr("Save all files"), this,
                   &ZefTreeWidget::slotSaveAllMenu);
    // Only types and tables stand for a type that the database tool can take.
    if (kind == TreeObject::TypeKind || kind == TreeObject::TableKind)
        menu.addAction(QIcon(QStringLiteral(":/img/BDSave.png")), QObject::tr("Save to DB"), this,
                       &ZefTreeWidget::signalSaveTypeToDB);
    menu.addAction(QIcon(QStringLiteral(":/img/BDSaveAll.png")),
                   QObject::tr("Save all types to DB"), this, &ZefTreeWidget::signalSaveAllToDB);
    menu.addSeparator();
    menu.addAction(QIcon(QStringLiteral(":/img/not_found.png")), QObject::tr("Delete"), this,
                   &ZefTreeWidget::slotRemoveRecord);
    menu.addSeparator();
    menu.addAction(QObject::tr("Collapse all"), this, &ZefTreeWidget::slotCollapse);
    menu.addAction(QObject::tr("Expand all"), this, &ZefTreeWidget::slotExpand);
    menu.exec(viewport()->mapToGlobal(pos));
}

// Each kind gets its own create entries, and any other kind leaves the Create submenu empty.
// "Table" under a type adds a child, while under a table it adds a sibling, and "Link chain" works
// the same way for chain files and chains. The shared actions keep their own targets whatever node
// is selected.
void ZefTreeWidget::fillCreateMenu(QMenu &create, const TreeObject &node) {
    switch (node.kind()) {
    case TreeObject::ModuleKind:
        create.addAction(m_createFileAction);
        create.addAction(m_createTypeAction);
        create.addSeparator();
        create.addAction(m_createChainFileAction);
        break;
    case TreeObject::TypeKind:
        create.addAction(m_createTypeAction);
        create.addAction(QObject::tr("Table"), this, &ZefTreeWidget::slotInsertChildRecord);
        break;
    case TreeObject::TableKind:
        create.addAction(QObject::tr("Table"), this, &ZefTreeWidget::slotInsertRecord);
        break;
    case TreeObject::ChainFileKind:
        create.addAction(m_createChainFileAction);
        create.addAction(QObject::tr("Link chain"), this, &ZefTreeWidget::slotInsertChildRecord);
        create.addSeparator();
        create.addAction(m_createFileAction);
        break;
    case TreeObject::ChainKind:
        create.addAction(QObject::tr("Link chain"), this, &ZefTreeWidget::slotInsertRecord);
        break;
    default:
        break;
    }
}

// The order is: confirm, report the links while the rows still exist, delete, then compare the hit
// counts. A module reports each of its direct children; other kinds report nothing.
void ZefTreeWidget::slotRemoveRecord() {
    const QModelIndex current = currentIndex();
    const auto node = m_model ? m_model->node(current) : QSharedPointer<TreeObject>();
    if (!node)
        return;
    if (!confirmDelete(current, *node))
        return;
    const int kind = node->kind();
    if (kind == TreeObject::TypeKind) {
        m_model->reportLinks(current, true);
    } else if (kind == TreeObject::ModuleKind) {
        for (int row = 0; row < node->childCount(); ++row)
            m_model->reportLinks(m_model->index(row, 0, current), true);
    }
    // Counted before the delete, because removing rows turns the persistent hits inside them
    // invalid.
    const int hitsBefore = validHits();
    // The file is set aside until the delete can no longer be undone.
    if (m_model->deleteNode(current))
        emit signalLog(Error,
                       QStringLiteral("%1 %2 %3").arg(tr("File"), node->name(), tr("deleted")));
    // A hit inside the removed subtree is gone as well.
    if (validHits() < hitsBefore)
        emit signalRemoveRecord();
}

// No is the default button, so pressing Enter does not delete.
bool ZefTreeWidget::confirmDelete(const QModelIndex &index, const TreeObject &node) {
    QMessageBox box(QMessageBox::Warning, tr("Delete element"),
                    tr("Do you want to delete element?"), QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::No);
    QString details = tr("Element: %1").arg(node.name());
    const QStringList references = m_model->references(index);
    if (!references.isEmpty()) {
        // A box taller than the screen hides its buttons: the first lines name the kind of loss.
        const int shown = 20;
        details += QLatin1Char('\n') % tr("Referred to by:");
        for (const QString &line : references.mid(0, shown))
            details += QLatin1Char('\n') % line;
        if (references.size() > shown)
            details += QLatin1Char('\n') % tr("and %1 more").arg(references.size() - shown);
    }
    box.setInformativeText(details);
    return box.exec() == QMessageBox::Yes;
}

// Inserts a child under the current node.
void ZefTreeWidget::slotInsertChildRecord() {
    insertRecord(currentIndex(), false);
}

// Chain files and module files always go at the top level, whatever the selection.
void ZefTreeWidget::slotInsertChainFileRecord() {
    insertRecord(QModelIndex(), true);
}

void ZefTreeWidget::slotInsertFileRecord() {
    insertRecord(QModelIndex(), false);
}

void ZefTreeWidget::slotInsertTypeRecord() {
    // The module of the selection: the module itself, or the one holding the type or table.
    QModelIndex module = currentIndex();
    while (module.isValid() && m_model && m_model->node(module)->kind() != TreeObject::ModuleKind)
        module = module.parent();
    if (module.isValid())
        insertRecord(module, false);
}

// Inserts a sibling of the current node, under its parent.
void ZefTreeWidget::slotInsertRecord() {
    insertRecord(currentIndex().parent(), false);
}

// The new row is looked up as the last child of parent, so the model is expected to append. The
// selection is cleared first so that only the new row ends up selected before its name editor
// opens.
void ZefTreeWidget::insertRecord(const QModelIndex &parent, bool chainFile) {
    if (!m_model || !m_model->insertRows(1, 1, parent, chainFile))
        return;
    const QModelIndex created = m_model->index(m_model->rowCount(parent) - 1, 0, parent);
    selectionModel()->clearSelection();
    selectionModel()->setCurrentIndex(created,
                                      QItemSelectionModel::Select | QItemSelectionModel::Current);
    edit(created);
}

// Emitting currentChanged with the same index on both sides makes whatever follows the current
// node reload the reverted data.
void ZefTreeWidget::slotRestoreMenu() {
    const QModelIndex current = currentIndex();
    if (!m_model || !current.isValid())
        return;
    m_model->revert(current);
    emit selectionModel()->currentChanged(current, current);
}

// The selection is walked up to the nearest module or chain file, so a type or table saves the
// file that holds it. With nothing selected, nothing is saved.
void ZefTreeWidget::slotSaveMenu() {
    if (!m_model)
        return;
    // A shortcut or a toolbar button leaves the focus in the cell being edited.
    OpenEditors::commitAll(*window());
    QModelIndex file = currentIndex();
    for (; file.isValid(); file = file.parent()) {
        const int kind = m_model->node(file)->kind();
        if (kind == TreeObject::ModuleKind || kind == TreeObject::ChainFileKind)
            break;
    }
    if (file.isValid())
        saveFile(file);
}

bool ZefTreeWidget::isSavingAll() const {
    return m_savingAll;
}

// Every top-level row's save group is checked for outside changes before anything is written.
// Groups that were cancelled or reloaded are left out of the run.
void ZefTreeWidget::slotSaveAllMenu() {
    // Input waits while a save runs, yet other events may still ask for one.
    if (!m_model || m_savingAll)
        return;
    OpenEditors::commitAll(*window());
    QList<QModelIndexList> groups;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndexList group = m_model->saveGroup(m_model->index(row, 0));
        if (askBeforeSaving(group))
            groups << group;
    }
    // The flag stays set for the whole run, which may process events, and isSavingAll reports it.
    m_savingAll = true;
    {
        // The run is scoped so that it and its connection are gone before the flag clears and the
        // finish is announced.
        SaveAllRun run(*m_model, this);
        connect(&run, &SaveAllRun::signalFileDone, this, &ZefTreeWidget::logSaveOutcome);
        run.run(groups);
    }
    m_savingAll = false;
    emit signalSaveAllFinished();
}

// Files after the first failed write in the group stay unwritten.
void ZefTreeWidget::saveFile(const QModelIndex &fileIndex) {
    const QModelIndexList group = m_model->saveGroup(fileIndex);
    if (!askBeforeSaving(group))
        return;
    for (const QModelIndex &file : group) {
        if (!writeFile(file))
            return;
    }
}

// Only files that are both changed in the editor and changed on disk cause a question. Reload
// refreshes that one file but drops the whole group, including files already approved. Cancel or
// closing the box drops the group as well.
bool ZefTreeWidget::askBeforeSaving(const QModelIndexList &group) {
    // Asked before anything is written, so that no answer leaves half a move on disk.
    for (const QModelIndex &file : group) {
        if (!m_model->node(file)->isChanged() || !m_model->changedOnDisk(file))
            continue;
        switch (askAboutOutsideChange(m_model->node(file)->name())) {
        case QMessageBox::Save:
            break;
        case QMessageBox::Discard:
            m_model->reloadFile(file);
            return false;
        default:
            return false;
        }
    }
    return true;
}

// Only the labels change; the buttons keep their standard values, which is what exec returns and
// what askBeforeSaving switches on.
int ZefTreeWidget::askAboutOutsideChange(const QString &fileName) {
    QMessageBox box(QMessageBox::Warning, tr("File changed on disk"),
                    tr("%1 was changed on disk since the editor read or saved it. Overwrite it, "
                       "reload it (dropping the edits in it) or cancel?")
                        .arg(fileName),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.button(QMessageBox::Save)->setText(tr("Overwrite"));
    box.button(QMessageBox::Discard)->setText(tr("Reload"));
    box.button(QMessageBox::Cancel)->setText(tr("Cancel"));
    box.setInformativeText(tr("Reloading cannot be undone: it clears the list of edits to undo."));
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec();
}

// An unchanged file counts as written without touching the disk.
bool ZefTreeWidget::writeFile(const QModelIndex &fileIndex) {
    const auto node = m_model->node(fileIndex);
    if (!node->isChanged())
        return true;
    QStringList warnings;
    const bool saved = m_model->saveFile(fileIndex, warnings);
    logSaveOutcome(node->name(), saved, warnings);
    return saved;
}

// A save with two warnings logs "File x saved with warnings:" as a Save entry, followed by the two
// warnings as separate Warning entries.
void ZefTreeWidget::logSaveOutcome(const QString &fileName, bool saved,
                                   const QStringList &warnings) {
    const QString file = tr("File") % QLatin1Char(' ') % fileName % QLatin1Char(' ');
    if (saved) {
        emit signalLog(Save,
                       file % tr("saved") %
                           (warnings.isEmpty() ? QString()
                                               : QString(QLatin1Char(' ') % tr("with warnings:"))));
    } else {
        emit signalLog(Warning, file % tr("not saved"));
    }
    // After a failure the warnings hold the reason.
    for (const QString &warning : warnings)
        emit signalLog(Warning, warning);
}

void ZefTreeWidget::slotSetChangedFlag() {
    if (m_model)
        m_model->markChanged(currentIndex());
}

// The search runs on the raw text, but the trimmed text decides whether the search counts as
// cleared, so text of only spaces clears it.
void ZefTreeWidget::slotFind(QString search) {
    if (!m_model) {
        m_hits.clear();
        return;
    }
    slotShowHits(search.trimmed(), NameSearch::findAll(*m_model, search));
}

// signalChangeColor is true both for a cleared search and for one with hits, and false only when
// text finds nothing. The position restarts at the first hit, which becomes current.
void ZefTreeWidget::slotShowHits(const QString &text, const QVector<QModelIndex> &hits) {
    m_hits.clear();
    m_hitPosition = 0;
    if (text.isEmpty()) {
        emit signalChangeColor(true);
        return;
    }
    m_hits.reserve(hits.size());
    for (const QModelIndex &hit : hits)
        m_hits.append(hit);
    if (m_hits.isEmpty()) {
        emit signalChangeColor(false);
        return;
    }
    setCurrentIndex(m_hits.first());
    emit signalChangeColor(true);
}

void ZefTreeWidget::slotNextFindEl() {
    if (m_hits.isEmpty())
        return;
    // Wraps around: with 3 hits, position 2 moves to 0.
    m_hitPosition = (m_hitPosition + 1) % m_hits.size();
    showHit();
}

void ZefTreeWidget::slotPrevFindEl() {
    if (m_hits.isEmpty())
        return;
    // Adding the size before subtracting keeps the value non-negative: from 0 with 3 hits, (0 + 3
    // - 1) % 3 = 2.
    m_hitPosition = (m_hitPosition + m_hits.size() - 1) % m_hits.size();
    showHit();
}

// A hit whose row was removed is invalid and is skipped without moving the current index, but the
// position has already advanced, so the next press moves on.
void ZefTreeWidget::showHit() {
    const QModelIndex hit = m_hits.at(m_hitPosition);
    if (hit.isValid())
        setCurrentIndex(hit);
}

int ZefTreeWidget::validHits() const {
    int valid = 0;
    for (const QPersistentModelIndex &hit : m_hits)
        valid += hit.isValid() ? 1 : 0;
    return valid;
}

void ZefTreeWidget::slotCollapse() {
    collapseAll();
}

void ZefTreeWidget::slotExpand() {
    expandAll();
}

void ZefTreeWidget::slotRename() {
    edit(currentIndex());
}

// Only the direct parent is expanded, and then ind becomes the sole selected, current row.
void ZefTreeWidget::slotExpandToIndex(QModelIndex ind) {
    expand(ind.parent());
    selectionModel()->clearSelection();
    selectionModel()->setCurrentIndex(ind,
                                      QItemSelectionModel::Select | QItemSelectionModel::Current);
}

// Delete removes the current node after confirmation, and the key still goes on to QTreeView.
void ZefTreeWidget::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Delete)
        slotRemoveRecord();
    QTreeView::keyPressEvent(event);
}
