// Loading a definition directory into the tree and saving files back: order, links, protection,
// round trip.
#include "model_test_support.h"
#include "tests/test_paths.h"

#include "model/workspace.h"
#include "model/zef_chain_file.h"
#include "model/zef_files.h"
#include "model/zef_link.h"

#include "framework/regular_file.h"
#include "tests/support/bad_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace ModelTestSupport;

namespace {

const QString oddWorkspace = sourcePath(QStringLiteral("tests/model/fixtures/odd_workspace"));
const QString formattedWorkspace =
    sourcePath(QStringLiteral("tests/model/fixtures/odd_workspace_formatted"));
const QString unreadableFiles = sourcePath(QStringLiteral("tests/model/fixtures/unreadable_files"));

// Collects the names of node's direct children in row order, so one QCOMPARE can check both which
// nodes exist and their order.
QStringList childNames(const QSharedPointer<TreeObject> &node) {
    QStringList names;
    for (int row = 0; row < node->childCount(); ++row)
        names << node->child(row)->name();
    return names;
}

// Looks up a top-level file node by name under the ZefFiles root and returns a null pointer when
// none matches; tests use that null to assert that a file was left out of the tree. The staticCast
// assumes every root child is a ZefFileNode.
QSharedPointer<ZefFileNode> fileNode(const QString &name) {
    const auto root = ZefFiles::instance();
    for (int row = 0; row < root->childCount(); ++row) {
        if (root->child(row)->name() == name)
            return root->child(row).staticCast<ZefFileNode>();
    }
    return {};
}

// Copies only the regular files of from into to, without subdirectories. QFile::copy fails when
// the target already exists, so two fixtures copied into one directory must not share a file name.
// A failing QVERIFY returns from this helper only, but QtTest still records the failure.
void copyDirectory(const QString &from, const QString &to) {
    const QDir source(from);
    for (const QString &name : source.entryList(QDir::Files))
        QVERIFY(QFile::copy(source.filePath(name), QDir(to).filePath(name)));
}

} // namespace

// Every slot works on the one ZefFiles root, so cleanup empties it after each test function and
// each data row; otherwise the nodes of one test would be seen by the next.
class TestWorkspace : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void definitionDirectoryJoinsPaths_data();
    void definitionDirectoryJoinsPaths();
    void emptyOrMissingDirectory();
    void listingOrder();
    void linksResolvedAcrossModules();
    void unreadableFilesReported();
    void unreadableFileNeverOverwritten_data();
    void unreadableFileNeverOverwritten();
    void badFilesReportedAndKept_data();
    void badFilesReportedAndKept();
    void chainFileParsedStrictly_data();
    void chainFileParsedStrictly();
    void chainsOfOneNameNeverOverwritten();
    void duplicateKeysReported_data();
    void duplicateKeysReported();
    void saveWritesLayoutAndClearsFlags();
    void failedSaveKeepsFlags();
    void formatsOddForms();
    void roundTrip();

private:
    QList<ReadProblem> load(const QString &directory);
};

void TestWorkspace::cleanup() {
    clearRoot();
}

// Fills the shared root from directory and returns the problems that loadWorkspace reports. Slots
// that need a fresh tree call clearRoot before loading again, as roundTrip does.
QList<ReadProblem> TestWorkspace::load(const QString &directory) {
    QList<ReadProblem> problems;
    loadWorkspace(ZefFiles::instance(), QDir(directory), &problems);
    return problems;
}

// The directory is base, "zef" and the system type joined by slashes; an empty system type still
// keeps the trailing slash, as in "/base/zef/".
void TestWorkspace::definitionDirectoryJoinsPaths_data() {
    QTest::addColumn<QString>("systemType");
    QTest::addColumn<QString>("expected");
    QTest::newRow("system type") << QStringLiteral("sys") << QStringLiteral("/base/zef/sys");
    QTest::newRow("empty system type") << QString() << QStringLiteral("/base/zef/");
}

void TestWorkspace::definitionDirectoryJoinsPaths() {
    QFETCH(QString, systemType);
    QFETCH(QString, expected);
    // definitionDirectoryFor takes the system type as a std::string, which is why the QString is
    // converted.
    QCOMPARE(definitionDirectoryFor("/base", systemType.toStdString()), expected);
}

// An empty directory and a directory that does not exist are both expected to give no problems and
// no nodes; a missing directory is not reported.
void TestWorkspace::emptyOrMissingDirectory() {
    QTemporaryDir empty;
    QVERIFY(load(empty.path()).isEmpty());
    QCOMPARE(ZefFiles::instance()->childCount(), 0);
    QVERIFY(load(empty.filePath(QStringLiteral("missing"))).isEmpty());
    QCOMPARE(ZefFiles::instance()->childCount(), 0);
}

// Module files are written here in the reverse of their expected order, and the chain file between
// them. The expected listing puts both modules before the chain file. notes.txt gets no node and
// no problem.
void TestWorkspace::listingOrder() {
    QTemporaryDir directory;
    writeFile(directory.filePath(QStringLiteral("module_b.zef")), R"({"module":{"type":[]}})");
    writeFile(directory.filePath(QStringLiteral("module_A.zef")), R"({"module":{"type":[]}})");
    writeFile(directory.filePath(QStringLiteral("chain_file_x.zeflcs")),
              R"({"possible_link_chains":[{"link_chain_type":"c","types":[]}]})");
    writeFile(directory.filePath(QStringLiteral("notes.txt")), "ignored");
    QVERIFY(load(directory.path()).isEmpty());
    QCOMPARE(childNames(ZefFiles::instance()),
             (QStringList{QStringLiteral("module_A.zef"), QStringLiteral("module_b.zef"),
                          QStringLiteral("chain_file_x.zeflcs")}));
    // kind() returns an int, so each enum value is converted before the comparison.
    QCOMPARE(ZefFiles::instance()->child(0)->kind(), int(TreeObject::ModuleKind));
    QCOMPARE(ZefFiles::instance()->child(2)->kind(), int(TreeObject::ChainFileKind));
    // Every node knows the name its file gives it, so that a rename can be told and taken back.
    const auto chainFile = ZefFiles::instance()->child(2);
    // The check runs on three levels: a module, the chain file, and that file's single chain "c".
    for (const auto &node : {ZefFiles::instance()->child(0), chainFile, chainFile->child(0)})
        QCOMPARE(node->writtenName(), node->name());
}

// Root children follow the order shown in listingOrder: module_A.zef at row 0 and module_b.zef at
// row 1. a1 is the first type of module_A.
void TestWorkspace::linksResolvedAcrossModules() {
    load(oddWorkspace);
    const auto root = ZefFiles::instance();
    const auto a1 = root->child(0)->child(0);
    ZefLinks links;
    a1->links(links);
    QCOMPARE(links.size(), 2);
    // b1 lives in a later module file.
    QCOMPARE(links.at(0)->target(), root->child(1)->child(0));
    QVERIFY(links.at(1)->isUnresolved());
    // Two types a1: the earlier module's wins.
    root->child(0)->child(1)->links(links);
    QCOMPARE(links.at(0)->target(), a1);
    // Resolving links while loading must not mark any file node as changed, or the editor would
    // offer to save files nobody edited.
    for (int row = 0; row < root->childCount(); ++row)
        QVERIFY(!root->child(row)->isChanged());
}

// Both fixture sets are loaded together, so problems in unreadable files and problems inside
// readable files show up in one list. The directory prefix is removed from each text so the
// expectations can name files relatively; positions are written as line:column.
void TestWorkspace::unreadableFilesReported() {
    QTemporaryDir directory;
    copyDirectory(oddWorkspace, directory.path());
    copyDirectory(unreadableFiles, directory.path());
    const QList<ReadProblem> problems = load(directory.path());
    QStringList texts;
    for (const ReadProblem &problem : problems)
        texts << problem.toString().remove(directory.path() + QLatin1Char('/'));
    const QString all = texts.join(QLatin1Char('\n'));
    QVERIFY2(all.contains(QStringLiteral("module_broken.zef:2:83: syntax error")), qPrintable(all));
    QVERIFY2(all.contains(QStringLiteral("module_shape.zef: the document is not an object")),
             qPrintable(all));
    QVERIFY2(all.contains(QStringLiteral("chain_file_bad.zeflcs:1:69: syntax error")),
             qPrintable(all));
    QVERIFY2(all.contains(QStringLiteral("module_A.zef: type #3 skipped")), qPrintable(all));
    // The unreadable chain file is left out; the unreadable modules are shown empty.
    QVERIFY(!fileNode(QStringLiteral("chain_file_bad.zeflcs")));
    QCOMPARE(fileNode(QStringLiteral("module_broken.zef"))->childCount(), 0);
    QCOMPARE(fileNode(QStringLiteral("module_broken.zef"))->loadProblem().line, 2);
}

// chain_file_bad.zeflcs is not a row here because it gets no node, and fileNode would return null
// for it.
void TestWorkspace::unreadableFileNeverOverwritten_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("syntax error") << QStringLiteral("module_broken.zef");
    QTest::newRow("wrong shape") << QStringLiteral("module_shape.zef");
    QTest::newRow("chain file of the wrong shape") << QStringLiteral("chain_file_shape.zeflcs");
}

// The changed flag is forced so that saveTo has to try a write. The test expects a refusal,
// exactly one warning that names the file, the old bytes still on disk, and the flag still set, so
// the edit is not treated as saved.
void TestWorkspace::unreadableFileNeverOverwritten() {
    QFETCH(QString, file);
    QTemporaryDir directory;
    copyDirectory(unreadableFiles, directory.path());
    const QByteArray before = readFile(directory.filePath(file));
    load(directory.path());
    const auto node = fileNode(file);
    QCOMPARE(node->childCount(), 0);
    node->setChanged(true);
    QStringList warnings;
    QVERIFY(!node->saveTo(QDir(directory.path()), warnings));
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.at(0).contains(file), qPrintable(warnings.at(0)));
    QCOMPARE(readFile(directory.filePath(file)), before);
    QVERIFY(node->isChanged());
}

// One row for each kind of bad file in bad_file::all(), with the row named by bad_file::name.
void TestWorkspace::badFilesReportedAndKept_data() {
    QTest::addColumn<BadFile>("kind");
    for (const BadFile kind : bad_file::all())
        QTest::newRow(bad_file::name(kind)) << kind;
}

// Whatever bears a module's name is loaded, or reported as a file that cannot be read and kept
// from every save; none is passed over in silence.
void TestWorkspace::badFilesReportedAndKept() {
    // The formatted fixture is copied first. Because exactly one problem is expected, the rest of
    // that fixture must load with no problems, and the only problem is the one for the planted
    // module_x.zef.
    QFETCH(BadFile, kind);
    QTemporaryDir directory;
    copyDirectory(formattedWorkspace, directory.path());
    const QString path = directory.filePath(QStringLiteral("module_x.zef"));
    QVERIFY(bad_file::plant(path, kind, velmoric::read_limit::definition));
    const QList<ReadProblem> problems = load(directory.path());
    QCOMPARE(problems.size(), 1);
    QVERIFY(problems.first().wholeFile);
    QCOMPARE(problems.first().file, path);
    const auto node = fileNode(QStringLiteral("module_x.zef"));
    QVERIFY(node);
    QCOMPARE(node->loadProblem().message, problems.first().message);
    node->setChanged(true);
    QStringList warnings;
    QVERIFY(!node->saveTo(QDir(directory.path()), warnings));
    QVERIFY(bad_file::untouched(path, kind, velmoric::read_limit::definition));
}

// Each row writes a chain file and either expects it to load or expects one syntax error at the
// given position.
void TestWorkspace::chainFileParsedStrictly_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("position"); // "line:column" of the syntax error; empty: read

    // In the editor's layout, so that writing it back must give the same bytes.
    QTest::newRow("valid") << QByteArray(
                                  "{\n\t\"possible_link_chains\" : [\n\t    {\n\t    \t"
                                  "\"link_chain_type\" : \"c\xC3\xA9\\t\",\n\t    \t\"types\" : "
                                  "[\n\t    \t    \"a\"\n\t    \t]\n\t    }\n\t]\n}\n")
                           << QString();
    QTest::newRow("raw TAB in a string")
        << QByteArray("{\"possible_link_chains\" : [\n\t{\"link_chain_type\" : \"c\td\", "
                      "\"types\" : []}\n]}\n")
        << QStringLiteral("2:25");
    // In " \"x\" : -2.}" the 2 is in column 9 and the point in column 10. The error is at column
    // 11, the first character after the point.
    QTest::newRow("number ending in a point")
        << QByteArray("{\"possible_link_chains\" : [],\n \"x\" : -2.}") << QStringLiteral("2:11");
    // Here the point itself, in column 8, is the error, because a number may not begin with it.
    QTest::newRow("number starting with a point")
        << QByteArray("{\"possible_link_chains\" : [],\n \"x\" : .5}") << QStringLiteral("2:8");
    QTest::newRow("100000 nested arrays")
        << QByteArray("{\"possible_link_chains\" : [],\n \"x\" : " + QByteArray(100000, '[') +
                      QByteArray(100000, ']') + "}")
        << QStringLiteral("2:");
}

// An empty position means the content is valid. In that case there must be no problems and one
// chain, and fileContent must give back the bytes exactly as written.
void TestWorkspace::chainFileParsedStrictly() {
    QFETCH(QByteArray, content);
    QFETCH(QString, position);

    QTemporaryDir directory;
    const QString file = directory.filePath(QStringLiteral("chain_file_x.zeflcs"));
    writeFile(file, content);
    const QList<ReadProblem> problems = load(directory.path());
    if (position.isEmpty()) {
        QVERIFY(problems.isEmpty());
        QCOMPARE(fileNode(QStringLiteral("chain_file_x.zeflcs"))->childCount(), 1);
        QStringList warnings;
        QCOMPARE(fileNode(QStringLiteral("chain_file_x.zeflcs"))->fileContent(warnings), content);
        return;
    }
    // Otherwise exactly one whole-file problem is expected, whose text begins with
    // path:line:column, and the file gets no node.
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems.at(0).toString().startsWith(file + QLatin1Char(':') + position),
             qPrintable(problems.at(0).toString()));
    QVERIFY(problems.at(0).wholeFile);
    QVERIFY(!fileNode(QStringLiteral("chain_file_x.zeflcs")));
}

// Both chains named c are loaded, so childCount is 2, and the duplicate is reported. The raw
// string keeps its newline and indentation, and the refused save must leave those exact bytes on
// disk.
void TestWorkspace::chainsOfOneNameNeverOverwritten() {
    QTemporaryDir directory;
    const QString file = directory.filePath(QStringLiteral("chain_file_x.zeflcs"));
    const QByteArray content = R"({"possible_link_chains":[{"link_chain_type":"c","types":["a"]},
        {"link_chain_type":"c","types":["b"]}]})";
    writeFile(file, content);
    const QList<ReadProblem> problems = load(directory.path());
    QCOMPARE(problems.size(), 1);
    QCOMPARE(problems.at(0).toString(), file + QStringLiteral(": more than one chain is named c"));
    const auto node = fileNode(QStringLiteral("chain_file_x.zeflcs"));
    QCOMPARE(node->childCount(), 2);
    QCOMPARE(node->loadProblem().toString(), problems.at(0).toString());
    node->setChanged(true);
    QStringList warnings;
    QVERIFY(!node->saveTo(QDir(directory.path()), warnings));
    QCOMPARE(readFile(file), content);
}

void TestWorkspace::duplicateKeysReported_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("problem");

    QTest::newRow("module file")
        << QStringLiteral("module_a.zef")
        << QByteArray("{\"module\" : {\"type\" : [{\"name\" : \"a\",\n\"name\" : \"b\"}]}}")
        << QStringLiteral("module_a.zef:2:1: duplicate key \"name\": only its last value is kept");
    QTest::newRow("chain file")
        << QStringLiteral("chain_file_x.zeflcs")
        << QByteArray("{\"possible_link_chains\" : [{\"link_chain_type\" : \"c\", \"types\" : "
                      "[\"a\"],\n  \"types\" : [\"b\"]}]}")
        << QStringLiteral(
               "chain_file_x.zeflcs:2:3: duplicate key \"types\": only its last value is kept");
}

void TestWorkspace::duplicateKeysReported() {
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, problem);

    QTemporaryDir directory;
    writeFile(directory.filePath(file), content);
    const QList<ReadProblem> problems = load(directory.path());
    QCOMPARE(problems.size(), 1);
    // The expected text is relative, so directory.filePath adds the same prefix that the reported
    // path carries.
    QCOMPARE(problems.at(0).toString(), directory.filePath(problem));
    // The file is loaded with the last value; only the earlier one is lost, and said so.
    QVERIFY(!problems.at(0).wholeFile);
    // Each file still loads its single type or chain, built from the last value of the repeated
    // key.
    QCOMPARE(fileNode(file)->childCount(), 1);
}

// Only the nested table is marked changed. Saving the module is expected to clear the flags of the
// module, its type and its table, while the root's flag stays set.
void TestWorkspace::saveWritesLayoutAndClearsFlags() {
    QTemporaryDir directory;
    writeFile(directory.filePath(QStringLiteral("module_a.zef")),
              R"({"module":{"type":[{"name":"t","additional_tables":[{"name":"x"}]}]}})");
    load(directory.path());
    const auto root = ZefFiles::instance();
    const auto module = fileNode(QStringLiteral("module_a.zef"));
    const auto table = module->child(0)->child(0);
    table->setChanged(true);
    QStringList warnings;
    QVERIFY(module->saveTo(QDir(directory.path()), warnings));
    QVERIFY(warnings.isEmpty());
    QVERIFY(!module->isChanged());
    QVERIFY(!module->child(0)->isChanged());
    QVERIFY(!table->isChanged());
    QVERIFY(root->isChanged());
    const QByteArray written = readFile(directory.filePath(QStringLiteral("module_a.zef")));
    // This is the editor's layout: a tab for each of the first levels, a tab plus four spaces for
    // array elements, and spaces around each colon.
    QVERIFY2(written.startsWith(
                 "{\n\t\"module\" : {\n\t\t\"type\" : [\n\t\t    {\n\t\t    \t\"name\" : \"t\",\n"),
             written.constData());
    // The input type has no "fields", so none may be written. The file must end with the closing
    // brackets and a final newline.
    QVERIFY(!written.contains("\"fields\""));
    QVERIFY(written.endsWith("\t\t]\n\t}\n}\n"));
    // No temporary file is left beside it.
    QCOMPARE(QDir(directory.path()).entryList(QDir::Files).size(), 1);
}

// The target directory does not exist, so the save fails. The flags set before the save stay as
// they were: the module and type t stay changed, and u, which was never marked, stays clear.
void TestWorkspace::failedSaveKeepsFlags() {
    QTemporaryDir directory;
    writeFile(directory.filePath(QStringLiteral("module_a.zef")),
              R"({"module":{"type":[{"name":"t"},{"name":"u"}]}})");
    load(directory.path());
    const auto module = fileNode(QStringLiteral("module_a.zef"));
    module->child(0)->setChanged(true);
    QStringList warnings;
    QVERIFY(!module->saveTo(QDir(directory.filePath(QStringLiteral("missing"))), warnings));
    QCOMPARE(warnings.size(), 1);
    QVERIFY(module->isChanged());
    QVERIFY(module->child(0)->isChanged());
    QVERIFY(!module->child(1)->isChanged());
}

namespace {

// Saves every file node of the root into directory; the names of the files written.
QStringList saveAll(const QString &directory) {
    // Warnings are discarded. A node whose saveTo returns false is simply not listed, so callers
    // find refused saves by comparing the list. Each node is saved whether or not it is marked
    // changed.
    const auto root = ZefFiles::instance();
    QStringList saved;
    for (int row = 0; row < root->childCount(); ++row) {
        QStringList warnings;
        const auto node = root->child(row).staticCast<ZefFileNode>();
        if (node->saveTo(QDir(directory), warnings))
            saved << node->name();
    }
    return saved;
}

} // namespace

// Every odd form the reader accepts comes back in the editor's layout.
void TestWorkspace::formatsOddForms() {
    // No node is marked changed, yet all three files are expected to be written. The output of
    // each must equal the formatted fixture's file of the same name.
    QTemporaryDir directory;
    copyDirectory(oddWorkspace, directory.path());
    load(directory.path());
    const QStringList saved = saveAll(directory.path());
    QCOMPARE(saved, (QStringList{QStringLiteral("module_A.zef"), QStringLiteral("module_b.zef"),
                                 QStringLiteral("chain_file_x.zeflcs")}));
    for (const QString &name : saved)
        QCOMPARE(readFile(directory.filePath(name)),
                 readFile(QDir(formattedWorkspace).filePath(name)));
}

// Loading, saving and loading again gives the same tree and the same bytes.
void TestWorkspace::roundTrip() {
    // The formatted fixture must be a fixed point: saving it gives back its own bytes, and loading
    // those bytes again gives the same tree description.
    QTemporaryDir directory;
    copyDirectory(formattedWorkspace, directory.path());
    load(directory.path());
    const QString firstTree = describe(ZefFiles::instance());
    const QStringList saved = saveAll(directory.path());
    QCOMPARE(saved.size(), 3);
    for (const QString &name : saved)
        QCOMPARE(readFile(directory.filePath(name)),
                 readFile(QDir(formattedWorkspace).filePath(name)));
    clearRoot();
    load(directory.path());
    const QString secondTree = describe(ZefFiles::instance());
    // Both whole tree descriptions are printed before the comparison so that a difference can be
    // read in full.
    if (secondTree != firstTree)
        qWarning("%s\n----\n%s", qPrintable(firstTree), qPrintable(secondTree));
    QCOMPARE(secondTree, firstTree);
}

QTEST_MAIN(TestWorkspace)
#include "test_workspace.moc"
