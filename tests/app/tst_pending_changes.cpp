// "Pending changes": the files the next save writes, their diffs against the bytes on disk, the
// restore of a file as one step, and the diff worker that keeps the window responsive.
#include "../tree/tree_test_support.h"

#include "app/review/diff_line_model.h"
#include "app/review/diff_worker.h"
#include "app/review/file_diff.h"
#include "app/review/pending_changes_window.h"
#include "app/review/pending_file_model.h"

#include "tree/history/file_restore.h"
#include "tree/history/table_edit_recorder.h"
#include "tree/saving/set_aside_file.h"
#include "tree/zef_tree_model.h"
#include "tree/zef_tree_widget.h"

#include "framework/regular_file.h"

#include "model/collink_table_model.h"
#include "model/tree_object.h"

#include "resources/zef_resources.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QFutureWatcher>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <memory>

using namespace TreeTestSupport;

namespace {

// A diff as text: "@@ ... @@" for a hunk header, otherwise the kind, both line numbers (0 for
// none) and the line.
QStringList describeDiff(const FileDiff &diff) {
    QStringList lines;
    for (const FileDiff::Line &line : diff.lines()) {
        switch (line.kind) {
        case FileDiff::Line::HunkHeader:
            lines << line.text;
            break;
        case FileDiff::Line::NoNewlineAtEnd:
            lines << QStringLiteral("no newline");
            break;
        default: {
            const char kind = line.kind == FileDiff::Line::Removed ? '-'
                              : line.kind == FileDiff::Line::Added ? '+'
                                                                   : ' ';
            lines << QStringLiteral("%1 %2 %3 %4")
                         .arg(QLatin1Char(kind))
                         .arg(line.oldLine)
                         .arg(line.newLine)
                         .arg(line.text);
        }
        }
    }
    return lines;
}

// Turns UTF-8 literals into a QStringList, so that an expected diff can be written as a brace list
// of rows.
QStringList texts(std::initializer_list<const char *> lines) {
    QStringList list;
    for (const char *line : lines)
        list << QString::fromUtf8(line);
    return list;
}

QByteArray numberedLines(int count) {
    QByteArray text;
    for (int i = 1; i <= count; ++i)
        text += "line " + QByteArray::number(i) + '\n';
    return text;
}

// The lines of bytes, for the diffs of whole files added or removed.
QStringList wholeFile(const QByteArray &bytes, char kind) {
    QStringList lines;
    // Splitting "a\nb\n" on '\n' gives "a", "b" and a trailing empty part. That empty part is not
    // a line, so it is left out of the count when the bytes end with a line feed. "a\nb" gives two
    // parts and a count of 2 as well.
    const QList<QByteArray> parts = bytes.split('\n');
    const int count = bytes.endsWith('\n') ? parts.size() - 1 : parts.size();
    // The side that is absent gets the range 0,0. Two added lines give "@@ -0,0 +1,2 @@", and each
    // row is numbered on its own side with 0 on the other.
    lines << (kind == '+' ? QStringLiteral("@@ -0,0 +1,%1 @@").arg(count)
                          : QStringLiteral("@@ -1,%1 +0,0 @@").arg(count));
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("%1 %2 %3 %4")
                     .arg(QLatin1Char(kind))
                     .arg(kind == '-' ? i + 1 : 0)
                     .arg(kind == '+' ? i + 1 : 0)
                     .arg(QString::fromUtf8(parts.at(i)));
    return lines;
}

// True while a diff worker made is running, wanted or not.
bool diffRunning(const DiffWorker &worker) {
    // Treats each QFutureWatcherBase child of the worker as one diff run. Any run whose future has
    // not finished counts, whether or not its answer is still wanted.
    const auto runs = worker.findChildren<QFutureWatcherBase *>();
    return std::any_of(runs.cbegin(), runs.cend(),
                       [](const QFutureWatcherBase *run) { return run->isRunning(); });
}

// True once every diff worker made has ended and its answer was given or dropped.
bool allAnswered(const DiffWorker &worker) {
    // No watcher children left means every run has ended and its watcher is gone. The worker is
    // expected to delete each watcher after answering or dropping.
    return worker.findChildren<QFutureWatcherBase *>().isEmpty();
}

} // namespace

// Each slot runs on a fresh workspace that init() loads and saves, and cleanup() tears it down
// again. The window and its model testers exist only after openWindow().
class TestPendingChanges : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void diffOfTwoTexts_data();
    void diffOfTwoTexts();
    void tabsShownAsColumns();
    void workerDeliversTheLatestRequestOnly();
    void newRequestDoesNotWaitForARunningOne();
    void listNamesWhatTheSaveDoes();
    void diffsOfRenamedNewAndDeletedFiles();
    void changedFileHunksWithBothLineNumbers();
    void restoreIsOneStepThatUndoBringsBack();
    void restoreTakesTheFileAsAnotherProgramLeftIt();
    void restoreRefusesAFileItCannotRead_data();
    void restoreRefusesAFileItCannotRead();
    void restoreNamesWhatItDoesBeyondTheFile_data();
    void restoreNamesWhatItDoesBeyondTheFile();
    void listFollowsEditsOncePerBurst();
    void editElsewhereLeavesTheDiffAlone();
    void closedWindowDoesNoWork();
    void unreadableFileOnDiskIsShownAsSuch();

private:
    // Paths name a file and, after a slash, a type inside it, as in "module_orders.zef/order".
    QModelIndex at(const QString &path) const { return indexAt(*m_model, path); }
    // Renames a field of the type at path, as the fields table does.
    void renameField(const QString &path, int row, const QString &name);
    void openWindow();
    // The diff of the file named name as the window shows it.
    FileDiff shownDiff(const QString &name);
    // The bytes a save would write for the file now. The tests compare them with the bytes on
    // disk.
    QByteArray pending(const QString &name);
    // Clicks "Restore file" for the file on show.
    void clickRestore();

    // Every other member refers to this model, so cleanup() resets it last.
    std::unique_ptr<ZefTreeModel> m_model;
    // Built after the load so that renameField() can watch the nodes it edits.
    std::unique_ptr<TableEditRecorder> m_recorder;
    // Parent of m_treeWidget. Resetting it deletes the tree widget, which is why that pointer is
    // raw.
    std::unique_ptr<QWidget> m_host;
    ZefTreeWidget *m_treeWidget = nullptr;
    std::unique_ptr<PendingChangesWindow> m_window;
    // These check the window's file and diff models on every change they signal, and report any
    // breach as a QtTest failure.
    std::unique_ptr<QAbstractItemModelTester> m_fileTester;
    std::unique_ptr<QAbstractItemModelTester> m_lineTester;
};

void TestPendingChanges::initTestCase() {
    // Runs once before all slots: the resources are registered and a temporary installation is
    // used in place of a real one.
    initZefResources();
    useTemporaryInstallation();
}

void TestPendingChanges::init() {
    resetWorkspace();
    m_model = std::make_unique<ZefTreeModel>();
    m_model->load();
    // The fixtures are written by hand: saved once, the files hold what a save writes.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStringList warnings;
        // Each file is marked changed and saved, so the bytes on disk match what a save writes.
        // Any diff a test sees then comes from its own edits only.
        m_model->markChanged(m_model->index(row, 0));
        QVERIFY(m_model->saveFile(m_model->index(row, 0), warnings));
    }
    // Clears the history kept for the parent of the first top-level node. The undo stack's index
    // then starts from the tests' own edits, not from the fixture saves.
    m_model->history().clear(*m_model->node(m_model->index(0, 0))->parent());
    m_recorder = std::make_unique<TableEditRecorder>(*m_model);
    m_host = std::make_unique<QWidget>();
    m_treeWidget = new ZefTreeWidget(m_host.get());
    m_treeWidget->setModel(m_model.get());
}

void TestPendingChanges::cleanup() {
    // Teardown runs in reverse of dependency. The testers observe the window's models, the window
    // holds the tree widget, and everything holds the model, so each is reset before what it
    // depends on.
    m_lineTester.reset();
    m_fileTester.reset();
    m_window.reset();
    m_host.reset();
    m_recorder.reset();
    m_model.reset();
    // Removes what the test left in the workspace once nothing refers to it.
    clearRoot();
}

void TestPendingChanges::renameField(const QString &path, int row, const QString &name) {
    const auto node = m_model->node(at(path));
    // The recorder watches the node before the table edit, so the setData below passes through it
    // rather than changing the table unseen.
    m_recorder->watch(node);
    const auto fields = node->fieldsModel();
    QVERIFY(fields->setData(fields->index(row, collinkTableModel::NameColumn), name));
}

void TestPendingChanges::openWindow() {
    // The window works on the model and the tree widget given here. The testers are attached at
    // once, so every later change to the file and diff models is checked.
    m_window = std::make_unique<PendingChangesWindow>(*m_model, *m_treeWidget);
    m_fileTester = std::make_unique<QAbstractItemModelTester>(
        m_window->fileModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_lineTester = std::make_unique<QAbstractItemModelTester>(
        m_window->diffModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
}

FileDiff TestPendingChanges::shownDiff(const QString &name) {
    // The spy exists before selectFile(), so a signalDiffShown emitted during the selection is not
    // missed.
    QSignalSpy shown(m_window.get(), &PendingChangesWindow::signalDiffShown);
    m_window->selectFile(name);
    // Waits only when the window started an asynchronous comparison. Otherwise the diff model
    // already holds the diff.
    if (m_window->isComparing())
        [&] { QVERIFY(shown.wait()); }();
    return m_window->diffModel()->diff();
}

QByteArray TestPendingChanges::pending(const QString &name) {
    QByteArray content;
    QStringList warnings;
    // Same void-lambda wrapping as in shownDiff(), because this function returns a value.
    [&] { QVERIFY(m_model->pendingContent(at(name), content, warnings)); }();
    return content;
}

void TestPendingChanges::clickRestore() {
    QPushButton *restore = nullptr;
    // Finds the button by its caption; if several match, the last one found is used. It must exist
    // and be enabled before the click.
    for (auto *button : m_window->findChildren<QPushButton *>()) {
        if (button->text() == QLatin1String("Restore file"))
            restore = button;
    }
    QVERIFY(restore && restore->isEnabled());
    QTest::mouseClick(restore, Qt::LeftButton);
}

void TestPendingChanges::diffOfTwoTexts_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QStringList>("expected");

    QByteArray edited = numberedLines(20);
    edited.replace("line 2\n", "");
    edited.replace("line 10\n", "line ten\n");
    edited.replace("line 16\n", "line 15a\nline 16\n");
    // Hunks end where their context ends: the lines between two changes show once.
    QTest::newRow("changes apart make hunks of their own, three lines of context")
        << numberedLines(20) << edited
        << texts({"@@ -1,5 +1,4 @@", "  1 1 line 1",    "- 2 0 line 2",    "  3 2 line 3",
                  "  4 3 line 4",    "  5 4 line 5",    "@@ -7,7 +6,7 @@", "  7 6 line 7",
                  "  8 7 line 8",    "  9 8 line 9",    "- 10 0 line 10",  "+ 0 9 line ten",
                  "  11 10 line 11", "  12 11 line 12", "  13 12 line 13", "@@ -14,5 +13,6 @@",
                  "  14 13 line 14", "  15 14 line 15", "+ 0 15 line 15a", "  16 16 line 16",
                  "  17 17 line 17", "  18 18 line 18"});
    // Equal bytes give no hunk at all, not even a header.
    QTest::newRow("same bytes") << numberedLines(5) << numberedLines(5) << QStringList();
    QTest::newRow("new file") << QByteArray() << numberedLines(2)
                              << texts({"@@ -0,0 +1,2 @@", "+ 0 1 line 1", "+ 0 2 line 2"});
    QTest::newRow("deleted file") << numberedLines(2) << QByteArray()
                                  << texts({"@@ -1,2 +0,0 @@", "- 1 0 line 1", "- 2 0 line 2"});
    // Only the final line feed differs, so the last line is shown as removed and added again,
    // followed by a "no newline" row.
    QTest::newRow("line feed lost at the end")
        << QByteArray("a\nb\n") << QByteArray("a\nb")
        << texts({"@@ -1,2 +1,2 @@", "  1 1 a", "- 2 0 b", "+ 0 2 b", "no newline"});
}

void TestPendingChanges::diffOfTwoTexts() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QStringList, expected);
    // Compares without a worker or window: the diff is computed directly from the two byte arrays.
    QCOMPARE(describeDiff(FileDiff::compare(before, after)), expected);
}

void TestPendingChanges::tabsShownAsColumns() {
    DiffLineModel lines;
    QAbstractItemModelTester tester(&lines, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Row 0 is the hunk header and row 1 the removed line.
    lines.setDiff(FileDiff::compare(QByteArray("\tab\tc\n"), QByteArray()));
    // Tabs are expanded to stops every four columns. The leading tab becomes four spaces, "ab"
    // fills columns 4–5, and the second tab pads to column 8 before "c". After the "- " prefix
    // this gives "-     ab  c".
    QCOMPARE(lines.index(1, DiffLineModel::TextColumn).data().toString(),
             QStringLiteral("-     ab  c"));
    QCOMPARE(lines.index(1, DiffLineModel::OldLineColumn).data().toInt(), 1);
    // A line absent from one side has no number in that column, rather than 0.
    QVERIFY(!lines.index(1, DiffLineModel::NewLineColumn).data().isValid());
    // Nine columns is the expanded width of "\tab\tc", not its five characters.
    QCOMPARE(lines.diff().longestLine(), 9);
}

void TestPendingChanges::workerDeliversTheLatestRequestOnly() {
    DiffWorker worker;
    QSignalSpy ready(&worker, &DiffWorker::signalReady);
    // Each request starts at once; the older answers are dropped however soon they come.
    const QByteArray large = numberedLines(2000);
    worker.request(QStringLiteral("first"), QString(), large);
    worker.request(QStringLiteral("second"), QString(), large);
    worker.request(QStringLiteral("third"), QString(), numberedLines(3));
    QVERIFY(ready.wait());
    // Waits for the dropped runs to end too. Otherwise a late answer from them would not show up
    // in the count below.
    QTRY_VERIFY(allAnswered(worker));
    QCOMPARE(ready.count(), 1);
    // The signal's first argument carries the Result.
    const auto result = ready.at(0).at(0).value<DiffWorker::Result>();
    QCOMPARE(result.key, QStringLiteral("third"));
    QCOMPARE(result.diff.addedCount(), 3);

    // A request dropped by cancel() is never answered.
    worker.request(QStringLiteral("dropped"), QString(), large);
    // No newer request replaces this one, so cancel() alone must keep it from being answered.
    worker.cancel();
    QTRY_VERIFY(allAnswered(worker));
    QCOMPARE(ready.count(), 1);
}

void TestPendingChanges::newRequestDoesNotWaitForARunningOne() {
    // Every line changed in a large file: a diff that runs for a while.
    QByteArray before;
    QByteArray after;
    // Every line differs between the two sides, so the comparison has no common lines to skip.
    for (int line = 0; line < 20000; ++line) {
        before += "before " + QByteArray::number(line) + '\n';
        after += "after " + QByteArray::number(line) + '\n';
    }
    const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("zef_diff_before.txt"));
    // A path names the file that holds the old bytes. The earlier test passes an empty path and
    // gets every line as added, so an empty path stands for no file on disk.
    writeFile(path, before);
    DiffWorker worker;
    QSignalSpy ready(&worker, &DiffWorker::signalReady);
    worker.request(QStringLiteral("long"), path, after);
    worker.request(QStringLiteral("short"), QString(), numberedLines(3));
    QVERIFY(ready.wait());
    QCOMPARE(ready.at(0).at(0).value<DiffWorker::Result>().key, QStringLiteral("short"));
    // Answered while the unwanted diff still runs, not after it.
    QVERIFY(diffRunning(worker));
    // The long run is let finish before its input file is removed.
    QTRY_VERIFY_WITH_TIMEOUT(allAnswered(worker), 120000);
    QCOMPARE(ready.count(), 1);
    QFile::remove(path);
}

void TestPendingChanges::listNamesWhatTheSaveDoes() {
    // The new name is given without the extension, and the list shows it as "module_staff.zef".
    QVERIFY(m_model->setData(at(QStringLiteral("module_people.zef")),
                             QStringLiteral("module_staff"), Qt::EditRole));
    QVERIFY(m_model->insertRows(0, 1, QModelIndex(), false));
    // The inserted file is taken to be the last top-level row, and its generated name is read from
    // there.
    const QString created = m_model->node(m_model->index(m_model->rowCount() - 1, 0))->name();
    m_model->deleteNode(at(QStringLiteral("chain_file_main.zeflcs")));
    renameField(QStringLiteral("module_orders.zef/order"), 0, QStringLiteral("number"));
    openWindow();
    const PendingFileModel &files = *m_window->fileModel();
    QMap<QString, QString> states;
    // Keys are file names, so each file can appear once in the map.
    for (int row = 0; row < files.rowCount(); ++row)
        states.insert(files.index(row, PendingFileModel::FileColumn).data().toString(),
                      files.index(row, PendingFileModel::StateColumn).data().toString());
    const QMap<QString, QString> expected{
        {QStringLiteral("module_staff.zef"), QStringLiteral("renamed from module_people.zef")},
        {created, QStringLiteral("new")},
        {QStringLiteral("chain_file_main.zeflcs"), QStringLiteral("deleted")},
        {QStringLiteral("module_orders.zef"), QStringLiteral("changed")}};
    QCOMPARE(states, expected);
}

void TestPendingChanges::diffsOfRenamedNewAndDeletedFiles() {
    // Read before any edit, while both files still exist under their old names.
    const QByteArray chainOnDisk =
        readFile(definitionPath(QStringLiteral("chain_file_main.zeflcs")));
    const QByteArray peopleOnDisk = readFile(definitionPath(QStringLiteral("module_people.zef")));
    // A deleted file with no lines would give an empty expected diff and prove nothing.
    QVERIFY(!chainOnDisk.isEmpty());
    QVERIFY(m_model->setData(at(QStringLiteral("module_people.zef")),
                             QStringLiteral("module_staff"), Qt::EditRole));
    renameField(QStringLiteral("module_staff.zef/person"), 0, QStringLiteral("employer"));
    QVERIFY(m_model->insertRows(0, 1, QModelIndex(), false));
    const QString created = m_model->node(m_model->index(m_model->rowCount() - 1, 0))->name();
    m_model->deleteNode(at(QStringLiteral("chain_file_main.zeflcs")));
    openWindow();

    // Renamed: the bytes on disk are those under the old name, moved with the rename.
    const FileDiff renamed = shownDiff(QStringLiteral("module_staff.zef"));
    QVERIFY(!renamed.isEmpty());
    QCOMPARE(
        describeDiff(renamed),
        describeDiff(FileDiff::compare(peopleOnDisk, pending(QStringLiteral("module_staff.zef")))));

    const FileDiff added = shownDiff(created);
    QCOMPARE(describeDiff(added), wholeFile(pending(created), '+'));

    const FileDiff deleted = shownDiff(QStringLiteral("chain_file_main.zeflcs"));
    QCOMPARE(describeDiff(deleted), wholeFile(chainOnDisk, '-'));
}

void TestPendingChanges::changedFileHunksWithBothLineNumbers() {
    const QString file = QStringLiteral("module_orders.zef");
    const QByteArray onDisk = readFile(definitionPath(file));
    renameField(QStringLiteral("module_orders.zef/order"), 0, QStringLiteral("number"));
    openWindow();
    // The window's diff must equal a direct compare of the disk bytes and the pending bytes.
    const FileDiff diff = shownDiff(file);
    const QByteArray after = pending(file);
    QCOMPARE(describeDiff(diff), describeDiff(FileDiff::compare(onDisk, after)));
    QCOMPARE(diff.removedCount(), 1);
    QCOMPARE(diff.addedCount(), 1);
    // Each numbered line is the line of its side, and the context around the change is there.
    const QList<QByteArray> before = onDisk.split('\n');
    const QList<QByteArray> saved = after.split('\n');
    int context = 0;
    for (const FileDiff::Line &line : diff.lines()) {
        if (line.oldLine > 0)
            QCOMPARE(line.text, QString::fromUtf8(before.at(line.oldLine - 1)));
        if (line.newLine > 0)
            QCOMPARE(line.text, QString::fromUtf8(saved.at(line.newLine - 1)));
        if (line.kind == FileDiff::Line::Removed)
            QVERIFY(line.text.contains(QLatin1String("\"id\"")));
        if (line.kind == FileDiff::Line::Added)
            QVERIFY(line.text.contains(QLatin1String("\"number\"")));
        context += line.kind == FileDiff::Line::Context ? 1 : 0;
    }
    // One changed line with full context before and after gives exactly twice contextLines context
    // rows. The change must therefore lie at least that far from both ends of the file.
    QCOMPARE(context, 2 * FileDiff::contextLines);
}

void TestPendingChanges::restoreIsOneStepThatUndoBringsBack() {
    const QString file = QStringLiteral("module_orders.zef");
    const QByteArray onDisk = readFile(definitionPath(file));
    renameField(QStringLiteral("module_orders.zef/order"), 0, QStringLiteral("number"));
    // Four kinds of edit in one file: a field renamed, a type renamed, a row inserted and a type
    // deleted. The restore must take all of them back at once.
    QVERIFY(m_model->setData(at(QStringLiteral("module_orders.zef/order_line")),
                             QStringLiteral("line_item"), Qt::EditRole));
    QVERIFY(m_model->insertRows(0, 1, at(file)));
    m_model->deleteNode(at(QStringLiteral("module_orders.zef/order")));
    const QByteArray edited = pending(file);
    QVERIFY(edited != onDisk);
    openWindow();
    QUndoStack &stack = *m_model->history().stack();
    // The stack index before the restore; one restore must add exactly one step.
    const int steps = stack.index();

    // Selects the file, since the restore button acts on the file on show.
    shownDiff(file);
    clickRestore();
    QCOMPARE(describeDiff(FileDiff::compare(onDisk, pending(file))), QStringList());
    QCOMPARE(pending(file), onDisk);
    // Right after the restore the file has left the list without waiting. After undo or redo, the
    // list is checked with QTRY because it refreshes later.
    QCOMPARE(m_window->fileModel()->rowOf(file), -1);
    QVERIFY(!m_model->node(at(file))->isChanged());
    QCOMPARE(stack.index(), steps + 1);

    stack.undo();
    QCOMPARE(pending(file), edited);
    QVERIFY(m_model->node(at(file))->isChanged());
    QTRY_VERIFY(m_window->fileModel()->rowOf(file) >= 0);
    stack.redo();
    QCOMPARE(pending(file), onDisk);
    QTRY_COMPARE(m_window->fileModel()->rowOf(file), -1);
}

void TestPendingChanges::restoreTakesTheFileAsAnotherProgramLeftIt() {
    const QString file = QStringLiteral("module_orders.zef");
    renameField(QStringLiteral("module_orders.zef/order"), 0, QStringLiteral("number"));
    QByteArray outside = readFile(definitionPath(file));
    outside.replace("\"an order\"", "\"an order, as a pull left it\"");
    writeFile(definitionPath(file), outside);
    // Another program rewrote the file, and the model notices the changed bytes.
    QVERIFY(m_model->changedOnDisk(at(file)));
    const QByteArray edited = pending(file);
    // The steps take back what the editor did, not what another program did: no restore of its
    // own, but a reload, asked for first.
    QString problem;
    // FileRestore refuses the file and names it in the problem text, and the pending bytes stay as
    // the edits left them.
    QVERIFY(!FileRestore(*m_model).run(at(file), problem));
    QVERIFY(problem.contains(file));
    QCOMPARE(pending(file), edited);

    openWindow();
    shownDiff(file);
    {
        // Answers exactly one message box with Cancel and records its text. The braces end its
        // life before the next click.
        ModalAnswerer cancel(QMessageBox::Cancel);
        clickRestore();
        QCOMPARE(cancel.texts().size(), 1);
    }
    QCOMPARE(pending(file), edited);
    // Yes asks for the reload. The file then takes the other program's bytes and is neither
    // changed nor flagged as changed on disk.
    ModalAnswerer reload(QMessageBox::Yes);
    clickRestore();
    QCOMPARE(reload.texts().size(), 1);
    QCOMPARE(pending(file), outside);
    QVERIFY(!m_model->node(at(file))->isChanged());
    QVERIFY(!m_model->changedOnDisk(at(file)));
}

void TestPendingChanges::restoreRefusesAFileItCannotRead_data() {
    QTest::addColumn<bool>("directory");
    QTest::newRow("a directory") << true;
    QTest::newRow("past the read limit") << false;
}

void TestPendingChanges::restoreRefusesAFileItCannotRead() {
    QFETCH(bool, directory);
    const QString file = QStringLiteral("module_orders.zef");
    // Unreadable with the stamp the editor took, as a change of permissions leaves a file: set
    // aside by a deletion, spoiled there and brought back by the undo.
    m_model->deleteNode(at(file));
    // The deletion set the file aside, and the last entry is that copy. It is replaced with a
    // directory or an oversized file, and undo then brings that back to the definition path.
    const QString aside = m_model->history().filesSetAside().constLast()->asidePath();
    QVERIFY(QFile::remove(aside));
    if (directory) {
        QVERIFY(QDir().mkdir(aside));
    } else {
        QFile large(aside);
        QVERIFY(large.open(QIODevice::WriteOnly));
        // One byte past the read limit for definitions.
        QVERIFY(large.resize(velmoric::read_limit::definition + 1));
    }
    QUndoStack &stack = *m_model->history().stack();
    stack.undo();
    QVERIFY(at(file).isValid());
    // The stamp taken at deletion still matches, so the model does not see the spoiled file as
    // changed on disk.
    QVERIFY(!m_model->changedOnDisk(at(file)));
    renameField(QStringLiteral("module_orders.zef/order"), 0, QStringLiteral("number"));
    const QByteArray edited = pending(file);
    const int steps = stack.index();

    QString problem;
    QVERIFY(!FileRestore(*m_model).run(at(file), problem));
    QVERIFY2(problem.contains(file), qPrintable(problem));
    QCOMPARE(pending(file), edited);
    // A refusal pushes no step, and the file on disk stays the directory or oversized file it was.
    QCOMPARE(stack.index(), steps);
    const QFileInfo onDisk(definitionPath(file));
    QCOMPARE(onDisk.isDir(), directory);
    if (!directory)
        QCOMPARE(onDisk.size(), velmoric::read_limit::definition + 1);
}

void TestPendingChanges::restoreNamesWhatItDoesBeyondTheFile_data() {
    QTest::addColumn<bool>("moved");
    QTest::newRow("a file tied by a moved type") << true;
    QTest::newRow("a file not on disk") << false;
}

void TestPendingChanges::restoreNamesWhatItDoesBeyondTheFile() {
    QFETCH(bool, moved);
    const QString people = QStringLiteral("module_people.zef");
    const QByteArray peopleOnDisk = readFile(definitionPath(people));
    QString file = QStringLiteral("module_orders.zef");
    // The file the question must name besides the one picked.
    QString named = people;
    if (moved) {
        // An edit of its own in the file the type goes to: the restore takes it back too.
        renameField(QStringLiteral("module_people.zef/person"), 0, QStringLiteral("employer"));
        std::unique_ptr<QMimeData> data(
            m_model->mimeData({at(QStringLiteral("module_orders.zef/order"))}));
        // After the drop, saving the orders file also saves the people file, so the two form a
        // group of two.
        QVERIFY(m_model->dropMimeData(data.get(), Qt::CopyAction, -1, -1, at(people)));
        QCOMPARE(m_model->saveGroup(at(file)).size(), 2);
    } else {
        QVERIFY(m_model->insertRows(0, 1, QModelIndex(), false));
        // A new file has nothing on disk, so restoring it must remove it from the tree.
        file = m_model->node(m_model->index(m_model->rowCount() - 1, 0))->name();
        named = file;
    }
    // A snapshot of the whole tree, to show that Cancel leaves everything as it was.
    const QString tree = describe(*m_model);
    openWindow();
    shownDiff(file);
    {
        ModalAnswerer cancel(QMessageBox::Cancel);
        clickRestore();
        QCOMPARE(cancel.texts().size(), 1);
        QVERIFY2(cancel.texts().constFirst().contains(named),
                 qPrintable(cancel.texts().join(QLatin1Char(' '))));
    }
    QCOMPARE(describe(*m_model), tree);

    ModalAnswerer restore(QMessageBox::Yes);
    clickRestore();
    QCOMPARE(restore.texts().size(), 1);
    if (moved)
        QCOMPARE(pending(people), peopleOnDisk);
    else
        QVERIFY(!at(file).isValid());
}

void TestPendingChanges::listFollowsEditsOncePerBurst() {
    openWindow();
    QCOMPARE(m_window->fileModel()->rowCount(), 0);
    QSignalSpy refreshed(m_window->fileModel(), &PendingFileModel::signalRefreshed);
    // Four edits in two files in quick succession. The list must refresh once, after they settle.
    renameField(QStringLiteral("module_orders.zef/order"), 0, QStringLiteral("a"));
    renameField(QStringLiteral("module_orders.zef/order"), 0, QStringLiteral("ab"));
    renameField(QStringLiteral("module_people.zef/person"), 0, QStringLiteral("c"));
    QVERIFY(m_model->insertRows(0, 1, at(QStringLiteral("module_people.zef"))));
    QTRY_COMPARE(refreshed.count(), 1);
    // Waits twice the settle delay to be sure no second refresh follows the burst.
    QTest::qWait(2 * PendingFileModel::settleMilliseconds);
    QCOMPARE(refreshed.count(), 1);
    // Two files: orders from the field renames, and people from the rename plus the inserted row.
    QCOMPARE(m_window->fileModel()->rowCount(), 2);
    // The selected file's diff follows the edit too.
    const FileDiff before = shownDiff(QStringLiteral("module_orders.zef"));
    QSignalSpy shown(m_window.get(), &PendingChangesWindow::signalDiffShown);
    // An edit to the file on show must start a new comparison and show its result.
    renameField(QStringLiteral("module_orders.zef/order"), 0, QStringLiteral("abc"));
    QVERIFY(shown.wait());
    QVERIFY(describeDiff(m_window->diffModel()->diff()) != describeDiff(before));
    QVERIFY(describeDiff(m_window->diffModel()->diff())
                .join(QLatin1Char('\n'))
                .contains(QLatin1String("\"abc\"")));
}

void TestPendingChanges::editElsewhereLeavesTheDiffAlone() {
    renameField(QStringLiteral("module_orders.zef/order"), 0, QStringLiteral("number"));
    renameField(QStringLiteral("module_people.zef/person"), 0, QStringLiteral("a"));
    openWindow();
    shownDiff(QStringLiteral("module_orders.zef"));
    QSignalSpy refreshed(m_window->fileModel(), &PendingFileModel::signalRefreshed);
    QSignalSpy shown(m_window.get(), &PendingChangesWindow::signalDiffShown);
    // The list refreshes for the people file, but the orders diff on show is not computed again.
    renameField(QStringLiteral("module_people.zef/person"), 0, QStringLiteral("ab"));
    QTRY_COMPARE(refreshed.count(), 1);
    // Neither asked for nor shown again: the bytes of the file on show are what they were.
    QVERIFY(!m_window->isComparing());
    QCOMPARE(shown.count(), 0);
}

void TestPendingChanges::closedWindowDoesNoWork() {
    openWindow();
    // Shown first, so that closing it below actually hides it.
    m_window->show();
    renameField(QStringLiteral("module_orders.zef/order"), 0, QStringLiteral("number"));
    QTRY_COMPARE(m_window->fileModel()->rowCount(), 1);
    QTRY_VERIFY(!m_window->isComparing());
    m_window->close();
    QVERIFY(m_window->isHidden());
    QSignalSpy refreshed(m_window->fileModel(), &PendingFileModel::signalRefreshed);
    QSignalSpy shown(m_window.get(), &PendingChangesWindow::signalDiffShown);
    renameField(QStringLiteral("module_orders.zef/order"), 0, QStringLiteral("total"));
    renameField(QStringLiteral("module_people.zef/person"), 0, QStringLiteral("a"));
    // While hidden, edits must cause neither a list refresh nor a diff, even after the settle
    // delay has passed twice.
    QTest::qWait(2 * PendingFileModel::settleMilliseconds);
    QCOMPARE(refreshed.count(), 0);
    QCOMPARE(shown.count(), 0);
    QVERIFY(!m_window->isComparing());

    // Opened again, it shows the tree as it is now.
    m_window->show();
    // Showing refreshes the list at once, without waiting. The diff of the file on show follows
    // asynchronously.
    QCOMPARE(refreshed.count(), 1);
    QCOMPARE(m_window->fileModel()->rowCount(), 2);
    QTRY_COMPARE(shown.count(), 1);
    QVERIFY(describeDiff(m_window->diffModel()->diff())
                .join(QLatin1Char('\n'))
                .contains(QLatin1String("\"total\"")));
}

void TestPendingChanges::unreadableFileOnDiskIsShownAsSuch() {
    const QString file = QStringLiteral("module_orders.zef");
    renameField(QStringLiteral("module_orders.zef/order"), 0, QStringLiteral("number"));
    // A directory where the file was: nothing a reader may take.
    QVERIFY(QFile::remove(definitionPath(file)));
    QVERIFY(QDir().mkdir(definitionPath(file)));
    openWindow();
    shownDiff(file);
    // Nothing readable on disk gives an empty diff, and a label explains why instead of showing a
    // whole-file addition.
    QVERIFY(m_window->diffModel()->diff().isEmpty());
    const auto labels = m_window->findChildren<QLabel *>();
    const bool told = std::any_of(labels.cbegin(), labels.cend(), [](const QLabel *label) {
        return label->text().startsWith(QLatin1String("The file on disk could not be read"));
    });
    QVERIFY(told);
}

// The class is declared in this source file, so its moc output is included below.
QTEST_MAIN(TestPendingChanges)
#include "tst_pending_changes.moc"
