// zef.exe run as a child process: its two command lines, its errors and its usage.
#include "test_installation.h"
#include "tests/test_paths.h"

#include "framework/regular_file.h"
#include "tests/support/bad_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

namespace {

// exitCode stays -1 and both texts stay empty when the tool did not finish within 20 seconds or
// did not exit normally.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// key, when given, goes to VELMORIC_PRIVATE_KEY.
Run runTool(const QStringList &arguments, const QString &workingDirectory = QDir::currentPath(),
            const QString &key = QString(),
            const QString &program = testEnvironmentPath("ZEF_EXE_PROGRAM")) {
    // HOME is set to the working directory, so user settings are looked up under it, as in
    // badSettingsAreSkipped. A null key (the default) leaves VELMORIC_PRIVATE_KEY unset, while an
    // empty but non-null key would set it to an empty value.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), workingDirectory);
    environment.remove(QStringLiteral("VELMORIC_PRIVATE_KEY"));
    if (!key.isNull())
        environment.insert(QStringLiteral("VELMORIC_PRIVATE_KEY"), key);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    Run run;
    // A timeout or crash returns the default Run, and the -1 exit code then fails any comparison
    // with 0, 1 or > 0.
    if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Resolves name under the workspace/ fixture directory through TestInstallation::fixture.
QString workspaceFile(const QString &name) {
    return TestInstallation::fixture(QStringLiteral("workspace/") + name);
}

} // namespace

class TestZefExe : public QObject {
    Q_OBJECT
private slots:
    void otherArgumentListsPrintUsage_data();
    void otherArgumentListsPrintUsage();
    void singleTypeIsReported_data();
    void singleTypeIsReported();
    void singleTypeFailures_data();
    void singleTypeFailures();
    void allTypesReportsEveryTypeInOrder();
    void allTypesFindsTheRootAboveTheWorkingDirectory();
    void allTypesWritesNothingWhenAModuleIsUnreadable();
    void allTypesWithoutSystemTypeFails();
    void allTypesWithoutDefinitionDirectoryFails();
    void badSettingsAreSkipped_data();
    void badSettingsAreSkipped();
    void badModuleFilesAreReported_data();
    void badModuleFilesAreReported();
    void wrongKeyLengthIsNamed();
    void messagesFollowTheUsersLanguage();
};

// Each row is an argument list the tool must refuse with its usage text. The list covers wrong
// combinations, a missing or empty value, an unknown option or format, and --apply-plan mixed with
// another mode or given without a file.
void TestZefExe::otherArgumentListsPrintUsage_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("none") << QStringList();
    QTest::newRow("unknown option") << QStringList{QStringLiteral("-y")};
    QTest::newRow("-x twice") << QStringList{QStringLiteral("-x"), QStringLiteral("-x")};
    QTest::newRow("-i without -t")
        << QStringList{QStringLiteral("-i"), workspaceFile(QStringLiteral("module_a.zef"))};
    QTest::newRow("-t without value") << QStringList{
        QStringLiteral("-i"), workspaceFile(QStringLiteral("module_a.zef")), QStringLiteral("-t")};
    QTest::newRow("-x with -i") << QStringList{QStringLiteral("-x"), QStringLiteral("-i"),
                                               workspaceFile(QStringLiteral("module_a.zef")),
                                               QStringLiteral("-t"), QStringLiteral("alpha")};
    QTest::newRow("empty type") << QStringList{QStringLiteral("-i"),
                                               workspaceFile(QStringLiteral("module_a.zef")),
                                               QStringLiteral("-t"), QString()};
    QTest::newRow("--format without --plan")
        << QStringList{QStringLiteral("--format"), QStringLiteral("json"), QStringLiteral("-x")};
    QTest::newRow("unknown format")
        << QStringList{QStringLiteral("--plan"), QStringLiteral("--format"), QStringLiteral("xml"),
                       QStringLiteral("-x")};
    QTest::newRow("--apply-plan with -x") << QStringList{
        QStringLiteral("--apply-plan"), QStringLiteral("plan.json"), QStringLiteral("-x")};
    QTest::newRow("--apply-plan with --plan") << QStringList{
        QStringLiteral("--plan"), QStringLiteral("--apply-plan"), QStringLiteral("plan.json")};
    QTest::newRow("--apply-plan without a file") << QStringList{QStringLiteral("--apply-plan")};
}

// With the default working directory, these runs depend only on the arguments. The exit code must
// be above 0, stdout must be empty, and stderr must start with the usage line.
void TestZefExe::otherArgumentListsPrintUsage() {
    QFETCH(QStringList, arguments);
    const Run run = runTool(arguments);
    QVERIFY(run.exitCode > 0);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.startsWith(QLatin1String("usage: zef.exe -i MODULE_FILE -t TYPE")),
             qPrintable(run.err));
}

void TestZefExe::singleTypeIsReported_data() {
    QTest::addColumn<QString>("moduleFile");
    QTest::addColumn<QString>("typeName");
    QTest::newRow("second type") << workspaceFile(QStringLiteral("module_a.zef"))
                                 << QStringLiteral("beta");
    QTest::newRow("type with a table")
        << workspaceFile(QStringLiteral("module_a.zef")) << QStringLiteral("alpha");
}

// The run must produce exactly one "[V]" line and that line must name the type, with an empty
// stderr and code 0.
void TestZefExe::singleTypeIsReported() {
    QFETCH(QString, moduleFile);
    QFETCH(QString, typeName);
    // The type goes into the installation's default database, found from the working directory.
    const TestInstallation installation({});
    const Run run = runTool({QStringLiteral("-i"), moduleFile, QStringLiteral("-t"), typeName},
                            installation.base());
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out.count(QLatin1String("[V]")), 1);
    QVERIFY2(run.out.contains(typeName), qPrintable(run.out));
}

// Each row gives a module file, a type and a piece of text that the error message must contain.
void TestZefExe::singleTypeFailures_data() {
    QTest::addColumn<QString>("moduleFile");
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing file") << workspaceFile(QStringLiteral("module_none.zef"))
                                  << QStringLiteral("alpha") << QStringLiteral("module_none.zef");
    QTest::newRow("unknown type") << workspaceFile(QStringLiteral("module_a.zef"))
                                  << QStringLiteral("gamma") << QStringLiteral("gamma");
    // The parser's position, line 6, where the trailing comma meets the brace.
    QTest::newRow("unreadable module")
        << workspaceFile(QStringLiteral("module_broken.zef")) << QStringLiteral("lost")
        << QStringLiteral("module_broken.zef:6:");
    QTest::newRow("not a module") << TestInstallation::fixture(
                                         QStringLiteral("modules/module_shapeless.zef"))
                                  << QStringLiteral("alpha") << QStringLiteral("\"module\"");
    // The name reaches the tool whole and is refused as a table name.
    QTest::newRow("name with spaces")
        << TestInstallation::fixture(QStringLiteral("modules/module_spaces.zef"))
        << QStringLiteral("my type")
        << QStringLiteral("\"my type\" cannot be a table or column name");
}

// A failure writes no "[V]" line and exits above 0, and its stderr must start with "zef.exe: " and
// contain the row's reason.
void TestZefExe::singleTypeFailures() {
    QFETCH(QString, moduleFile);
    QFETCH(QString, typeName);
    QFETCH(QString, reason);
    const TestInstallation installation({});
    const Run run = runTool({QStringLiteral("-i"), moduleFile, QStringLiteral("-t"), typeName},
                            installation.base());
    QVERIFY(run.exitCode > 0);
    QVERIFY(!run.out.contains(QLatin1String("[V]")));
    QVERIFY2(run.err.startsWith(QLatin1String("zef.exe: ")) && run.err.contains(reason),
             qPrintable(run.err));
}

// Only lines containing "[V]" are kept. There must be three, naming alpha, beta and gamma in that
// order.
void TestZefExe::allTypesReportsEveryTypeInOrder() {
    const TestInstallation installation({QStringLiteral("module_b.zef"),
                                         QStringLiteral("module_a.zef"),
                                         QStringLiteral("chain_file_c.zeflcs")});
    const Run run = runTool({QStringLiteral("-x")}, installation.base());
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    const QStringList lines =
        run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).filter(QStringLiteral("[V]"));
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.at(0).contains(QLatin1String("alpha")));
    QVERIFY(lines.at(1).contains(QLatin1String("beta")));
    QVERIFY(lines.at(2).contains(QLatin1String("gamma")));
}

// Run from bin/linux, two levels below the base, -x must still find the installation and report
// its one type.
void TestZefExe::allTypesFindsTheRootAboveTheWorkingDirectory() {
    const TestInstallation installation({QStringLiteral("module_b.zef")});
    const QString below = installation.base() + QStringLiteral("/bin/linux");
    QDir().mkpath(below);
    const Run run = runTool({QStringLiteral("-x")}, below);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out.count(QLatin1String("[V]")), 1);
}

void TestZefExe::allTypesWritesNothingWhenAModuleIsUnreadable() {
    const TestInstallation installation({QStringLiteral("module_a.zef"),
                                         QStringLiteral("module_broken.zef"),
                                         QStringLiteral("module_b.zef")});
    const Run run = runTool({QStringLiteral("-x")}, installation.base());
    QVERIFY(run.exitCode > 0);
    QCOMPARE(run.out.count(QLatin1String("[V]")), 0);
    QVERIFY(!QFile::exists(installation.base() + QStringLiteral("/db/demo.sqlite")));
    QVERIFY2(run.err.contains(QLatin1String("module_broken.zef:6:")), qPrintable(run.err));
    QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
}

// The error must name system.private, and stdout must be empty.
void TestZefExe::allTypesWithoutSystemTypeFails() {
    const TestInstallation installation({QStringLiteral("module_a.zef")}, false);
    const Run run = runTool({QStringLiteral("-x")}, installation.base());
    QVERIFY(run.exitCode > 0);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains(QLatin1String("system.private")), qPrintable(run.err));
}

// After the definition directory is deleted, the error must name its full path.
void TestZefExe::allTypesWithoutDefinitionDirectoryFails() {
    const TestInstallation installation({});
    QVERIFY(QDir(installation.definitionDirectory()).removeRecursively());
    const Run run = runTool({QStringLiteral("-x")}, installation.base());
    QVERIFY(run.exitCode > 0);
    QVERIFY2(run.err.contains(installation.definitionDirectory()), qPrintable(run.err));
}

// Each of three settings files (two at the base, one under the HOME that runTool sets) crossed
// with each BadFile kind.
void TestZefExe::badSettingsAreSkipped_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<BadFile>("kind");
    const QStringList files{QStringLiteral("system.json"), QStringLiteral("system.dynamic.private"),
                            QStringLiteral(".narov/velmoric/demo/demo/settings/system.json")};
    for (const QString &file : files) {
        for (const BadFile kind : bad_file::all())
            QTest::newRow(
                qPrintable(file + QStringLiteral(": ") + QLatin1String(bad_file::name(kind))))
                << file << kind;
    }
}

// A settings file that cannot be read is one without the setting: no hang, no endless read.
void TestZefExe::badSettingsAreSkipped() {
    // The file is planted with the settings read limit. The tool must still succeed and report
    // types, and the bad file must be left as it was.
    QFETCH(QString, file);
    QFETCH(BadFile, kind);
    const TestInstallation installation({QStringLiteral("module_a.zef")});
    const QString path = installation.base() + QLatin1Char('/') + file;
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QVERIFY(bad_file::plant(path, kind, velmoric::read_limit::settings));
    const Run run = runTool({QStringLiteral("-x")}, installation.base());
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.contains(QLatin1String("[V]")));
    QVERIFY(bad_file::untouched(path, kind, velmoric::read_limit::settings));
}

// For each kind there are three rows: as a module with -x, as a module with -i, and as a chain
// file with -x.
void TestZefExe::badModuleFilesAreReported_data() {
    QTest::addColumn<BadFile>("kind");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("allTypes");
    const QString module = QStringLiteral("module_x.zef");
    const QString chainFile = QStringLiteral("chain_file_x.zeflcs");
    for (const BadFile kind : bad_file::all()) {
        const QString name = QLatin1String(bad_file::name(kind));
        QTest::newRow(qPrintable(name + QStringLiteral(" as a module, -x")))
            << kind << module << true;
        QTest::newRow(qPrintable(name + QStringLiteral(" as a module, -i")))
            << kind << module << false;
        QTest::newRow(qPrintable(name + QStringLiteral(" as a chain file, -x")))
            << kind << chainFile << true;
    }
}

// Nothing is written unless every definition could be read, and the one that could not is named.
void TestZefExe::badModuleFilesAreReported() {
    // The bad file is planted in the definition directory with the definition read limit. -i
    // points at it directly, while -x finds it among the definitions.
    QFETCH(BadFile, kind);
    QFETCH(QString, file);
    QFETCH(bool, allTypes);
    const TestInstallation installation({QStringLiteral("module_a.zef")});
    const QString path = installation.definitionDirectory() + QLatin1Char('/') + file;
    QVERIFY(bad_file::plant(path, kind, velmoric::read_limit::definition));
    const QStringList arguments = allTypes
                                      ? QStringList{QStringLiteral("-x")}
                                      : QStringList{QStringLiteral("-i"), path,
                                                    QStringLiteral("-t"), QStringLiteral("alpha")};
    const Run run = runTool(arguments, installation.base());
    // The code must be exactly 1. stderr must start with "zef.exe: " followed by the bad file's
    // path and a ':', and no database file may be created.
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out.count(QLatin1String("[V]")), 0);
    QVERIFY2(run.err.startsWith(QStringLiteral("zef.exe: ") + path + QLatin1Char(':')),
             qPrintable(run.err));
    QVERIFY(!QFile::exists(installation.base() + QStringLiteral("/db/demo.sqlite")));
}

void TestZefExe::wrongKeyLengthIsNamed() {
    const TestInstallation installation({QStringLiteral("module_a.zef")});
    // The 5-byte key "short" must give exit code 1 and exactly this one stderr line.
    const Run run = runTool({QStringLiteral("-x")}, installation.base(), QStringLiteral("short"));
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringLiteral(
                          "zef.exe: VELMORIC_PRIVATE_KEY holds a key of 5 bytes instead of 32\n"));
}

// Installed beside its translations, the tool speaks the language the user chose for the editor;
// the editor's progress marker stays as it is.
void TestZefExe::messagesFollowTheUsersLanguage() {
    // The program is copied to bin/linux/zef.exe so that its translations sit at
    // locale/<language>/bin/linux/zef.exe.tr relative to the same base.
    const TestInstallation installation({QStringLiteral("module_a.zef")});
    const QDir base(installation.base());
    QVERIFY(base.mkpath(QStringLiteral("bin/linux")));
    const QString program = base.filePath(QStringLiteral("bin/linux/zef.exe"));
    QVERIFY(QFile::copy(testEnvironmentPath("ZEF_EXE_PROGRAM"), program));
    // The English layer lies under every other language, as the installation has it.
    for (const QString &shipped : {QStringLiteral("rus"), QStringLiteral("eng")}) {
        const QString description = QStringLiteral("locale/%1/bin/linux/zef.exe.tr").arg(shipped);
        QVERIFY(base.mkpath(QFileInfo(base.filePath(description)).path()));
        QVERIFY(QFile::copy(sourcePath(description), base.filePath(description)));
    }
    // The user's choice goes into the system.json under the HOME that runTool sets, here the base.
    const QString settings = base.filePath(QStringLiteral(".narov/velmoric/demo/demo/settings"));
    QVERIFY(QDir().mkpath(settings));
    QFile language(settings + QStringLiteral("/system.json"));
    QVERIFY(language.open(QIODevice::WriteOnly));
    language.write(R"({ "locale": "rus" })");
    language.close();

    // With rus chosen, the report lines and the database line must come out in Russian, and stderr
    // must stay empty.
    const Run run = runTool({QStringLiteral("-x")}, installation.base(), QString(), program);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(QStringLiteral("[V] тип alpha записан")), qPrintable(run.out));
    QVERIFY2(run.out.contains(QStringLiteral("база данных: ")), qPrintable(run.out));
    QCOMPARE(run.err, QString());

    // A language the tool has no description for: its own texts, and nothing on the error output
    // that the editor would log as an error.
    QVERIFY(language.open(QIODevice::WriteOnly | QIODevice::Truncate));
    language.write(R"({ "locale": "deu" })");
    language.close();
    // With deu there is no description. The tool falls back to its English texts, and stderr must
    // stay empty.
    const Run english = runTool({QStringLiteral("-x")}, installation.base(), QString(), program);
    QCOMPARE(english.exitCode, 0);
    QCOMPARE(english.err, QString());
    QVERIFY2(english.out.contains(QStringLiteral("[V] type alpha done")), qPrintable(english.out));
}

// A QCoreApplication is enough here, since only child processes are run.
QTEST_GUILESS_MAIN(TestZefExe)
#include "tst_zef_exe.moc"
