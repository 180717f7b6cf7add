// zef.exe run as a child process: its two command lines, its errors and its usage.
#include "test_installation.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

Run runTool(const QStringList &arguments, const QString &workingDirectory = QDir::currentPath()) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), workingDirectory);
    environment.remove(QStringLiteral("VELMORIC_PRIVATE_KEY"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingDirectory);
    process.start(QStringLiteral(ZEF_EXE_PROGRAM), arguments);
    Run run;
    if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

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
};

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

void TestZefExe::allTypesWithoutSystemTypeFails() {
    const TestInstallation installation({QStringLiteral("module_a.zef")}, false);
    const Run run = runTool({QStringLiteral("-x")}, installation.base());
    QVERIFY(run.exitCode > 0);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains(QLatin1String("system.private")), qPrintable(run.err));
}

void TestZefExe::allTypesWithoutDefinitionDirectoryFails() {
    const TestInstallation installation({});
    QVERIFY(QDir(installation.definitionDirectory()).removeRecursively());
    const Run run = runTool({QStringLiteral("-x")}, installation.base());
    QVERIFY(run.exitCode > 0);
    QVERIFY2(run.err.contains(installation.definitionDirectory()), qPrintable(run.err));
}

QTEST_GUILESS_MAIN(TestZefExe)
#include "tst_zef_exe.moc"
