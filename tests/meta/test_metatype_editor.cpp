// Tests of the Metatype Editor window, driven through its buttons, menus and cell editors.
#include "meta/meta_item_tree_model.h"
#include "meta/metatype_editor.h"
#include "meta/zef_base_meta_model.h"
#include "meta_test_files.h"
#include "tests/test_paths.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>

#include <memory>

namespace {

// Returns the demo catalogue in the source tree; openDemo copies it into the temporary directory,
// so tests edit and save only the copy and can compare against this file to show the copy was not
// written.
QString demoCatalogue() {
    return sourcePath(QStringLiteral("demo/zef/demo/metatypes.txt"));
}

// name:type of every node below parent, children in brackets.
QString names(const QAbstractItemModel &model, const QModelIndex &parent = QModelIndex()) {
    // Walks the rows depth-first and joins them with commas; for the demo custom types the row
    // colour with type enum and two children whose type cell is empty gives
    // "colour:enum(teal:,amber:)", and an empty model gives an empty string.
    QStringList rows;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        QString text =
            index.data().toString() + QLatin1Char(':') + index.sibling(row, 1).data().toString();
        // Brackets are added only when a node has children, so a leaf ends right after its type
        // text and an empty top level leaves no trace.
        if (model.rowCount(index) > 0)
            text += QLatin1Char('(') + names(model, index) + QLatin1Char(')');
        rows << text;
    }
    return rows.join(QLatin1Char(','));
}

// Captions in the order the menu holds its actions, so comparisons check the order as well as the
// set.
QStringList actionTexts(const QMenu &menu) {
    QStringList texts;
    for (const QAction *action : menu.actions())
        texts << action->text();
    return texts;
}

// A cell given as the names from the top, for example {"colour", "teal"}; invalid for none.
QModelIndex cell(const QAbstractItemModel &model, const QStringList &path, int column = 0) {
    // Each name is searched only among the direct children of the node found so far, starting at
    // row 0, and only the first exact match is kept. An empty path leaves the index invalid, which
    // the data tables use for "nothing current".
    QModelIndex index;
    for (const QString &name : path) {
        const QModelIndexList found =
            model.match(model.index(0, 0, index), Qt::DisplayRole, name, 1, Qt::MatchExactly);
        if (found.isEmpty())
            return QModelIndex();
        index = found.first();
    }
    // Only the column changes at the end: {"colour", "teal"} with column 1 gives the type cell in
    // teal's row.
    return index.isValid() ? index.sibling(index.row(), column) : index;
}

void destroyClosedWindows() {
    // Deletes the objects whose deleteLater has been posted, so a window that deletes itself on
    // close is really gone and m_editor, a QPointer, turns null before the test checks it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Each test gets a fresh temporary directory from init and a window whose destruction cleanup
// checks, so one test's files and windows cannot reach the next.
class TestMetatypeEditor : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openWithoutFileAndSave();
    void openGoodFile();
    void malformedFileIsNotOverwritten();
    void linkLoopIsNotOverwritten();
    void brokenRecordShowsABoxAndOpensNothing();
    void contextMenuContents_data();
    void contextMenuContents();
    void contextMenuCommands_data();
    void contextMenuCommands();
    void newCustomTypeIsChoosableOnlyAfterSave();
    void namesAreCheckedWhenEdited_data();
    void namesAreCheckedWhenEdited();
    void saveErrorShowsInStatusLine();
    void oneWindowPerRequest();
    void cancelDiscardsEdits();
    void menuBarCommands();
    void saveButtonsShowUnsavedEdits();
    void arrayFlipsOnOneClick();
    void savedStatusGoesWithTheNextEdit();
    void newNodeIsWrittenAsReadOnesAre();
    void namesAreShownWholeAndReadable();

private:
    // Copies the demo catalogue to m_path and opens it; returns nullptr if the copy fails, and
    // QFile::copy does not overwrite, so it can run only once per test.
    MetatypeEditor *openDemo();
    // Finds a tree of the window by object name; the result is null if no child has that name.
    QTreeView *tree(const char *name) const;
    // Plain text of the window's status line; it is an empty string when nothing is reported.
    QString status() const;
    // Clicks the Save button of the custom-type pane.
    void clickSave();
    // Runs the command of tree's context menu captioned text.
    void choose(QTreeView *tree, const QString &text);

    // Recreated by each init; replacing it destroys the previous QTemporaryDir, which removes that
    // directory and its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    // A QPointer, so it turns null by itself when the window is deleted; cleanup and several tests
    // rely on that.
    QPointer<MetatypeEditor> m_editor;
};

void TestMetatypeEditor::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Only a path: the file does not exist yet, and each test writes it, copies it or links it as
    // it needs.
    m_path = m_dir->filePath(QStringLiteral("metatypes.txt"));
}

void TestMetatypeEditor::cleanup() {
    // Tests that already closed the window leave the pointer null, so close is called only on a
    // window still alive.
    if (m_editor)
        m_editor->close();
    destroyClosedWindows();
    // Fails the test whose window outlived close plus the flush of deferred deletes.
    QVERIFY(!m_editor);
}

MetatypeEditor *TestMetatypeEditor::openDemo() {
    if (!QFile::copy(demoCatalogue(), m_path))
        return nullptr;
    m_editor = MetatypeEditor::openEditor(m_path);
    return m_editor;
}

QTreeView *TestMetatypeEditor::tree(const char *name) const {
    // Searches all descendants, not only direct children, so the tree can sit inside tabs or
    // splitters.
    return m_editor->findChild<QTreeView *>(QLatin1String(name));
}

QString TestMetatypeEditor::status() const {
    // Dereferences the lookup directly; every window under test is expected to have a statusLine
    // child.
    return m_editor->findChild<QTextEdit *>(QStringLiteral("statusLine"))->toPlainText();
}

void TestMetatypeEditor::clickSave() {
    QTest::mouseClick(m_editor->findChild<QPushButton *>(QStringLiteral("customTypeSave")),
                      Qt::LeftButton);
}

void TestMetatypeEditor::choose(QTreeView *tree, const QString &text) {
    // Asks the window for a freshly built menu, as a right click would; the unique_ptr deletes it
    // when this helper returns.
    const std::unique_ptr<QMenu> menu = m_editor->contextMenu(tree);
    for (QAction *action : menu->actions()) {
        if (action->text() == text) {
            action->trigger();
            return;
        }
    }
    // QFAIL only leaves this helper; the calling test is already marked failed but its next lines
    // still run.
    QFAIL(qPrintable(QStringLiteral("no command ") + text));
}

void TestMetatypeEditor::openWithoutFileAndSave() {
    // No file exists at m_path, yet the window opens with both trees empty and no status text.
    m_editor = MetatypeEditor::openEditor(m_path);
    QVERIFY(m_editor);
    QCOMPARE(m_editor->windowTitle(), QStringLiteral("Metatype Editor"));
    QCOMPARE(tree("customTypeTree")->model()->rowCount(), 0);
    QCOMPARE(tree("metaTypeTree")->model()->rowCount(), 0);
    QCOMPARE(status(), QString());
    clickSave();
    QCOMPARE(status(), QStringLiteral("Changes saved"));
    // Saving the empty window creates the file, with the custom types section written as an empty
    // string.
    QVERIFY(fileBytes(m_path).contains("\"custom_types\": \"\""));
}

void TestMetatypeEditor::openGoodFile() {
    QVERIFY(openDemo());
    // The testers check both models' consistency for as long as they live, that is until this test
    // ends.
    QAbstractItemModelTester customTester(tree("customTypeTree")->model());
    QAbstractItemModelTester metaTester(tree("metaTypeTree")->model());
    QCOMPARE(names(*tree("customTypeTree")->model()), QStringLiteral("colour:enum(teal:,amber:)"));
    QCOMPARE(names(*tree("metaTypeTree")->model()),
             QStringLiteral("site_meta:struct(colour:colour)"));
    QCOMPARE(status(), QString());
}

void TestMetatypeEditor::malformedFileIsNotOverwritten() {
    const QByteArray malformed("{\n  \"custom_types\": {\"a\" \"b\"}\n}\n");
    QVERIFY(writeBytes(m_path, malformed));
    m_editor = MetatypeEditor::openEditor(m_path);
    QVERIFY(m_editor);
    QCOMPARE(tree("customTypeTree")->model()->rowCount(), 0);
    QVERIFY2(
        status().startsWith(QStringLiteral("metatypes.txt:2:24: syntax error (the file is kept")),
        qPrintable(status()));
    // Saving is refused while the file failed to load: the status line repeats the load error
    // after "Save error: " and the bytes on disk stay exactly as written.
    clickSave();
    QVERIFY2(status().startsWith(QStringLiteral("Save error: ")), qPrintable(status()));
    QVERIFY(
        status().contains(QStringLiteral("metatypes.txt:2:24: syntax error (the file is kept")));
    QCOMPARE(fileBytes(m_path), malformed);
}

// A link loop once counted as a missing catalogue, and Save put a new file in its place.
void TestMetatypeEditor::linkLoopIsNotOverwritten() {
    // The link is named metatypes.txt and points at the relative name metatypes.txt in its own
    // directory, so it points at itself and any attempt to open it fails.
    QVERIFY(QFile::link(QStringLiteral("metatypes.txt"), m_path));
    m_editor = MetatypeEditor::openEditor(m_path);
    QVERIFY(m_editor);
    QVERIFY2(status().startsWith(QStringLiteral("metatypes.txt: cannot be opened: ")),
             qPrintable(status()));
    clickSave();
    QVERIFY2(status().startsWith(QStringLiteral("Save error: ")), qPrintable(status()));
    // The save left the link in place rather than writing a regular file over it.
    QVERIFY(QFileInfo(m_path).isSymLink());
    // QDir::System is included so the looping link is listed; the list must hold that one entry
    // and nothing else, such as a file written beside it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("metatypes.txt")});
}

void TestMetatypeEditor::brokenRecordShowsABoxAndOpensNothing() {
    // The record's object has node_type and fields but no is_array, which makes loading fail with
    // a message box instead of an open window.
    QVERIFY(writeBytes(m_path, R"({"custom_types": {"a": {"node_type": "", "fields": ""}}})"));
    QString boxText;
    QTimer closer;
    // openEditor blocks in the modal box's own event loop; this timer keeps firing inside that
    // loop, copies the box's text and rejects it, so the call can return.
    connect(&closer, &QTimer::timeout, this, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            boxText = box->text();
            box->reject();
        }
    });
    closer.start(10);
    m_editor = MetatypeEditor::openEditor(m_path);
    closer.stop();
    // After a failed load openEditor returns null and no MetatypeEditor remains among the
    // top-level widgets.
    QVERIFY(!m_editor);
    QVERIFY2(boxText.contains(m_path), qPrintable(boxText));
    QVERIFY2(boxText.contains(QStringLiteral(
                 "The record \"a\" of the section \"custom_types\" cannot be read: no member "
                 "\"is_array\"")),
             qPrintable(boxText));
    for (QWidget *widget : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<MetatypeEditor *>(widget));
}

// Each row sets a current cell in one tree and lists the exact captions its context menu must
// show, in order.
void TestMetatypeEditor::contextMenuContents_data() {
    QTest::addColumn<QString>("treeName");
    QTest::addColumn<QStringList>("current");
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("menu");

    const QString unselect = QStringLiteral("unselect");
    const QString remove = QStringLiteral("delete node");
    const QString create = QStringLiteral("create node");
    const QString createRoot = QStringLiteral("create root node");
    const QString unset = QStringLiteral("unset value");
    // The data shows three rules: unselect appears only with a current cell, create root node only
    // in the custom-type tree, and unset value only when the current cell is in column 1.
    QTest::newRow("custom types, nothing current")
        << "customTypeTree" << QStringList() << 0 << QStringList{remove, create, createRoot};
    QTest::newRow("custom types, name cell")
        << "customTypeTree" << QStringList{QStringLiteral("colour")} << 0
        << QStringList{unselect, remove, create, createRoot};
    QTest::newRow("custom types, type cell")
        << "customTypeTree" << QStringList{QStringLiteral("colour"), QStringLiteral("teal")} << 1
        << QStringList{unselect, remove, create, createRoot, unset};
    QTest::newRow("metatypes, nothing current")
        << "metaTypeTree" << QStringList() << 0 << QStringList{remove, create};
    QTest::newRow("metatypes, value cell")
        << "metaTypeTree" << QStringList{QStringLiteral("site_meta")} << 2
        << QStringList{unselect, remove, create};
    QTest::newRow("metatypes, type cell")
        << "metaTypeTree" << QStringList{QStringLiteral("site_meta")} << 1
        << QStringList{unselect, remove, create, unset};
}

void TestMetatypeEditor::contextMenuContents() {
    QFETCH(QString, treeName);
    QFETCH(QStringList, current);
    QFETCH(int, column);
    QFETCH(QStringList, menu);

    QVERIFY(openDemo());
    QTreeView *view = tree(qPrintable(treeName));
    view->expandAll();
    view->setCurrentIndex(cell(*view->model(), current, column));
    const std::unique_ptr<QMenu> shown = m_editor->contextMenu(view);
    QCOMPARE(actionTexts(*shown), menu);
    // Every expected list holds "create node", so indexOf finds its position in the shown menu,
    // and that action must carry the Ctrl+M shortcut.
    QCOMPARE(shown->actions().at(menu.indexOf(QStringLiteral("create node")))->shortcut(),
             QKeySequence(Qt::CTRL | Qt::Key_M));
}

// Each row sets a current cell, runs one command, and gives the tree text that must follow and
// whether the command leaves no current cell.
void TestMetatypeEditor::contextMenuCommands_data() {
    QTest::addColumn<QString>("treeName");
    QTest::addColumn<QStringList>("current");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("clearsCurrent");

    const QStringList colour{QStringLiteral("colour")};
    const QStringList teal{QStringLiteral("colour"), QStringLiteral("teal")};
    // With nothing current the new empty node goes to the end of the top level, written ":" after
    // colour's subtree.
    QTest::newRow("create node at the top")
        << "customTypeTree" << QStringList() << 0 << "create node"
        << "colour:enum(teal:,amber:),:" << true;
    // With colour current, in any column, the new node becomes colour's last child; create root
    // node ignores the current node and goes to the top level.
    QTest::newRow("create node below the current one")
        << "customTypeTree" << colour << 2 << "create node"
        << "colour:enum(teal:,amber:,:)" << true;
    QTest::newRow("create root node with a current node")
        << "customTypeTree" << teal << 0 << "create root node"
        << "colour:enum(teal:,amber:),:" << true;
    QTest::newRow("delete node") << "customTypeTree" << teal << 0 << "delete node"
                                 << "colour:enum(amber:)" << true;
    // Deleting site_meta, current in column 3, removes its child colour as well and leaves the
    // tree empty.
    QTest::newRow("delete node with its subtree")
        << "metaTypeTree" << QStringList{QStringLiteral("site_meta")} << 3 << "delete node"
        << "" << true;
    QTest::newRow("delete node without a current node")
        << "customTypeTree" << QStringList() << 0 << "delete node"
        << "colour:enum(teal:,amber:)" << true;
    // Only this command keeps the current cell; it clears the type of site_meta's child colour
    // while its name stays.
    QTest::newRow("unset value") << "metaTypeTree"
                                 << QStringList{QStringLiteral("site_meta"),
                                                QStringLiteral("colour")}
                                 << 1 << "unset value"
                                 << "site_meta:struct(colour:)" << false;
    QTest::newRow("unselect") << "customTypeTree" << teal << 1 << "unselect"
                              << "colour:enum(teal:,amber:)" << true;
}

void TestMetatypeEditor::contextMenuCommands() {
    QFETCH(QString, treeName);
    QFETCH(QStringList, current);
    QFETCH(int, column);
    QFETCH(QString, command);
    QFETCH(QString, after);
    QFETCH(bool, clearsCurrent);

    QVERIFY(openDemo());
    QTreeView *view = tree(qPrintable(treeName));
    QAbstractItemModelTester tester(view->model());
    view->expandAll();
    const QModelIndex target = cell(*view->model(), current, column);
    view->setCurrentIndex(target);
    choose(view, command);
    QCOMPARE(names(*view->model()), after);
    // Apart from unset value, every command leaves neither a current cell nor a selection; unset
    // value keeps both.
    QCOMPARE(!view->currentIndex().isValid(), clearsCurrent);
    QCOMPARE(view->selectionModel()->hasSelection(), !clearsCurrent);
    // Edits stay in the window until they are saved.
    QCOMPARE(fileBytes(m_path), fileBytes(demoCatalogue()));
}

// The new custom type gets row 1 because the demo has one top-level type, colour, at row 0.
void TestMetatypeEditor::newCustomTypeIsChoosableOnlyAfterSave() {
    QVERIFY(openDemo());
    QTreeView *customTypes = tree("customTypeTree");
    choose(customTypes, QStringLiteral("create root node"));
    QVERIFY(
        customTypes->model()->setData(customTypes->model()->index(1, 0), QStringLiteral("shade")));

    QTreeView *metaTypes = tree("metaTypeTree");
    // Opens the type-cell editor of the first metatype row, reads its combo box items and closes
    // it with Escape so nothing is committed.
    const auto typeChoices = [metaTypes] {
        const QModelIndex type = metaTypes->model()->index(0, 1);
        metaTypes->setCurrentIndex(type);
        metaTypes->edit(type);
        auto *combo = metaTypes->viewport()->findChild<QComboBox *>();
        QStringList items;
        for (int row = 0; combo && row < combo->count(); ++row)
            items << combo->itemText(row);
        if (combo)
            QTest::keyClick(combo, Qt::Key_Escape);
        // Deleting the closed combo matters: otherwise the next call's findChild could find this
        // one instead of the new editor.
        destroyClosedWindows();
        return items;
    };
    const QStringList builtins = MetatypeEditor::builtinTypeNames();
    // Before saving, "shade" is not yet offered; the choices are the built-in names followed by
    // colour only.
    QCOMPARE(typeChoices(), (builtins + QStringList{QStringLiteral("colour")}));
    clickSave();
    QCOMPARE(status(), QStringLiteral("Changes saved"));
    QCOMPARE(typeChoices(),
             (builtins + QStringList{QStringLiteral("colour"), QStringLiteral("shade")}));
}

// Each row types a name over teal: accepted names are stored as typed, refused ones leave teal in
// place and put the reason in the status line.
void TestMetatypeEditor::namesAreCheckedWhenEdited_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("status");

    QTest::newRow("new name") << "blue"
                              << "blue"
                              << "";
    // "colour" is accepted because it names teal's parent, not a node at teal's own level.
    QTest::newRow("name used elsewhere") << "colour"
                                         << "colour"
                                         << "";
    QTest::newRow("Cyrillic name") << "синий"
                                   << "синий"
                                   << "";
    // The empty row checks that an empty name is refused rather than stored.
    QTest::newRow("empty") << ""
                           << "teal"
                           << "a node needs a name";
    QTest::newRow("dot") << "dark.teal"
                         << "teal"
                         << "a node name cannot hold \".\"";
    QTest::newRow("sibling's name") << "amber"
                                    << "teal"
                                    << "\"amber\" already names a node at this level";
}

void TestMetatypeEditor::namesAreCheckedWhenEdited() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, status);

    QVERIFY(openDemo());
    m_editor->show();
    QTreeView *view = tree("customTypeTree");
    view->expandAll();
    const QModelIndex teal =
        cell(*view->model(), {QStringLiteral("colour"), QStringLiteral("teal")});
    view->setCurrentIndex(teal);
    view->edit(teal);
    // The delegate's line edit is created inside the viewport, so the search starts there.
    auto *editor = view->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    // Selecting all and deleting empties the editor, so the typed text replaces the old name
    // wholly.
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    editor->insert(typed);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits a confirmed editor through a queued call.
    QCoreApplication::processEvents();
    // teal is the index taken before editing; renaming does not move the row, so it still reads
    // that row's stored name.
    QCOMPARE(teal.data().toString(), stored);
    QCOMPARE(this->status(), status);
}

void TestMetatypeEditor::saveErrorShowsInStatusLine() {
    // missing_folder is never created, so the editor opens empty and every attempt to write this
    // path fails.
    const QString unwritable = m_dir->filePath(QStringLiteral("missing_folder/metatypes.txt"));
    m_editor = MetatypeEditor::openEditor(unwritable);
    QVERIFY(m_editor);
    QTreeView *view = tree("metaTypeTree");
    choose(view, QStringLiteral("create node"));
    QVERIFY(view->model()->setData(view->model()->index(0, 0), QStringLiteral("kept")));
    QTest::mouseClick(m_editor->findChild<QPushButton *>(QStringLiteral("metaTypeSave")),
                      Qt::LeftButton);
    QVERIFY2(status().startsWith(QStringLiteral("Save error: ")), qPrintable(status()));
    // The failed write creates no file and the window keeps its edit, the node named kept.
    QVERIFY(!QFile::exists(unwritable));
    QCOMPARE(names(*view->model()), QStringLiteral("kept:"));

    // A node without a name is refused by the writer, naming where it is.
    choose(view, QStringLiteral("create node"));
    clickSave();
    QCOMPARE(status(), QStringLiteral("Save error: node \"\": a node needs a name"));
}

void TestMetatypeEditor::oneWindowPerRequest() {
    QVERIFY(openDemo());
    QVERIFY(m_editor->isVisible());
    // Asking again for the same path gives back the window already open rather than a second one.
    QCOMPARE(MetatypeEditor::openEditor(m_path), m_editor.data());
    QTest::mouseClick(m_editor->findChild<QPushButton *>(QStringLiteral("metaTypeTreeCancel")),
                      Qt::LeftButton);
    destroyClosedWindows();
    // Cancel closes and deletes the window, after which a new request for the same path opens a
    // fresh one.
    QVERIFY(!m_editor);
    m_editor = MetatypeEditor::openEditor(m_path);
    QVERIFY(m_editor);
}

void TestMetatypeEditor::cancelDiscardsEdits() {
    QVERIFY(openDemo());
    choose(tree("customTypeTree"), QStringLiteral("create node"));
    QTest::mouseClick(m_editor->findChild<QPushButton *>(QStringLiteral("customTypeTreeCancel")),
                      Qt::LeftButton);
    destroyClosedWindows();
    QVERIFY(!m_editor);
    // The created node was not written: the file still matches the demo, and reopening shows the
    // demo's tree.
    QCOMPARE(fileBytes(m_path), fileBytes(demoCatalogue()));
    m_editor = MetatypeEditor::openEditor(m_path);
    QCOMPARE(names(*tree("customTypeTree")->model()), QStringLiteral("colour:enum(teal:,amber:)"));
}

void TestMetatypeEditor::menuBarCommands() {
    QVERIFY(openDemo());
    auto *menuBar = m_editor->findChild<QMenuBar *>();
    QVERIFY(menuBar);
    QStringList menus;
    QMap<QString, QAction *> actions;
    // Action captions from every menu go into one map by text; a caption repeated in a later menu
    // replaces the earlier entry.
    for (QAction *menu : menuBar->actions()) {
        menus << menu->text();
        for (QAction *action : menu->menu()->actions())
            actions.insert(action->text(), action);
    }
    QCOMPARE(menus, (QStringList{QStringLiteral("File"), QStringLiteral("Actions")}));
    QCOMPARE(actions.value(QStringLiteral("Insert row"))->shortcut(),
             QKeySequence(Qt::CTRL | Qt::Key_I));

    QTreeView *view = tree("customTypeTree");
    view->setCurrentIndex(view->model()->index(0, 0));
    // With colour current, Insert row adds an empty child at the end of colour, as create node
    // does.
    actions.value(QStringLiteral("Insert row"))->trigger();
    QCOMPARE(names(*view->model()), QStringLiteral("colour:enum(teal:,amber:,:)"));

    // Quit closes the window, and after the deferred delete the pointer is null.
    actions.value(QStringLiteral("Quit"))->trigger();
    destroyClosedWindows();
    QVERIFY(!m_editor);
}

void TestMetatypeEditor::saveButtonsShowUnsavedEdits() {
    QVERIFY(openDemo());
    const QList<QPushButton *> saves{
        m_editor->findChild<QPushButton *>(QStringLiteral("customTypeSave")),
        m_editor->findChild<QPushButton *>(QStringLiteral("metaTypeSave"))};
    const auto styles = [&saves] {
        return QStringList{saves.at(0)->styleSheet(), saves.at(1)->styleSheet()};
    };
    // An empty style sheet on both buttons means no unsaved edits; an edit in either tree turns
    // both bold.
    QCOMPARE(styles(), (QStringList{QString(), QString()}));
    QTreeView *metaTypes = tree("metaTypeTree");
    QVERIFY(metaTypes->model()->setData(metaTypes->model()->index(0, 2), QStringLiteral("x")));
    const QString bold = QStringLiteral("font: bold;");
    QCOMPARE(styles(), (QStringList{bold, bold}));
    // Saving from the metatype pane sets both buttons back to normal, and the caption stays
    // "Save".
    QTest::mouseClick(saves.at(1), Qt::LeftButton);
    const QString normal = QStringLiteral("font: normal;");
    QCOMPARE(styles(), (QStringList{normal, normal}));
    QCOMPARE(saves.at(0)->text(), QStringLiteral("Save"));
    choose(tree("customTypeTree"), QStringLiteral("create node"));
    QCOMPARE(styles(), (QStringList{bold, bold}));
    clickSave();
    // The new node has no name yet; a failed save keeps the mark: the edits are still not in the
    // file.
    QCOMPARE(status(), QStringLiteral("Save error: node \"\": a node needs a name"));
    QCOMPARE(styles(), (QStringList{bold, bold}));
}

// Column 3 of the first metatype row holds the array flag as the text "true" or "false".
void TestMetatypeEditor::arrayFlipsOnOneClick() {
    QVERIFY(openDemo());
    QTreeView *metaTypes = tree("metaTypeTree");
    // The second tab is made current and the window exposed, so the tree has real geometry and
    // visualRect gives the point to click.
    m_editor->findChild<QTabWidget *>()->setCurrentIndex(1);
    QVERIFY(QTest::qWaitForWindowExposed(m_editor));
    const QModelIndex array = metaTypes->model()->index(0, 3);
    const bool before = array.data().toString() == QLatin1String("true");
    metaTypes->scrollTo(array);
    const QPoint box = metaTypes->visualRect(array).center();
    QTest::mouseClick(metaTypes->viewport(), Qt::LeftButton, {}, box);
    // One click flips the flag and Space flips it back; a double click must leave no editor widget
    // on the cell.
    QCOMPARE(array.data().toString() == QLatin1String("true"), !before);
    QTest::keyClick(metaTypes, Qt::Key_Space);
    QCOMPARE(array.data().toString() == QLatin1String("true"), before);
    QTest::mouseDClick(metaTypes->viewport(), Qt::LeftButton, {}, box);
    QVERIFY(!metaTypes->indexWidget(array));
}

void TestMetatypeEditor::savedStatusGoesWithTheNextEdit() {
    QVERIFY(openDemo());
    clickSave();
    QCOMPARE(status(), QStringLiteral("Changes saved"));
    QTreeView *metaTypes = tree("metaTypeTree");
    // A successful save's message is cleared by the next edit in either tree.
    QVERIFY(metaTypes->model()->setData(metaTypes->model()->index(0, 2), QStringLiteral("x")));
    QCOMPARE(status(), QString());
    // An error stays: it is not dealt with by an edit.
    choose(tree("customTypeTree"), QStringLiteral("create node"));
    // The unnamed new node makes the save fail, and a later edit leaves that error message in
    // place.
    clickSave();
    const QString error = status();
    QVERIFY(error.startsWith(QLatin1String("Save error")));
    QVERIFY(metaTypes->model()->setData(metaTypes->model()->index(0, 2), QStringLiteral("y")));
    QCOMPARE(status(), error);
}

void TestMetatypeEditor::newNodeIsWrittenAsReadOnesAre() {
    QVERIFY(openDemo());
    QTreeView *custom = tree("customTypeTree");
    choose(custom, QStringLiteral("create root node"));
    // The created root node is the last top-level row, so rowCount minus one finds it.
    const QModelIndex created = custom->model()->index(custom->model()->rowCount() - 1, 0);
    QVERIFY(custom->model()->setData(created, QStringLiteral("pallet_kind")));
    clickSave();
    QCOMPARE(status(), QStringLiteral("Changes saved"));
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The check looks only at the 120 bytes from the new name on, where its record is written, and
    // expects is_array stored as the text "false".
    const int at = text.indexOf("\"pallet_kind\"");
    QVERIFY(at >= 0);
    QVERIFY2(text.mid(at, 120).contains("\"is_array\": \"false\""), text.mid(at, 120).constData());
}

void TestMetatypeEditor::namesAreShownWholeAndReadable() {
    QVERIFY(openDemo());
    QVERIFY(QTest::qWaitForWindowExposed(m_editor));
    QTreeView *custom = tree("customTypeTree");
    custom->expandAll();
    choose(custom, QStringLiteral("create root node"));
    const QModelIndex created = custom->model()->index(custom->model()->rowCount() - 1, 0);
    const QString name = QStringLiteral("pallet_kind_of_goods_on_the_shelf");
    QVERIFY(custom->model()->setData(created, name));
    // Column 0 must be at least as wide as the new row's left edge, which includes its
    // indentation, plus the width of its whole name in the tree's font.
    QVERIFY(custom->header()->sectionSize(0) >=
            custom->visualRect(created).left() + custom->fontMetrics().horizontalAdvance(name));
    // The dictionary's entries lie on olive; their text takes a colour that reads there.
    const QModelIndex teal =
        cell(*custom->model(), {QStringLiteral("colour"), QStringLiteral("teal")});
    // Teal's background must be darkYellow, and its text colour whatever readableTextColor gives
    // for that background.
    QCOMPARE(teal.data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::darkYellow));
    QCOMPARE(teal.data(Qt::ForegroundRole).value<QColor>(),
             MetaItemTreeModel::readableTextColor(QColor(Qt::darkYellow)));
}

// QTEST_MAIN builds the application object and runs every private slot, each between init and
// cleanup; the moc include is needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestMetatypeEditor)
#include "test_metatype_editor.moc"
