// Undo and redo of every kind of edit: the files written after taking a step back are the files
// before it, after doing it again the files after it, and change marks follow the steps.
#include "../tree_test_support.h"

#include "tree/history/chain_step.h"
#include "tree/history/file_restore.h"
#include "tree/history/meta_step.h"
#include "tree/history/property_step.h"
#include "tree/history/table_edit_recorder.h"
#include "tree/node_path.h"
#include "tree/saving/set_aside_file.h"
#include "tree/zef_tree_model.h"

#include "model/collink_table_model.h"
#include "model/zef_chain.h"
#include "model/zef_file_node.h"
#include "model/zef_files.h"
#include "model/zef_meta_data_new.h"
#include "model/zef_type.h"

#include "resources/zef_resources.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <boost/json/parse.hpp>

#include <algorithm>
#include <memory>

using namespace TreeTestSupport;

namespace {

// What the workspace would write, file by file, and the shape of the tree.
struct Snapshot {
    // Keyed by each top-level file node's name, holding the bytes that node's fileContent
    // produced; the warnings it reports are discarded.
    QMap<QString, QByteArray> files;
    QString tree;
};

// Walks depth first, appending a node before its children and visiting children in row order, so a
// file always comes before the types inside it.
void collectMarked(const QSharedPointer<TreeObject> &node, QVector<QSharedPointer<TreeObject>> &out) {
    if (node->isChanged())
        out.append(node);
    for (int row = 0; row < node->childCount(); ++row)
        collectMarked(node->child(row), out);
}

// Starts from the root's children, so a mark on the root itself is not reported. In
// marksFollowTheSavedPoint the file comes before its type, giving "module_orders.zef" then
// "order".
QStringList markedNames(const QSharedPointer<TreeObject> &root) {
    QVector<QSharedPointer<TreeObject>> marked;
    for (int row = 0; row < root->childCount(); ++row)
        collectMarked(root->child(row), marked);
    QStringList names;
    for (const auto &node : qAsConst(marked))
        names << node->name();
    return names;
}

} // namespace

// Each test function runs against a freshly reset workspace and a newly loaded model, built in
// init and torn down in cleanup, so steps and marks never carry over from one test to the next.
class TestUndo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void stepUndoneAndRedone_data();
    void stepUndoneAndRedone();
    void refusedEditLeavesNoStep_data();
    void refusedEditLeavesNoStep();
    void deletedTypeComesBackWhole();
    void linkHoldersElsewhereFollowTheDelete();
    void restoreOfAnUneditedNodeLeavesNoStep();
    void undoneMetadataLeavesNoPendingEdit();
    void fileOfAnotherProgramStaysWhereItIs();
    void renameTakenBackInLinksAndChains();
    void deletedFileSetAsideUntilStepIsForgotten();
    void setAsideFileNeverOverwritesNorGoes();
    void undoneRenameRenamesFileBack();
    void marksFollowTheSavedPoint();
    void typingIsOneStepPerCommittedEdit();
    void reloadClearsTheSteps();
    void stepsTellLoadedNodesOfOneNameApart();
    void randomStepsUndoneToStart_data();
    void randomStepsUndoneToStart();
    void fileRestoreTakesTheStepBack_data();
    void fileRestoreTakesTheStepBack();

private:
    // Resolves a slash-separated path such as "module_orders.zef/order" through the shared indexAt
    // helper; randomStepsUndoneToStart treats an invalid result as a subject that an earlier step
    // renamed or removed.
    QModelIndex at(const QString &path) const { return indexAt(*m_model, path); }
    // Does the step called kind the way its editor does.
    void doStep(const QString &kind);
    // Holds 25 kinds, each of which must have a branch in doStep. The order is fixed, so a seeded
    // shuffle yields the same sequence on every run.
    QStringList stepKinds() const;
    Snapshot snapshot() const;
    // Tests drive undo, redo and setIndex directly on the stack held by the model's history,
    // bypassing any menu or editor.
    QUndoStack &stack() const { return *m_model->history().stack(); }
    // Like the editor, applies the edit and marks the node itself, then records a step holding the
    // old and new values.
    void pushProperty(const QString &path, int property, const QVariant &value);
    void setChainMembers(const QString &path, const QSet<QString> &names);
    void applyMeta(const QString &path, const char *json);

    // Destroyed last in cleanup, because both the tester and the recorder are built from it.
    std::unique_ptr<ZefTreeModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    // Turns edits made through a watched node's fields or links table into undo steps.
    std::unique_ptr<TableEditRecorder> m_recorder;
};

// Runs once for the whole run, before any init.
void TestUndo::initTestCase() {
    initZefResources();
    useTemporaryInstallation();
}

// The workspace is reset before the model exists. The tester is attached before load, so the rows
// inserted while loading are checked too, and the recorder is created only once the tree it
// records is loaded.
void TestUndo::init() {
    resetWorkspace();
    m_model = std::make_unique<ZefTreeModel>();
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_model->load();
    m_recorder = std::make_unique<TableEditRecorder>(*m_model);
}

// Tears down in the reverse order of init, so neither the recorder nor the tester outlives the
// model it was built from; the on-disk root is cleared last.
void TestUndo::cleanup() {
    m_recorder.reset();
    m_tester.reset();
    m_model.reset();
    clearRoot();
}

Snapshot TestUndo::snapshot() const {
    // Writing synchronises the nodes and clears their marks: the marks are put back after.
    const auto root = ZefFiles::instance();
    // Collected from the root itself, so a mark on the root is restored as well.
    QVector<QSharedPointer<TreeObject>> marked;
    collectMarked(root, marked);
    Snapshot shot;
    for (int row = 0; row < root->childCount(); ++row) {
        // Each top-level child is expected to be a file node.
        auto *file = dynamic_cast<ZefFileNode *>(root->child(row).data());
        QStringList warnings;
        shot.files.insert(file->name(), file->fileContent(warnings));
    }
    // Restored before the tree is described, so the description sees the same marks as before the
    // write.
    for (const auto &node : qAsConst(marked))
        node->setChanged(true);
    shot.tree = describe(*m_model);
    return shot;
}

// The current values are read before the change, so the old value at index property goes into the
// step.
void TestUndo::pushProperty(const QString &path, int property, const QVariant &value) {
    const auto node = m_model->node(at(path));
    QList<QVariant> values;
    node->properties(values);
    node->setProperty(property, value);
    m_model->markChanged(at(path));
    // The node is located by its path rather than held by pointer.
    m_model->history().push(new PropertyStep(*m_model, NodePath::of(*node), property,
                                             QStringLiteral("Description"), values.at(property),
                                             value));
}

// The member set is captured before it is replaced, so the step holds both sets.
void TestUndo::setChainMembers(const QString &path, const QSet<QString> &names) {
    const auto chain = m_model->node(at(path)).staticCast<ZefChain>();
    const QSet<QString> before = chain->typeNames();
    chain->setTypeNames(names);
    m_model->markChanged(at(path));
    m_model->history().push(new ChainStep(*m_model, NodePath::of(*chain), before, names));
}

// The old value is the pending edit when there is one, else the stored value, so repeated calls
// chain up: after a first call sets {"colour":"red"}, a second call records that pending value as
// its old value.
void TestUndo::applyMeta(const QString &path, const char *json) {
    const auto type = m_model->node(at(path));
    const auto metaData = type->metaData();
    const boost::json::value before =
        metaData->hasPendingEdit() ? metaData->pendingEdit() : metaData->value();
    metaData->setPendingEdit(boost::json::parse(json));
    m_model->markChanged(at(path));
    // The new value is read back from the metadata, so the step holds exactly what setPendingEdit
    // left there.
    m_model->history().push(
        new MetaStep(*m_model, NodePath::of(*type), before, metaData->pendingEdit()));
}

QStringList TestUndo::stepKinds() const {
    return {QStringLiteral("rename type"),        QStringLiteral("rename module"),
            QStringLiteral("rename table"),       QStringLiteral("rename chain"),
            QStringLiteral("rename chain file"),  QStringLiteral("create module"),
            QStringLiteral("create chain file"),  QStringLiteral("create type"),
            QStringLiteral("create table"),       QStringLiteral("create chain"),
            QStringLiteral("delete type"),        QStringLiteral("delete module"),
            QStringLiteral("delete table"),       QStringLiteral("delete chain"),
            QStringLiteral("delete chain file"),  QStringLiteral("move type"),
            QStringLiteral("restore type"),       QStringLiteral("property"),
            QStringLiteral("edit field"),         QStringLiteral("add field"),
            QStringLiteral("remove field"),       QStringLiteral("edit link"),
            QStringLiteral("remove link"),        QStringLiteral("chain members"),
            QStringLiteral("metadata")};
}

// Every kind acts on names in the workspace that resetWorkspace lays out, chiefly
// module_orders.zef, module_people.zef and chain_file_main.zeflcs. A failing QVERIFY here returns
// from doStep only, and the test is then recorded as failed.
void TestUndo::doStep(const QString &kind) {
    const QString order = QStringLiteral("module_orders.zef/order");
    // Renames go through setData with the edit role, as the tree's inline editor would send them.
    const auto rename = [this](const QString &path, const QString &name) {
        QVERIFY(m_model->setData(at(path), name, Qt::EditRole));
    };
    // deleteNode's result is not checked here.
    const auto remove = [this](const QString &path) { m_model->deleteNode(at(path)); };
    // The node is watched before its table is handed out, so edits made through that table are
    // recorded as steps; the links argument picks the links table over the fields table.
    const auto table = [this](const QString &path, bool links) {
        const auto node = m_model->node(at(path));
        m_recorder->watch(node);
        return links ? node->linksModel() : node->fieldsModel();
    };
    // Each branch performs one user action, which is expected to push exactly one step, except
    // "restore type", which pushes the edits it drops first.
    if (kind == QLatin1String("rename type"))
        rename(order, QStringLiteral("purchase"));
    else if (kind == QLatin1String("rename module"))
        rename(QStringLiteral("module_orders.zef"), QStringLiteral("shop"));
    else if (kind == QLatin1String("rename table"))
        rename(QStringLiteral("module_orders.zef/order/history"), QStringLiteral("log"));
    else if (kind == QLatin1String("rename chain"))
        rename(QStringLiteral("chain_file_main.zeflcs/owner"), QStringLiteral("holder"));
    else if (kind == QLatin1String("rename chain file"))
        rename(QStringLiteral("chain_file_main.zeflcs"), QStringLiteral("chain_file_x"));
    else if (kind == QLatin1String("create module"))
        QVERIFY(m_model->insertRows(0, 1, QModelIndex(), false));
    else if (kind == QLatin1String("create chain file"))
        QVERIFY(m_model->insertRows(0, 1, QModelIndex(), true));
    else if (kind == QLatin1String("create type"))
        QVERIFY(m_model->insertRows(0, 1, at(QStringLiteral("module_people.zef"))));
    else if (kind == QLatin1String("create table"))
        QVERIFY(m_model->insertRows(0, 1, at(order)));
    else if (kind == QLatin1String("create chain"))
        QVERIFY(m_model->insertRows(0, 1, at(QStringLiteral("chain_file_main.zeflcs"))));
    else if (kind == QLatin1String("delete type"))
        remove(order);
    else if (kind == QLatin1String("delete module"))
        remove(QStringLiteral("module_people.zef"));
    else if (kind == QLatin1String("delete table"))
        remove(QStringLiteral("module_orders.zef/order/history"));
    else if (kind == QLatin1String("delete chain"))
        remove(QStringLiteral("chain_file_main.zeflcs/owner"));
    else if (kind == QLatin1String("delete chain file"))
        remove(QStringLiteral("chain_file_main.zeflcs"));
    else if (kind == QLatin1String("move type")) {
        // Dragging order onto module_people.zef, with row and column -1, drops it on the module
        // itself rather than between rows.
        std::unique_ptr<QMimeData> data(m_model->mimeData({at(order)}));
        QVERIFY(m_model->dropMimeData(data.get(), Qt::CopyAction, -1, -1,
                                      at(QStringLiteral("module_people.zef"))));
    } else if (kind == QLatin1String("restore type")) {
        // The edits that the restore drops are steps of their own, before it.
        pushProperty(order, ZefType::Description, QStringLiteral("changed"));
        // Renames the first field to "key", giving the restore a table edit to drop as well as the
        // property.
        table(order, false)->setData(table(order, false)->index(0, 0), QStringLiteral("key"));
        m_model->revert(at(order));
    } else if (kind == QLatin1String("property"))
        pushProperty(order, ZefType::Description, QStringLiteral("a purchase"));
    else if (kind == QLatin1String("edit field")) {
        // Renames the first field through the name column.
        const auto fields = table(order, false);
        QVERIFY(fields->setData(fields->index(0, collinkTableModel::NameColumn),
                                QStringLiteral("number")));
    } else if (kind == QLatin1String("add field")) {
        // Writing a name into the last row is what this kind treats as adding a field.
        const auto fields = table(order, false);
        QVERIFY(fields->setData(fields->index(fields->rowCount() - 1, 0), QStringLiteral("total")));
    } else if (kind == QLatin1String("remove field"))
        QVERIFY(table(order, false)->removeRows(0, 1));
    else if (kind == QLatin1String("edit link")) {
        // Sets order_line's first link's parent column, changing what that link holds.
        const auto links = table(QStringLiteral("module_orders.zef/order_line"), true);
        QVERIFY(links->setData(links->index(0, collinkTableModel::ParentColumn),
                               QStringLiteral("reference")));
    } else if (kind == QLatin1String("remove link"))
        QVERIFY(table(QStringLiteral("module_people.zef/person"), true)->removeRows(0, 1));
    else if (kind == QLatin1String("chain members"))
        setChainMembers(QStringLiteral("chain_file_main.zeflcs/owner"),
                        {QStringLiteral("person"), QStringLiteral("address")});
    else if (kind == QLatin1String("metadata"))
        applyMeta(order, R"({"colour":"red"})");
    else
        QFAIL(qPrintable(QStringLiteral("unknown step ") + kind));
}

// One row per kind, named after the kind.
void TestUndo::stepUndoneAndRedone_data() {
    QTest::addColumn<QString>("kind");
    for (const QString &kind : stepKinds())
        QTest::newRow(qPrintable(kind)) << kind;
}

// A snapshot and a file listing are taken on each side of the step, then the step is undone and
// redone, and each time the model must match the snapshot, the listing and the marks of that side.
void TestUndo::stepUndoneAndRedone() {
    QFETCH(QString, kind);
    const Snapshot before = snapshot();
    // The directory listing is compared too, because deletes and file renames act on disk at once,
    // as the later tests show.
    const QStringList filesBefore = QDir(definitionPath()).entryList(QDir::Files);
    doStep(kind);
    QVERIFY(stack().canUndo());
    // Recorded so that redo can go back to exactly this point with setIndex.
    const int done = stack().index();
    const Snapshot after = snapshot();
    const QStringList filesAfter = QDir(definitionPath()).entryList(QDir::Files);
    // A step that changed nothing observable would let every comparison below pass vacuously.
    QVERIFY(after.files != before.files || after.tree != before.tree);
    const QStringList markedAfter = markedNames(ZefFiles::instance());

    // Index 0 undoes every step on the stack; here only the one step is on it.
    stack().setIndex(0);
    QCOMPARE(snapshot().tree, before.tree);
    QCOMPARE(snapshot().files, before.files);
    QCOMPARE(QDir(definitionPath()).entryList(QDir::Files), filesBefore);
    // Back where the files were read: nothing differs from them.
    QCOMPARE(markedNames(ZefFiles::instance()), QStringList());

    // Going forward again must reproduce the written bytes, the on-disk listing and the marks
    // exactly.
    stack().setIndex(done);
    QCOMPARE(snapshot().tree, after.tree);
    QCOMPARE(snapshot().files, after.files);
    QCOMPARE(QDir(definitionPath()).entryList(QDir::Files), filesAfter);
    QCOMPARE(markedNames(ZefFiles::instance()), markedAfter);
}

// Refused renames: a name another type already uses, a name with an invalid character, a module
// file name already in use, and the unchanged name.
void TestUndo::refusedEditLeavesNoStep_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("type name taken") << "module_people.zef/person" << "order";
    QTest::newRow("invalid type name") << "module_people.zef/person" << "per-son";
    QTest::newRow("file name taken") << "module_people.zef" << "module_orders";
    QTest::newRow("same name") << "module_people.zef/person" << "person";
}

void TestUndo::refusedEditLeavesNoStep() {
    QFETCH(QString, path);
    QFETCH(QString, name);
    // setData must report the refusal and push nothing, so count stays 0.
    QVERIFY(!m_model->setData(at(path), name, Qt::EditRole));
    QCOMPARE(stack().count(), 0);
    // A refused drop moves nothing and leaves nothing to undo.
    auto data = std::make_unique<QMimeData>();
    // Data of a list format holding a payload it cannot use.
    data->setData(QStringLiteral("application/vnd.text.list"), QByteArray("junk"));
    QVERIFY(!m_model->dropMimeData(data.get(), Qt::CopyAction, -1, -1,
                                   at(QStringLiteral("module_people.zef"))));
    QCOMPARE(stack().count(), 0);
}

// Deleting order also drops it from the owner chain and turns order_line's link into the "Select
// type" placeholder; undo must restore all three, not just the node.
void TestUndo::deletedTypeComesBackWhole() {
    const auto order = m_model->node(at(QStringLiteral("module_orders.zef/order")));
    m_model->deleteNode(at(QStringLiteral("module_orders.zef/order")));
    const auto chain = m_model->node(at(QStringLiteral("chain_file_main.zeflcs/owner")))
                           .staticCast<ZefChain>();
    QVERIFY(!chain->typeNames().contains(QStringLiteral("order")));
    const auto lines = m_model->node(at(QStringLiteral("module_orders.zef/order_line")));
    QCOMPARE(lines->linksModel()->index(0, 0).data().toString(), QStringLiteral("Select type"));

    stack().undo();
    QCOMPARE(at(QStringLiteral("module_orders.zef/order")).row(), 0);
    // The very same object comes back, compared by pointer, not a rebuilt copy.
    QCOMPARE(m_model->node(at(QStringLiteral("module_orders.zef/order"))), order);
    QVERIFY(at(QStringLiteral("module_orders.zef/order/history")).isValid());
    QVERIFY(chain->typeNames().contains(QStringLiteral("order")));
    QCOMPARE(lines->linksModel()->index(0, 0).data().toString(), QStringLiteral("order"));
    QVERIFY(m_model->typeNames().contains(QStringLiteral("order")));
    // The links to it are known again: a rename reports them.
    QSignalSpy log(m_model.get(), &ZefTreeModel::signalLog);
    QVERIFY(m_model->setData(at(QStringLiteral("module_orders.zef/order")), QStringLiteral("buy"),
                             Qt::EditRole));
    QVERIFY(logLines(log).contains(QStringLiteral("2: Type order_line: link renamed to buy")));
}

// Deleting order also changes module_people.zef, which is saved in between, so the marks must
// compare against the disk rather than against the step's start.
void TestUndo::linkHoldersElsewhereFollowTheDelete() {
    // person, in another file, links to order.
    const QString people = QStringLiteral("module_people.zef");
    const QByteArray withLink = snapshot().files.value(people);
    QStringList warnings;
    m_model->deleteNode(at(QStringLiteral("module_orders.zef/order")));
    QVERIFY(m_model->node(at(people))->isChanged());
    QVERIFY(m_model->saveFile(at(people), warnings));
    // The save removed the link from disk.
    QVERIFY(readFile(definitionPath(people)) != withLink);

    // The file on disk lost the link that the undo brings back: it must be written again.
    stack().undo();
    // After the undo the tree again holds a link that the disk lacks, so the file must be marked.
    QVERIFY(m_model->node(at(people))->isChanged());
    QVERIFY(m_model->saveFile(at(people), warnings));
    QCOMPARE(readFile(definitionPath(people)), withLink);
    // After the undo's save the disk holds the link again, so taking it away once more must mark
    // the file.
    stack().redo();
    QVERIFY(m_model->node(at(people))->isChanged());
}

// A restore that finds nothing to drop pushes no step and marks nothing.
void TestUndo::restoreOfAnUneditedNodeLeavesNoStep() {
    m_model->revert(at(QStringLiteral("module_orders.zef/order")));
    QCOMPARE(stack().count(), 0);
    QCOMPARE(markedNames(ZefFiles::instance()), QStringList());
}

void TestUndo::undoneMetadataLeavesNoPendingEdit() {
    // The node is held so the same metadata object can be checked after undo and redo.
    const auto order = m_model->node(at(QStringLiteral("module_orders.zef/order")));
    applyMeta(QStringLiteral("module_orders.zef/order"), R"({"colour":"red"})");
    stack().undo();
    // Left pending, the stored value would count as an edit for a later restore or save.
    QVERIFY(!order->metaData()->hasPendingEdit());
    stack().redo();
    QVERIFY(order->metaData()->hasPendingEdit());
}

// A newly created module is undone after another program has written a file at its path; neither
// the undo nor forgetting the steps may remove that file.
void TestUndo::fileOfAnotherProgramStaysWhereItIs() {
    const auto fileNames = [] {
        QStringList names;
        const auto root = ZefFiles::instance();
        for (int row = 0; row < root->childCount(); ++row)
            names << root->child(row)->name();
        return names;
    };
    const QStringList before = fileNames();
    QVERIFY(m_model->insertRows(0, 1, QModelIndex(), false));
    // The created module is the only name absent from the earlier list.
    QString created;
    for (const QString &name : fileNames()) {
        if (!before.contains(name))
            created = name;
    }
    QVERIFY(!created.isEmpty());
    writeFile(definitionPath(created), QByteArrayLiteral("{}"));
    QSignalSpy log(m_model.get(), &ZefTreeModel::signalLog);
    // The undo leaves the foreign file and logs that it did so.
    stack().undo();
    QCOMPARE(readFile(definitionPath(created)), QByteArrayLiteral("{}"));
    QVERIFY(logLines(log).contains(
        QStringLiteral("1: File %1 changed on disk; it is left in place").arg(created)));
    // Back in the tree, the node does not take the file over unasked.
    stack().redo();
    // After the redo the node knows the disk differs from it.
    QVERIFY(m_model->changedOnDisk(at(created)));
    stack().clear();
    QCOMPARE(readFile(definitionPath(created)), QByteArrayLiteral("{}"));
}

// The rename also changed the owner chain and person's link; the undo must turn both back and
// restore the model's list of type names.
void TestUndo::renameTakenBackInLinksAndChains() {
    QVERIFY(m_model->setData(at(QStringLiteral("module_orders.zef/order")),
                             QStringLiteral("purchase"), Qt::EditRole));
    // The step's text names the type by its old name, and after the undo the redo text is the
    // same.
    QCOMPARE(stack().undoText(), QStringLiteral("rename of type order"));
    stack().undo();
    const auto chain = m_model->node(at(QStringLiteral("chain_file_main.zeflcs/owner")))
                           .staticCast<ZefChain>();
    QCOMPARE(chain->typeNames(), (QSet<QString>{QStringLiteral("order"), QStringLiteral("person")}));
    const auto person = m_model->node(at(QStringLiteral("module_people.zef/person")));
    QCOMPARE(person->linksModel()->index(0, 0).data().toString(), QStringLiteral("order"));
    QVERIFY(m_model->typeNames().contains(QStringLiteral("order")));
    QVERIFY(!m_model->typeNames().contains(QStringLiteral("purchase")));
    QCOMPARE(stack().redoText(), QStringLiteral("rename of type order"));
}

// Deleting a module file removes it from disk and keeps exactly one copy in the set-aside folder.
// Undo writes it back and removes the folder; clearing the stack after the redo deletes the copy
// for good.
void TestUndo::deletedFileSetAsideUntilStepIsForgotten() {
    const QString path = definitionPath(QStringLiteral("module_people.zef"));
    const QByteArray content = readFile(path);
    QVERIFY(m_model->deleteNode(at(QStringLiteral("module_people.zef"))));
    QVERIFY(!QFileInfo::exists(path));
    const QString aside = SetAsideFile::folderOf(definitionPath());
    QCOMPARE(QDir(aside).entryList(QDir::Files).size(), 1);

    stack().undo();
    QCOMPARE(readFile(path), content);
    // The whole folder goes, not just the copy inside it.
    QVERIFY(!QFileInfo::exists(aside));
    stack().redo();
    QVERIFY(!QFileInfo::exists(path));
    // Once the delete cannot be taken back, the file is gone for good.
    stack().clear();
    QVERIFY(!QFileInfo::exists(aside));
    QVERIFY(!QFileInfo::exists(path));
}

// The undo finds a foreign file at the path, so it leaves it, marks the node as changed on disk,
// keeps the set-aside copy and logs where that copy is.
void TestUndo::setAsideFileNeverOverwritesNorGoes() {
    const QString path = definitionPath(QStringLiteral("module_people.zef"));
    const QByteArray content = readFile(path);
    QVERIFY(m_model->deleteNode(at(QStringLiteral("module_people.zef"))));
    // Another program writes a file of that name meanwhile.
    writeFile(path, QByteArrayLiteral("{}"));
    QSignalSpy log(m_model.get(), &ZefTreeModel::signalLog);
    stack().undo();
    QCOMPARE(readFile(path), QByteArrayLiteral("{}"));
    QVERIFY(m_model->changedOnDisk(at(QStringLiteral("module_people.zef"))));
    const QString aside = SetAsideFile::folderOf(definitionPath());
    const QStringList kept = QDir(aside).entryList(QDir::Files);
    QCOMPARE(kept.size(), 1);
    QVERIFY(logLines(log).contains(
        QStringLiteral("1: File module_people.zef could not be put back; it is kept as %1")
            .arg(QDir(aside).filePath(kept.first()))));
    // Forgetting the steps leaves the user's only copy of the old file where it is.
    stack().clear();
    QCOMPARE(readFile(QDir(aside).filePath(kept.first())), content);
}

// Renaming the module to "shop" renames its file on disk to shop.zef, keeping its bytes, and undo
// and redo move the file back and forth.
void TestUndo::undoneRenameRenamesFileBack() {
    const QByteArray content = readFile(definitionPath(QStringLiteral("module_orders.zef")));
    QVERIFY(m_model->setData(at(QStringLiteral("module_orders.zef")), QStringLiteral("shop"),
                             Qt::EditRole));
    QVERIFY(QFileInfo::exists(definitionPath(QStringLiteral("shop.zef"))));
    stack().undo();
    QVERIFY(!QFileInfo::exists(definitionPath(QStringLiteral("shop.zef"))));
    QCOMPARE(readFile(definitionPath(QStringLiteral("module_orders.zef"))), content);
    stack().redo();
    QCOMPARE(readFile(definitionPath(QStringLiteral("shop.zef"))), content);
}

// After two steps and a save the saved point is index 2. Undo to 1 marks the file and type; redo
// to 2 clears them; setIndex(0) marks again, shown as " (*)" in the file's text. Pushing at 0
// drops the steps above it, the saved point included, so undo then redo ends at 1 and stays
// marked.
void TestUndo::marksFollowTheSavedPoint() {
    const QString orders = QStringLiteral("module_orders.zef");
    pushProperty(orders + QStringLiteral("/order"), ZefType::Description, QStringLiteral("one"));
    pushProperty(orders + QStringLiteral("/order"), ZefType::Description, QStringLiteral("two"));
    QStringList warnings;
    QVERIFY(m_model->saveFile(at(orders), warnings));
    QCOMPARE(markedNames(ZefFiles::instance()), QStringList());
    // Away from the written state the file is marked, back at it the mark goes.
    stack().undo();
    QCOMPARE(markedNames(ZefFiles::instance()),
             (QStringList{QStringLiteral("module_orders.zef"), QStringLiteral("order")}));
    stack().redo();
    QCOMPARE(markedNames(ZefFiles::instance()), QStringList());
    stack().setIndex(0);
    QVERIFY(at(orders).data().toString().endsWith(QStringLiteral(" (*)")));
    // A new step where steps were undone: the written state can no longer be reached.
    pushProperty(orders + QStringLiteral("/order"), ZefType::Description, QStringLiteral("two"));
    stack().undo();
    stack().redo();
    QVERIFY(m_model->node(at(orders))->isChanged());
}

// The second setData writes the value the field already holds; it is refused and pushes no step,
// so only one step is recorded.
void TestUndo::typingIsOneStepPerCommittedEdit() {
    const auto order = m_model->node(at(QStringLiteral("module_orders.zef/order")));
    m_recorder->watch(order);
    const auto fields = order->fieldsModel();
    QVERIFY(fields->setData(fields->index(0, 0), QStringLiteral("number")));
    QVERIFY(!fields->setData(fields->index(0, 0), QStringLiteral("number")));
    QCOMPARE(stack().count(), 1);
    QCOMPARE(stack().undoText(), QStringLiteral("edit of a field of type order"));
}

// Reloading one file empties the whole stack, including the step made on the other file, but only
// the reloaded file loses its mark.
void TestUndo::reloadClearsTheSteps() {
    pushProperty(QStringLiteral("module_people.zef/person"), ZefType::Description,
                 QStringLiteral("someone"));
    QVERIFY(m_model->setData(at(QStringLiteral("module_orders.zef/order")),
                             QStringLiteral("purchase"), Qt::EditRole));
    // Read afresh, the file's nodes may be new: no step could find what it changed.
    m_model->reloadFile(at(QStringLiteral("module_orders.zef")));
    QVERIFY(!stack().canUndo());
    QVERIFY(!stack().canRedo());
    // The other file keeps its unsaved edit and its mark.
    QVERIFY(m_model->node(at(QStringLiteral("module_people.zef")))->isChanged());
    QVERIFY(!m_model->node(at(QStringLiteral("module_orders.zef")))->isChanged());
}

// Two types share the name x. The second, at row 1, is renamed, and after undo and redo the rename
// must land on that same node, which is told apart by its description "two".
void TestUndo::stepsTellLoadedNodesOfOneNameApart() {
    writeFile(definitionPath(QStringLiteral("module_twins.zef")),
              R"({"module":{"type":[{"name":"x","description":"one"},)"
              R"({"name":"x","description":"two"}]}})");
    m_model->load();
    const QModelIndex twins = at(QStringLiteral("module_twins.zef"));
    QVERIFY(m_model->setData(m_model->index(1, 0, twins), QStringLiteral("y"), Qt::EditRole));
    stack().undo();
    stack().redo();
    QList<QVariant> values;
    m_model->node(at(QStringLiteral("module_twins.zef/y")))->properties(values);
    QCOMPARE(values.value(ZefType::Description).toString(), QStringLiteral("two"));
}

// Fixed seeds keep each run, and any failure, reproducible.
void TestUndo::randomStepsUndoneToStart_data() {
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 7u, 42u, 2026u})
        QTest::newRow(qPrintable(QString::number(seed))) << seed;
}

// Up to 12 shuffled kinds are done in turn; undoing them all must restore the start with no marks
// left, and redoing all must reproduce the state after them.
void TestUndo::randomStepsUndoneToStart() {
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    const Snapshot before = snapshot();
    QStringList kinds = stepKinds();
    // QRandomGenerator serves as the random bit generator for std::shuffle, so the order depends
    // only on the seed.
    std::shuffle(kinds.begin(), kinds.end(), random);
    const QStringList subjects = {
        QStringLiteral("module_orders.zef/order"), QStringLiteral("module_orders.zef/order_line"),
        QStringLiteral("module_orders.zef/order/history"),
        QStringLiteral("chain_file_main.zeflcs/owner"), QStringLiteral("module_people.zef/person")};
    // A step whose subject an earlier step renamed or took away is left out.
    for (const QString &kind : qAsConst(kinds).mid(0, 12)) {
        // The check is repeated before every step, because each step can rename or remove one of
        // the subjects.
        if (std::all_of(subjects.cbegin(), subjects.cend(),
                        [this](const QString &path) { return at(path).isValid(); }))
            doStep(kind);
    }
    // The first kind always runs, as no step has yet touched a subject, so at least one step is
    // expected.
    QVERIFY(stack().count() > 0);
    const int done = stack().index();
    const Snapshot after = snapshot();
    stack().setIndex(0);
    QCOMPARE(markedNames(ZefFiles::instance()), QStringList());
    QCOMPARE(snapshot().files, before.files);
    QCOMPARE(snapshot().tree, before.tree);
    stack().setIndex(done);
    QCOMPARE(snapshot().files, after.files);
    QCOMPARE(snapshot().tree, after.tree);
}

// Every kind except those that delete a whole file.
void TestUndo::fileRestoreTakesTheStepBack_data() {
    QTest::addColumn<QString>("kind");
    for (const QString &kind : stepKinds()) {
        // A deleted file has no node left to restore: undoing the deletion brings it back.
        if (kind != QLatin1String("delete module") && kind != QLatin1String("delete chain file"))
            QTest::newRow(qPrintable(kind)) << kind;
    }
}

// Saves every file first, then does one step and restores each changed file through FileRestore.
// The files, tree and marks must match the start, and moving the stack back to the step must
// reproduce its result, marking each file that differs from disk.
void TestUndo::fileRestoreTakesTheStepBack() {
    QFETCH(QString, kind);
    // Saved once, the files hold what a save writes, so that a restored file is clean again.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStringList warnings;
        // Marked first, so the save writes every file, even one not yet edited.
        m_model->markChanged(m_model->index(row, 0));
        QVERIFY(m_model->saveFile(m_model->index(row, 0), warnings));
    }
    // Empties the history, so the step under test is the only one on the stack.
    m_model->history().clear(*ZefFiles::instance());
    const Snapshot before = snapshot();
    doStep(kind);
    const int done = stack().index();
    const Snapshot after = snapshot();

    // Every file the step changed, one restore each; a restore that leaves its file changed
    // would come round again, so the rounds are bounded.
    for (int round = 0; round < 2 * m_model->rowCount(); ++round) {
        QModelIndex changed;
        // Picks the first changed file in row order.
        for (int row = 0; row < m_model->rowCount() && !changed.isValid(); ++row) {
            if (m_model->node(m_model->index(row, 0))->isChanged())
                changed = m_model->index(row, 0);
        }
        if (!changed.isValid())
            break;
        QString problem;
        // On failure the restore's own problem text is reported.
        QVERIFY2(FileRestore(*m_model).run(changed, problem), qPrintable(problem));
    }
    QCOMPARE(snapshot().files, before.files);
    QCOMPARE(snapshot().tree, before.tree);
    QCOMPARE(markedNames(ZefFiles::instance()), QStringList());

    // Moving to the recorded index must bring back the step's result despite the restores in
    // between.
    stack().setIndex(done);
    const Snapshot undone = snapshot();
    // The written bytes must match the step's result exactly.
    QCOMPARE(undone.files, after.files);
    // The shape of the tree; which nodes inside a file carry marks is the steps' own affair.
    const auto unmarked = [](QString tree) { return tree.remove(QStringLiteral(" (*)")); };
    QCOMPARE(unmarked(undone.tree), unmarked(after.tree));
    // Every file that differs from its file on disk is marked again.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const auto file = m_model->node(m_model->index(row, 0));
        if (undone.files.value(file->name()) != readFile(definitionPath(file->name())))
            QVERIFY2(file->isChanged(), qPrintable(file->name()));
    }
}

QTEST_MAIN(TestUndo)
#include "test_undo.moc"
