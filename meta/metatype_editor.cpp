// The window that edits the metatype catalogue: custom types and metatypes on two tabs, one file.
#include "meta/metatype_editor.h"

#include "meta/meta_catalogue.h"
#include "meta/meta_check_box_delegate.h"
#include "meta/meta_dictionary_delegate.h"
#include "meta/meta_name_delegate.h"
#include "meta/zef_custom_type_model.h"
#include "meta/zef_meta_type_delegate.h"
#include "meta/zef_meta_type_model.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Opens a single editor window over a catalogue and builds two tabs, each a tree view over one of
// the catalogue's models, with per-column delegates and Save and Cancel buttons. A function-local
// QPointer tracks the open window; it turns null when the window is deleted on close, so the next
// openEditor builds a fresh one. Edits signalled by either model turn both Save buttons bold; a
// save writes the whole catalogue, refreshes the metatype tab's type names and clears the marks.
// Errors and confirmations go to a one-line read-only status line below the tabs.
enum Column { NameColumn = 0, TypeColumn = 1, ValueColumn = 2, ArrayColumn = 3 };

// Function-local static, made on first use; QPointer becomes null once the window is deleted.
QPointer<MetatypeEditor> &openedEditor() {
    static QPointer<MetatypeEditor> editor;
    return editor;
}

} // namespace

// An existing window is reused even when path differs from the catalogue it was opened over; path
// is read only when no window exists.
MetatypeEditor *MetatypeEditor::openEditor(const QString &path, QWidget *boxParent) {
    QPointer<MetatypeEditor> &editor = openedEditor();
    if (!editor) {
        QString failure;
        std::unique_ptr<MetaCatalogue> catalogue = MetaCatalogue::open(path, &failure);
        if (!catalogue) {
            QMessageBox::warning(boxParent, tr("Metatype Editor"),
                                 tr("%1 cannot be opened.\n%2").arg(path, failure));
            return nullptr;
        }
        // The window takes the catalogue over in its constructor.
        editor = new MetatypeEditor(std::move(catalogue));
    }
    editor->show();
    editor->raise();
    editor->activateWindow();
    return editor;
}

// Seven names both tabs share; the custom type tab adds "dictionary" and "enum", the metatype tab
// the custom type names.
QStringList MetatypeEditor::builtinTypeNames() {
    return {QStringLiteral("integer"), QStringLiteral("string"), QStringLiteral("bool"),
            QStringLiteral("double"),  QStringLiteral("uuid"),   QStringLiteral("datetime"),
            QStringLiteral("struct")};
}

// Built-in names first, then the names the catalogue's custom type model reports at the time of
// the call.
QStringList MetatypeEditor::metaTypeChoices() const {
    return builtinTypeNames() + m_catalogue->customTypes()->customTypeNames();
}

// The catalogue is released from the unique_ptr and parented to the window, so Qt deletes it with
// the window; WA_DeleteOnClose makes closing delete both.
MetatypeEditor::MetatypeEditor(std::unique_ptr<MetaCatalogue> catalogue)
    : m_catalogue(catalogue.release()) {
    m_catalogue->setParent(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Metatype Editor"));
    resize(600, 500);

    // One name delegate and one check box delegate serve both trees; names they refuse go to the
    // status line.
    auto *names = new MetaNameDelegate(this);
    connect(names, &MetaNameDelegate::signalNameRefused, this, &MetatypeEditor::showError);
    auto *checkBoxes = new MetaCheckBoxDelegate(this);

    m_customTypeTree = createTree(QStringLiteral("customTypeTree"));
    m_customTypeTree->setModel(m_catalogue->customTypes());
    m_customTypeTree->setItemDelegateForColumn(NameColumn, names);
    m_customTypeTree->setItemDelegateForColumn(
        TypeColumn,
        new ZefMetaTypeDelegate(
            builtinTypeNames() << QStringLiteral("dictionary") << QStringLiteral("enum"), this));
    m_customTypeTree->setItemDelegateForColumn(ArrayColumn, checkBoxes);

    m_metaTypeTree = createTree(QStringLiteral("metaTypeTree"));
    m_metaTypeTree->setModel(m_catalogue->metaTypes());
    // Kept in a member so slotSave can hand it the new choices after custom types are saved.
    m_metaTypeDelegate = new ZefMetaTypeDelegate(metaTypeChoices(), this);
    m_metaTypeTree->setItemDelegateForColumn(NameColumn, names);
    m_metaTypeTree->setItemDelegateForColumn(TypeColumn, m_metaTypeDelegate);
    m_metaTypeTree->setItemDelegateForColumn(ValueColumn, new MetaDictionaryDelegate(this));
    m_metaTypeTree->setItemDelegateForColumn(ArrayColumn, checkBoxes);

    // Ctrl+S is set on the custom types tab's Save button only.
    QPushButton *firstSave = createButton(tr("Save"), QStringLiteral("customTypeSave"));
    firstSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    m_tabs = new QTabWidget(this);
    m_tabs->addTab(createTab(m_customTypeTree, firstSave), tr("Custom types"));
    m_tabs->addTab(
        createTab(m_metaTypeTree, createButton(tr("Save"), QStringLiteral("metaTypeSave"))),
        tr("Metatypes"));

    m_statusLine = createStatusLine();
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(createMenuBar());
    layout->addWidget(m_tabs);
    layout->addWidget(m_statusLine);

    // Shown after the status line and layout exist, since showError writes into the status line.
    const QString notice = m_catalogue->unreadableNotice();
    if (!notice.isEmpty())
        showError(notice);
}

QMenuBar *MetatypeEditor::createMenuBar() {
    auto *menuBar = new QMenuBar(this);
    menuBar->setStyleSheet(QStringLiteral("background-color: transparent"));
    QMenu *file = menuBar->addMenu(tr("File"));
    connect(file->addAction(tr("Quit")), &QAction::triggered, this, &QWidget::close);
    QMenu *actions = menuBar->addMenu(tr("Actions"));
    QAction *insertRow = actions->addAction(tr("Insert row"));
    insertRow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    // Appends under the current cell of the visible tab, or at the top level when no cell is
    // current.
    connect(insertRow, &QAction::triggered, this, [this] {
        QTreeView *tree = currentTree();
        createNode(tree, tree->currentIndex());
    });
    // The context menu shows Ctrl+M beside "create node"; it works outside the menu, too.
    auto *createShortcut = new QAction(this);
    createShortcut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    addAction(createShortcut);
    connect(createShortcut, &QAction::triggered, insertRow, &QAction::trigger);
    return menuBar;
}

QTextEdit *MetatypeEditor::createStatusLine() {
    auto *line = new QTextEdit(this);
    line->setObjectName(QStringLiteral("statusLine"));
    line->setStyleSheet(QStringLiteral("background-color: #656565; color: #f5f5f5; "));
    line->setFixedHeight(15);
    line->setReadOnly(true);
    line->document()->setDocumentMargin(0);
    // One line of 15 pixels: no frame, no scroll bars, no wrapping; the whole text as tool tip.
    line->setFrameShape(QFrame::NoFrame);
    line->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    line->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    line->setLineWrapMode(QTextEdit::NoWrap);
    return line;
}

// The lambda captures the tree, so one context menu slot serves both views.
QTreeView *MetatypeEditor::createTree(const QString &objectName) {
    auto *tree = new QTreeView(this);
    tree->setObjectName(objectName);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree, &QWidget::customContextMenuRequested, this,
            [this, tree](const QPoint &pos) { slotContextMenu(tree, pos); });
    return tree;
}

QPushButton *MetatypeEditor::createButton(const QString &text, const QString &objectName) {
    auto *button = new QPushButton(text, this);
    button->setObjectName(objectName);
    button->setMaximumWidth(100);
    return button;
}

// Reads tree->model(), so the tree's model must be set before this runs; save is recorded so
// slotSave and markUnsaved can restyle both buttons.
QWidget *MetatypeEditor::createTab(QTreeView *tree, QPushButton *save) {
    tree->header()->setSectionResizeMode(NameColumn, QHeaderView::ResizeToContents);
    m_saveButtons << save;
    connect(save, &QPushButton::clicked, this, &MetatypeEditor::slotSave);
    QAbstractItemModel *model = tree->model();
    connect(model, &QAbstractItemModel::dataChanged, this, &MetatypeEditor::markUnsaved);
    connect(model, &QAbstractItemModel::rowsInserted, this, &MetatypeEditor::markUnsaved);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &MetatypeEditor::markUnsaved);
    // The tree measures its name column on a relayout only; a name typed or a node added or
    // expanded must not be cut off.
    const auto fitNames = [tree] { tree->resizeColumnToContents(NameColumn); };
    connect(model, &QAbstractItemModel::dataChanged, tree, fitNames);
    connect(model, &QAbstractItemModel::rowsInserted, tree, fitNames);
    connect(tree, &QTreeView::expanded, tree, fitNames);
    // Example: the custom type tree gives the object name "customTypeTreeCancel".
    QPushButton *cancel = createButton(tr("Cancel"), tree->objectName() + QStringLiteral("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);

    auto *tab = new QWidget(this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(tree);
    layout->addLayout(buttons);
    return tab;
}

// Tab 0 is the custom types tab because the constructor adds it first.
QTreeView *MetatypeEditor::currentTree() const {
    return m_tabs->currentIndex() == 0 ? m_customTypeTree : m_metaTypeTree;
}

// Returned as a unique_ptr so the caller deletes the menu after exec; current is a persistent
// index, so the actions see the row where it stands when they fire.
std::unique_ptr<QMenu> MetatypeEditor::contextMenu(QTreeView *tree) {
    auto menu = std::make_unique<QMenu>(this);
    // Both trees are given models derived from ZefBaseMetaModel, which this cast relies on.
    auto *model = static_cast<ZefBaseMetaModel *>(tree->model());
    const QPersistentModelIndex current = tree->currentIndex();
    if (current.isValid())
        menu->addAction(tr("unselect"), this, [this, tree] { clearCurrent(tree); });
    menu->addAction(QIcon(QStringLiteral(":/img/not_found.png")), tr("delete node"), this,
                    [this, tree, model, current] {
                        // With no current cell nothing is removed, but the selection is cleared
                        // either way.
                        if (current.isValid())
                            model->removeRow(current.row(), current.parent());
                        clearCurrent(tree);
                    });
    // With no current cell the parent index is invalid, so this appends at the top level too.
    QAction *create = menu->addAction(tr("create node"), this, [this, tree, current] {
        createNode(tree, current);
        clearCurrent(tree);
    });
    create->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    // Only the custom type tree offers an explicit root node entry.
    if (tree == m_customTypeTree)
        menu->addAction(tr("create root node"), this, [this, tree] {
            createNode(tree, QModelIndex());
            clearCurrent(tree);
        });
    // Offered only on a Type cell; it writes an empty string there.
    if (current.isValid() && current.column() == TypeColumn)
        menu->addAction(tr("unset value"), this,
                        [model, current] { model->setData(current, QString()); });
    return menu;
}

void MetatypeEditor::slotContextMenu(QTreeView *tree, const QPoint &pos) {
    contextMenu(tree)->exec(tree->viewport()->mapToGlobal(pos));
}

// appendNode refuses nodes past the level limit and gives its reason, which goes to the status
// line.
void MetatypeEditor::createNode(QTreeView *tree, const QModelIndex &parent) {
    QString refusal;
    const QModelIndex node =
        static_cast<ZefBaseMetaModel *>(tree->model())->appendNode(parent, &refusal);
    if (!node.isValid()) {
        showError(refusal);
        return;
    }
    // Expanding the parent and scrolling make the new node visible even under a collapsed branch.
    tree->expand(node.parent());
    tree->scrollTo(node);
}

void MetatypeEditor::clearCurrent(QTreeView *tree) {
    tree->clearSelection();
    tree->setCurrentIndex(QModelIndex());
}

// On failure the bold marks stay, so unsaved edits still show.
void MetatypeEditor::slotSave() {
    QString error;
    if (!m_catalogue->save(&error)) {
        showError(tr("Save error") + QStringLiteral(": ") + error);
        return;
    }
    // Custom types become metatype choices once they are in the file.
    m_metaTypeDelegate->setNames(metaTypeChoices());
    showStatus(QStringLiteral("color: #8FFF8F;"), tr("Changes saved"));
    m_showsSaved = true;
    // Both buttons save the same file, so neither stays marked.
    for (QPushButton *save : qAsConst(m_saveButtons)) {
        save->setText(tr("Save"));
        save->setStyleSheet(QStringLiteral("font: normal;"));
    }
}

// Connected to dataChanged, rowsInserted and rowsRemoved of both models, so any edit on either tab
// lands here.
void MetatypeEditor::markUnsaved() {
    // "Changes saved" no longer holds after an edit; an error stays until it is dealt with.
    if (m_showsSaved) {
        m_statusLine->clear();
        m_statusLine->setToolTip(QString());
        m_showsSaved = false;
    }
    for (QPushButton *save : qAsConst(m_saveButtons))
        save->setStyleSheet(QStringLiteral("font: bold;"));
}

// The text is HTML-escaped inside the span and kept plain as the tool tip, which shows what the
// 15-pixel line cuts off.
void MetatypeEditor::showStatus(const QString &spanStyle, const QString &text) {
    // Cleared here so an error replaces "Changes saved" for markUnsaved; slotSave sets it again
    // after its own call.
    m_showsSaved = false;
    m_statusLine->clear();
    m_statusLine->setHtml(
        QStringLiteral("<span style=\"%1\">%2</span>").arg(spanStyle, text.toHtmlEscaped()));
    m_statusLine->setToolTip(text);
}

void MetatypeEditor::showError(const QString &text) {
    showStatus(QStringLiteral("color: #FFFF00; background-color: #121212;"), text);
}
