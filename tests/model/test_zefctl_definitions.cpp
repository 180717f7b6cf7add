// "zefctl fmt" and "zefctl check" run as child processes on copies of definition directories.
#include "model_test_support.h"
#include "tests/test_paths.h"

#include "framework/regular_file.h"
#include "tests/support/bad_file.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace ModelTestSupport;

namespace {

// Root of the model fixtures; copyFixture and checkJudgesAsTheEditor name subdirectories of it.
const QString fixtures = sourcePath(QStringLiteral("tests/model/fixtures"));

// exitCode stays -1 when the tool did not finish normally, so every comparison with 0, 1 or 2
// fails instead of passing by chance.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the built tool and waits up to 30 seconds. If it times out, cannot start or crashes, the
// default Run is returned with empty output. stdout and stderr are kept apart, because the tests
// check which stream each message goes to.
Run zefctl(const QStringList &arguments) {
    QProcess process;
    process.start(buildPath(QStringLiteral("tools/zefctl/zefctl")), arguments);
    Run run;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// Copies the regular files of one fixture subdirectory into to. QFile::copy does not overwrite, so
// fixtures copied together must use different file names.
void copyFixture(const QString &name, const QString &to) {
    const QDir source(QDir(fixtures).filePath(name));
    for (const QString &file : source.entryList(QDir::Files))
        QVERIFY(QFile::copy(source.filePath(file), QDir(to).filePath(file)));
}

// Every file of directory with its bytes, to show that nothing was touched.
QMap<QString, QByteArray> snapshot(const QString &directory) {
    // Comparing two of these maps checks both the set of file names and every file's bytes;
    // subdirectories are not included.
    QMap<QString, QByteArray> files;
    for (const QString &file : QDir(directory).entryList(QDir::Files))
        files.insert(file, readFile(QDir(directory).filePath(file)));
    return files;
}

} // namespace

// Each test runs the tool on a temporary copy, so the fixtures in the source tree are never the
// files being rewritten.
class TestZefctlDefinitions : public QObject {
    Q_OBJECT

private slots:
    void fmtRewritesThenCheckFindsNothing();
    void fmtCheckWritesNothing();
    void fmtLeavesUnreadableFilesAlone();
    void checkReports();
    void checkOnCleanDirectory();
    void checkJudgesAsTheEditor_data();
    void checkJudgesAsTheEditor();
    void fmtNamesDuplicateKeys();
    void badFilesAreReported_data();
    void badFilesAreReported();
    void usageErrors_data();
    void usageErrors();
};

// fmt is expected to print one line for each of the three files it rewrites, to report the deleted
// link a2 => b1 on stderr, and to leave exactly the files of the formatted fixture.
void TestZefctlDefinitions::fmtRewritesThenCheckFindsNothing() {
    QTemporaryDir directory;
    copyFixture(QStringLiteral("odd_workspace"), directory.path());
    const Run first = zefctl({QStringLiteral("fmt"), directory.path()});
    QCOMPARE(first.exitCode, 0);
    QCOMPARE(first.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 3);
    QVERIFY2(first.err.contains(QStringLiteral("Link a2 => b1 deleted")), qPrintable(first.err));
    QCOMPARE(snapshot(directory.path()),
             snapshot(QDir(fixtures).filePath(QStringLiteral("odd_workspace_formatted"))));

    // Running fmt --check on its own output must print nothing and exit 0, so formatting twice
    // changes nothing.
    const Run second = zefctl({QStringLiteral("fmt"), QStringLiteral("--check"), directory.path()});
    QCOMPARE(second.exitCode, 0);
    QCOMPARE(second.out, QString());
    QCOMPARE(second.err, QString());
}

// fmt --check on unformatted input exits 1 and lists the three files that would change, each by
// full path, without writing any of them.
void TestZefctlDefinitions::fmtCheckWritesNothing() {
    QTemporaryDir directory;
    copyFixture(QStringLiteral("odd_workspace"), directory.path());
    const auto before = snapshot(directory.path());
    const Run run = zefctl({QStringLiteral("fmt"), QStringLiteral("--check"), directory.path()});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.out.contains(QDir(directory.path()).filePath(QStringLiteral("module_b.zef"))),
             qPrintable(run.out));
    QCOMPARE(run.out.count(QLatin1Char('\n')), 3);
    QCOMPARE(snapshot(directory.path()), before);
}

// The same rules are checked for fmt and for fmt --check: exit 2, nothing on stdout, every
// unreadable file named on stderr, and no file in the directory changed.
void TestZefctlDefinitions::fmtLeavesUnreadableFilesAlone() {
    QTemporaryDir directory;
    copyFixture(QStringLiteral("odd_workspace_formatted"), directory.path());
    copyFixture(QStringLiteral("unreadable_files"), directory.path());
    const auto before = snapshot(directory.path());
    for (const QStringList &arguments :
         {QStringList{QStringLiteral("fmt"), directory.path()},
          QStringList{QStringLiteral("fmt"), QStringLiteral("--check"), directory.path()}}) {
        const Run run = zefctl(arguments);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.contains(QStringLiteral("module_broken.zef:2:83: syntax error")),
                 qPrintable(run.err));
        QVERIFY2(run.err.contains(QStringLiteral("module_shape.zef: ")), qPrintable(run.err));
        QVERIFY2(run.err.contains(QStringLiteral("chain_file_bad.zeflcs:1:")), qPrintable(run.err));
        QVERIFY2(run.err.contains(QStringLiteral("chain_file_shape.zeflcs: ")),
                 qPrintable(run.err));
        QCOMPARE(snapshot(directory.path()), before);
    }
}

// module_c-d.zef is built to set off the name checks at once: a '-' in the file name, a space in a
// type name, fields x and X, an empty field name, table fields c and C, and table t twice. The
// expectations report X and C as repeated, so field names are compared without regard to case and
// the later one is named.
void TestZefctlDefinitions::checkReports() {
    QTemporaryDir directory;
    copyFixture(QStringLiteral("odd_workspace_formatted"), directory.path());
    copyFixture(QStringLiteral("unreadable_files"), directory.path());
    writeFile(QDir(directory.path()).filePath(QStringLiteral("module_c-d.zef")),
              R"({"module":{"type":[{"name":"bad name","fields":[{"name":"x"},{"name":"X"},
                  {"name":""}],"additional_tables":[{"name":"t","fields":[{"name":"c"},
                  {"name":""},{"name":"C"}]},{"name":"t"}]}]}})");
    const auto before = snapshot(directory.path());
    const Run run = zefctl({QStringLiteral("check"), directory.path()});
    // check writes its findings to stdout, writes nothing to stderr, exits 1, and only reads.
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QString());
    const QString prefix = directory.path() + QLatin1Char('/');
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList expected = {
        prefix + QStringLiteral("module_broken.zef:2:83: syntax error"),
        prefix + QStringLiteral("module_shape.zef: the document is not an object whose \"module\" "
                                "object holds a \"type\" array"),
        prefix + QStringLiteral("chain_file_shape.zeflcs: the document is not an object with a "
                                "\"possible_link_chains\" array"),
        prefix +
            QStringLiteral("module_A.zef: type \"a1\": link to \"nowhere\", which names no type"),
        prefix + QStringLiteral("module_b.zef: type \"a1\" is already defined in ") + prefix +
            QStringLiteral("module_A.zef"),
        prefix +
            QStringLiteral("module_c-d.zef: the file name contains characters the editor refuses"),
        prefix + QStringLiteral("module_c-d.zef: type \"bad name\": the name is empty or has "
                                "characters the editor refuses"),
        prefix + QStringLiteral("module_c-d.zef: type \"bad name\": field \"X\" appears twice"),
        prefix + QStringLiteral("module_c-d.zef: type \"bad name\": a field without a name"),
        prefix + QStringLiteral(
                     "module_c-d.zef: type \"bad name\", table \"t\": a field without a name"),
        prefix + QStringLiteral(
                     "module_c-d.zef: type \"bad name\", table \"t\": field \"C\" appears twice"),
        prefix + QStringLiteral("module_c-d.zef: type \"bad name\": table \"t\" appears twice"),
        prefix + QStringLiteral(
                     "chain_file_x.zeflcs: chain \"ghost\": member \"no_such_type\" names no type"),
    };
    // Each expected line must be present, in any order.
    for (const QString &line : expected)
        QVERIFY2(lines.contains(line),
                 qPrintable(line + QLatin1String("\n--- not in ---\n") + run.out));
    // chain_file_bad.zeflcs has no fixed column, so only its line prefix is matched. It is the
    // extra line counted by the +1 below.
    QVERIFY2(run.out.contains(prefix + QStringLiteral("chain_file_bad.zeflcs:1:")),
             qPrintable(run.out));
    // With the total count pinned as well, no finding outside the list can slip through.
    QCOMPARE(lines.size(), expected.size() + 1);
    QCOMPARE(snapshot(directory.path()), before);
}

// Every link and chain member names an existing type, so check must stay silent on both streams
// and exit 0.
void TestZefctlDefinitions::checkOnCleanDirectory() {
    QTemporaryDir directory;
    writeFile(
        QDir(directory.path()).filePath(QStringLiteral("module_a.zef")),
        R"({"module":{"type":[{"name":"a","links":[{"name":"b","parent":"true","count":1}]},{"name":"b"}]}})");
    writeFile(QDir(directory.path()).filePath(QStringLiteral("chain_file_x.zeflcs")),
              R"({"possible_link_chains":[{"link_chain_type":"c","types":["a","b"]}]})");
    const Run run = zefctl({QStringLiteral("check"), directory.path()});
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
}

void TestZefctlDefinitions::checkJudgesAsTheEditor_data() {
    QTest::addColumn<QString>("fixture"); // in fixtures/load_findings
    QTest::addColumn<QString>("file");    // its name in the checked directory
    QTest::addColumn<QString>("finding"); // after "DIR/"; empty: nothing to report

    // The same module content is used under several file names, so only the rule for names decides
    // each of the first rows.
    const QString plain = QStringLiteral("module_plain.zef");
    QTest::newRow("file name the editor makes from or.ders")
        << plain << QStringLiteral("or.ders.zef") << QString();
    QTest::newRow("file name typed whole") << plain << QStringLiteral("orders.zef") << QString();
    QTest::newRow("file name the editor refuses")
        << plain << QStringLiteral("a.b.c.zef")
        << QStringLiteral("a.b.c.zef: the file name contains characters the editor refuses");
    // The single finding is the duplicate chain k. It shows that a .zeflcs file without the
    // chain_file_ prefix is still read as a chain file and that the name x.y is accepted.
    QTest::newRow("chain file name the editor makes")
        << QStringLiteral("chain_file_twice.zeflcs") << QStringLiteral("x.y.zeflcs")
        << QStringLiteral("x.y.zeflcs: more than one chain is named k");
    QTest::newRow("duplicate key in a module")
        << QStringLiteral("module_twice.zef") << QStringLiteral("module_twice.zef")
        << QStringLiteral(
               "module_twice.zef:2:1: duplicate key \"name\": only its last value is kept");
    QTest::newRow("raw TAB in a chain file string")
        << QStringLiteral("chain_file_tab.zeflcs") << QStringLiteral("chain_file_tab.zeflcs")
        << QStringLiteral("chain_file_tab.zeflcs:1:47: syntax error");
}

// The fixture is copied under the name the row gives. stderr must be empty in every row. A finding
// must be the only stdout line and give exit 1; no finding means no output and exit 0.
void TestZefctlDefinitions::checkJudgesAsTheEditor() {
    QFETCH(QString, fixture);
    QFETCH(QString, file);
    QFETCH(QString, finding);

    QTemporaryDir directory;
    QVERIFY(QFile::copy(QDir(fixtures).filePath(QStringLiteral("load_findings/") + fixture),
                        QDir(directory.path()).filePath(file)));
    const Run run = zefctl({QStringLiteral("check"), directory.path()});
    QCOMPARE(run.err, QString());
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (finding.isEmpty()) {
        QCOMPARE(lines, QStringList());
        QCOMPARE(run.exitCode, 0);
    } else {
        QCOMPARE(lines, QStringList{QDir(directory.path()).filePath(finding)});
        QCOMPARE(run.exitCode, 1);
    }
}

// Only the duplicate-key message on stderr, with its 2:1 position, is checked here; the exit code
// is not.
void TestZefctlDefinitions::fmtNamesDuplicateKeys() {
    QTemporaryDir directory;
    copyFixture(QStringLiteral("load_findings"), directory.path());
    const Run run = zefctl({QStringLiteral("fmt"), QStringLiteral("--check"), directory.path()});
    const QString file = QDir(directory.path()).filePath(QStringLiteral("module_twice.zef"));
    QVERIFY2(run.err.contains(file + QStringLiteral(":2:1: duplicate key \"name\"")),
             qPrintable(run.err));
}

// Every bad kind is tried as a module and as a chain file, under both commands. check is expected
// to exit 1, reporting it as a finding, and fmt to exit 2, refusing as it does for unreadable
// files.
void TestZefctlDefinitions::badFilesAreReported_data() {
    QTest::addColumn<BadFile>("kind");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    for (const BadFile kind : bad_file::all()) {
        for (const QString &file :
             {QStringLiteral("module_x.zef"), QStringLiteral("chain_file_x.zeflcs")}) {
            const QByteArray row = QByteArray(bad_file::name(kind)) + " as " + file.toLatin1();
            QTest::newRow(QByteArray(row + ", check").constData())
                << kind << file << QStringList{QStringLiteral("check")} << 1;
            QTest::newRow(QByteArray(row + ", fmt").constData())
                << kind << file << QStringList{QStringLiteral("fmt")} << 2;
        }
    }
}

// Whatever bears a definition file's name is reported like any file that cannot be read.
void TestZefctlDefinitions::badFilesAreReported() {
    QFETCH(BadFile, kind);
    QFETCH(QString, file);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QTemporaryDir directory;
    copyFixture(QStringLiteral("odd_workspace_formatted"), directory.path());
    const QString path = QDir(directory.path()).filePath(file);
    QVERIFY(bad_file::plant(path, kind, velmoric::read_limit::definition));
    // arguments is a copy from QFETCH, so appending the directory does not change the row's data.
    const Run run = zefctl(arguments << directory.path());
    QCOMPARE(run.exitCode, exitCode);
    // check reports on stdout and fmt on stderr, so both streams are searched together. The path
    // followed by ':' is enough to show the file was named.
    const QString output = run.out + run.err;
    QVERIFY2(output.contains(path + QLatin1Char(':')), qPrintable(output));
    QVERIFY(bad_file::untouched(path, kind, velmoric::read_limit::definition));
}

// An unknown option such as --force gets the same "expected one directory" message as a wrong
// number of arguments.
void TestZefctlDefinitions::usageErrors_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("fmt without directory")
        << QStringList{QStringLiteral("fmt")} << QStringLiteral("expected one directory");
    QTest::newRow("fmt with two directories")
        << QStringList{QStringLiteral("fmt"), QStringLiteral("/tmp"), QStringLiteral("/tmp")}
        << QStringLiteral("expected one directory");
    QTest::newRow("fmt unknown option")
        << QStringList{QStringLiteral("fmt"), QStringLiteral("--force"), QStringLiteral("/tmp")}
        << QStringLiteral("expected one directory");
    QTest::newRow("fmt missing directory")
        << QStringList{QStringLiteral("fmt"), QStringLiteral("/nonexistent/defs")}
        << QStringLiteral("/nonexistent/defs: not a directory");
    QTest::newRow("check without directory")
        << QStringList{QStringLiteral("check")} << QStringLiteral("expected one directory");
    QTest::newRow("check missing directory")
        << QStringList{QStringLiteral("check"), QStringLiteral("/nonexistent/defs")}
        << QStringLiteral("/nonexistent/defs: not a directory");
}

// Every usage error is expected to exit 2 with nothing on stdout and its message on stderr.
void TestZefctlDefinitions::usageErrors() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Run run = zefctl(arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
}

QTEST_MAIN(TestZefctlDefinitions)
#include "test_zefctl_definitions.moc"
