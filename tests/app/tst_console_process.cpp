// The Save-to-DB runner against a stand-in tool, a missing program and our own zef.exe.
#include "app/chunk_decoder.h"
#include "app/marker_counter.h"
#include "app/zef_console_process.h"
#include "test_installation.h"
#include "tests/test_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTest>

namespace {

// The log rows a runner emitted, as (type, text).
QList<QPair<int, QString>> rows(const QSignalSpy &spy) {
    // Each spy entry holds the arguments of one signalLog emission, in emission order; argument 0
    // is read back through the logType metatype registered in initTestCase and stored as int, so
    // rows compare directly with int(Save), int(Error) and so on.
    QList<QPair<int, QString>> out;
    for (const QList<QVariant> &arguments : spy)
        out.append({arguments.at(0).value<logType>(), arguments.at(1).toString()});
    return out;
}

// Keeps only the texts of one log type, in emission order, so a test can compare, say, the Error
// lines exactly without depending on the Save and Success rows around them.
QStringList textsOf(const QSignalSpy &spy, int type) {
    QStringList out;
    for (const auto &row : rows(spy))
        if (row.first == type)
            out << row.second;
    return out;
}

// The variable is set for the whole test process and is never cleared in this file, so each test
// that depends on a mode sets it again before it builds its runner.
void useFakeTool(const QByteArray &mode) {
    qputenv("ZEF_FAKE_TOOL", mode);
}

} // namespace

// Each data slot fills the table of the test slot with the same name; the runner tests either rely
// on saveType returning only after the tool has ended, or wait on statusUpdate for saveAllTypes
// and applyPlan.
class TestConsoleProcess : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void markersAreCountedAcrossChunks_data();
    void markersAreCountedAcrossChunks();
    void decoderStopsAtZeroAndJoinsCutCharacters();
    void programIsTheToolBesideTheApplication();
    void allTypesCountsEveryMarker_data();
    void allTypesCountsEveryMarker();
    void singleTypeEnds_data();
    void singleTypeEnds();
    void missingToolIsReportedOnce_data();
    void missingToolIsReportedOnce();
    void typeNameWithSpacesIsOneArgument();
    void ourToolRefusesATypeNameWithSpacesWhole();
    void outputAfterAZeroByteIsDropped();
    void everyLineIsItsOwnRow();
    void applyPlanTellsAStalePlan_data();
    void applyPlanTellsAStalePlan();
};

void TestConsoleProcess::initTestCase() {
    // QSignalSpy can record signalLog arguments of type logType only once the type is registered,
    // and rows() reads them back with value<logType>().
    qRegisterMetaType<logType>("logType");
}

// Each row feeds its chunks in order to one MarkerCounter and lists what each call returns; a
// marker cut across chunks counts on the call that completes it, e.g. "x [" then "V] a" gives 0
// then 1.
void TestConsoleProcess::markersAreCountedAcrossChunks_data() {
    QTest::addColumn<QStringList>("chunks");
    QTest::addColumn<QList<int>>("counts");
    QTest::newRow("one per chunk")
        << QStringList{QStringLiteral("[V] a\n"), QStringLiteral("[V] b\n")} << QList<int>{1, 1};
    QTest::newRow("two in one chunk")
        << QStringList{QStringLiteral("[V] a\n[V] b\n")} << QList<int>{2};
    // A missing opening bracket, a lower-case v and a space inside the brackets all fail to match,
    // so only the exact three characters "[V]" count.
    QTest::newRow("none") << QStringList{QStringLiteral("V] [v] [ V]")} << QList<int>{0};
    QTest::newRow("cut after the bracket")
        << QStringList{QStringLiteral("x ["), QStringLiteral("V] a")} << QList<int>{0, 1};
    // "[V] a [V" counts its complete marker and keeps the unfinished "[V"; the lone "]" completes
    // it for 1; "[V]" then counts 1 on its own.
    QTest::newRow("cut before the closing bracket")
        << QStringList{QStringLiteral("[V] a [V"), QStringLiteral("]"), QStringLiteral("[V]")}
        << QList<int>{1, 1, 1};
    // "x]" breaks the held "[V", so the later "]" must not complete anything and every call
    // returns 0.
    QTest::newRow("cut that is no marker")
        << QStringList{QStringLiteral("[V"), QStringLiteral("x]"), QStringLiteral("]")}
        << QList<int>{0, 0, 0};
    // The second "[" has to restart the held match rather than end it, so "V]" completes a marker:
    // 0 then 1.
    QTest::newRow("bracket repeated")
        << QStringList{QStringLiteral("[["), QStringLiteral("V]")} << QList<int>{0, 1};
}

void TestConsoleProcess::markersAreCountedAcrossChunks() {
    QFETCH(QStringList, chunks);
    QFETCH(QList<int>, counts);
    // One counter serves all chunks because the unfinished tail of one chunk is carried into the
    // next call.
    MarkerCounter counter;
    QList<int> got;
    for (const QString &chunk : chunks)
        got << counter.count(chunk);
    QCOMPARE(got, counts);
}

void TestConsoleProcess::decoderStopsAtZeroAndJoinsCutCharacters() {
    ChunkDecoder decoder;
    // "Größe" cut inside the ö and again inside the ß.
    const QByteArray text = QStringLiteral("Gr\u00f6\u00dfe").toUtf8();
    // "Gr" takes 2 UTF-8 bytes and each of the two umlaut letters takes 2, so left(3) ends inside
    // the ö, mid(3, 2) holds the rest of the ö and the first byte of the ß, and mid(5) the rest;
    // the decoder must keep incomplete bytes between calls.
    QString decoded = decoder.decode(text.left(3));
    decoded += decoder.decode(text.mid(3, 2));
    decoded += decoder.decode(text.mid(5));
    QCOMPARE(decoded, QStringLiteral("Gr\u00f6\u00dfe"));
    // The explicit length 11 keeps the zero byte inside the QByteArray; decoding ends at it, so
    // "unseen" never shows.
    QCOMPARE(decoder.decode(QByteArray("seen\0unseen", 11)), QStringLiteral("seen"));
}

void TestConsoleProcess::programIsTheToolBesideTheApplication() {
    ZefConsoleProcess runner;
    // Without setProgram, the runner looks for zef.exe in the directory of the running executable.
    QCOMPARE(runner.program(), QCoreApplication::applicationDirPath() + QStringLiteral("/zef.exe"));
}

void TestConsoleProcess::allTypesCountsEveryMarker_data() {
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QByteArray>("count");
    QTest::addColumn<int>("expected");
    QTest::newRow("one line per type") << QByteArray("markers") << QByteArray("40") << 40;
    // "pairs" leaves ZEF_FAKE_TOOL_COUNT empty; as its row name says, the tool writes two markers
    // in one line and one marker cut between reads, and all three must count.
    QTest::newRow("two in a line and one cut") << QByteArray("pairs") << QByteArray() << 3;
}

void TestConsoleProcess::allTypesCountsEveryMarker() {
    QFETCH(QByteArray, mode);
    QFETCH(QByteArray, count);
    QFETCH(int, expected);
    useFakeTool(mode);
    // Set even when empty, so a count left over from an earlier row cannot reach this one.
    qputenv("ZEF_FAKE_TOOL_COUNT", count);
    ZefConsoleProcess runner;
    QSignalSpy log(&runner, &ZefConsoleProcess::signalLog);
    QSignalSpy progress(&runner, &ZefConsoleProcess::signalCountigProcess);
    QSignalSpy status(&runner, &ZefConsoleProcess::statusUpdate);

    runner.saveAllTypes();
    // saveAllTypes returns before the tool ends, so the test waits up to 20 s for the one
    // statusUpdate it expects.
    QVERIFY(status.wait(20000));
    QCOMPARE(status.size(), 1);
    QCOMPARE(status.first().first().toBool(), true);
    QVERIFY(!progress.isEmpty());
    // The last progress value is the running marker count; with "markers" and 40 it must reach
    // exactly 40.
    QCOMPARE(progress.last().first().toInt(), expected);
    const auto logged = rows(log);
    QCOMPARE(logged.first(), qMakePair(int(Save), QStringLiteral("Start process saving to DB")));
    QCOMPARE(logged.last(), qMakePair(int(Success), QStringLiteral("Update successfull")));
    // The markers in the SaveToDB rows must match the count, so every marker that moved the
    // progress was also logged.
    QCOMPARE(textsOf(log, SaveToDB).join(QString()).count(QLatin1String("[V]")), expected);

    // A second run counts from zero again.
    progress.clear();
    status.clear();
    runner.saveAllTypes();
    QVERIFY(status.wait(20000));
    // Comparing against expected rather than twice expected (40, not 80) shows the count starts
    // from zero on each run.
    QCOMPARE(progress.last().first().toInt(), expected);
}

void TestConsoleProcess::singleTypeEnds_data() {
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QStringList>("errors");
    // Output on stderr becomes Error rows but does not fail a run that exits with 0; only the exit
    // code decides success.
    QTest::newRow("errors written, exit 0")
        << QByteArray("stderr") << true << QStringList{QStringLiteral("trouble")};
    QTest::newRow("exit 3") << QByteArray("fail") << false
                            << QStringList{QStringLiteral("broken"),
                                           QStringLiteral("Update failed")};
    // A crash is reported with code 1, the value of QProcess::Crashed, followed by the same
    // "Update failed" row as a non-zero exit.
    QTest::newRow("crash") << QByteArray("crash") << false
                           << QStringList{QStringLiteral("Failed to start zef.exe, code: 1"),
                                          QStringLiteral("Update failed")};
}

void TestConsoleProcess::singleTypeEnds() {
    QFETCH(QByteArray, mode);
    QFETCH(bool, success);
    QFETCH(QStringList, errors);
    useFakeTool(mode);
    ZefConsoleProcess runner;
    QSignalSpy log(&runner, &ZefConsoleProcess::signalLog);
    QSignalSpy status(&runner, &ZefConsoleProcess::statusUpdate);

    runner.saveType(QStringLiteral("/definitions/module_a.zef"), QStringLiteral("alpha"));
    // Everything arrived from inside the wait.
    QVERIFY(!runner.isRunning());
    QCOMPARE(status.size(), 1);
    QCOMPARE(status.first().first().toBool(), success);
    // A single-type save opens with a Save row naming the type, before any output of the tool.
    QCOMPARE(rows(log).first(), qMakePair(int(Save), QStringLiteral("type name is alpha")));
    QCOMPARE(textsOf(log, Error), errors);
    // The Success row appears only on success, and at most once.
    QCOMPARE(textsOf(log, Success).size(), success ? 1 : 0);
}

void TestConsoleProcess::missingToolIsReportedOnce_data() {
    QTest::addColumn<bool>("allTypes");
    QTest::newRow("single type") << false;
    QTest::newRow("all types") << true;
}

void TestConsoleProcess::missingToolIsReportedOnce() {
    QFETCH(bool, allTypes);
    ZefConsoleProcess runner;
    // The directory does not exist, so the process cannot start, whichever of the two save methods
    // runs it.
    runner.setProgram(QCoreApplication::applicationDirPath() +
                      QStringLiteral("/no-such-dir/zef.exe"));
    QSignalSpy log(&runner, &ZefConsoleProcess::signalLog);
    QSignalSpy status(&runner, &ZefConsoleProcess::statusUpdate);

    if (allTypes)
        runner.saveAllTypes();
    else
        runner.saveType(QStringLiteral("/definitions/module_a.zef"), QStringLiteral("alpha"));
    // A start failure may be reported before the save method returns or later from the event loop,
    // so the test waits only if nothing has arrived yet and then processes events once more, so
    // that a duplicate report would show in the counts.
    if (status.isEmpty())
        QVERIFY(status.wait(20000));
    QCoreApplication::processEvents();
    QCOMPARE(status.size(), 1);
    QCOMPARE(status.first().first().toBool(), false);
    // Code 0 is QProcess::FailedToStart; exactly one such Error row is allowed, with no Success
    // row.
    QCOMPARE(textsOf(log, Error), QStringList{QStringLiteral("Failed to start zef.exe, code: 0")});
    QVERIFY(textsOf(log, Success).isEmpty());
    QVERIFY(!runner.isRunning());
}

void TestConsoleProcess::typeNameWithSpacesIsOneArgument() {
    // In "arguments" mode the tool logs each argument it received as a SaveToDB row, in order.
    useFakeTool("arguments");
    ZefConsoleProcess runner;
    QSignalSpy log(&runner, &ZefConsoleProcess::signalLog);
    // A space in the path and a space and a semicolon in the type name must each arrive inside a
    // single argument, so the four rows show no splitting and no shell reading of the text.
    runner.saveType(QStringLiteral("/definitions dir/module_a.zef"),
                    QStringLiteral("my type; rm -rf x"));
    QCOMPARE(textsOf(log, SaveToDB).join(QLatin1Char('\n')),
             QStringLiteral("argument: -i\nargument: /definitions dir/module_a.zef\nargument: -t\n"
                            "argument: my type; rm -rf x"));
}

void TestConsoleProcess::ourToolRefusesATypeNameWithSpacesWhole() {
    // Our zef.exe finds its installation from the working directory, as under the editor.
    const TestInstallation installation({});
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(installation.base()));
    ZefConsoleProcess runner;
    // The program path comes from the test environment; the tool's own name check is exercised
    // here, not a mode.
    runner.setProgram(testEnvironmentPath("ZEF_EXE_PROGRAM"));
    QSignalSpy log(&runner, &ZefConsoleProcess::signalLog);
    QSignalSpy status(&runner, &ZefConsoleProcess::statusUpdate);
    runner.saveType(sourcePath(QStringLiteral("tests/app/fixtures/modules/module_spaces.zef")),
                    QStringLiteral("my type"));
    // The working directory is restored as soon as saveType has returned, before any check that
    // could end the test early.
    QVERIFY(QDir::setCurrent(previous));
    QCOMPARE(status.size(), 1);
    QCOMPARE(status.first().first().toBool(), false);
    // On failure the message prints every Error row joined, so the tool's actual refusal is
    // visible.
    QVERIFY2(textsOf(log, Error)
                 .join(QString())
                 .contains(QLatin1String("\"my type\" cannot be a table or column name")),
             qPrintable(textsOf(log, Error).join(QString())));
    // No "[V]" marker means the tool wrote nothing to the database.
    QCOMPARE(textsOf(log, SaveToDB).join(QString()).count(QLatin1String("[V]")), 0);
}

void TestConsoleProcess::outputAfterAZeroByteIsDropped() {
    useFakeTool("nul");
    ZefConsoleProcess runner;
    QSignalSpy log(&runner, &ZefConsoleProcess::signalLog);
    runner.saveType(QStringLiteral("/definitions/module_a.zef"), QStringLiteral("alpha"));
    // The tool writes text after a zero byte; only the part before it may reach the log.
    QCOMPARE(textsOf(log, SaveToDB), QStringList{QStringLiteral("visible")});
}

void TestConsoleProcess::everyLineIsItsOwnRow() {
    useFakeTool("lines");
    ZefConsoleProcess runner;
    QSignalSpy log(&runner, &ZefConsoleProcess::signalLog);
    QSignalSpy progress(&runner, &ZefConsoleProcess::signalCountigProcess);
    runner.saveType(QStringLiteral("/definitions/module_a.zef"), QStringLiteral("alpha"));
    // Each line of stdout becomes its own SaveToDB row, even when several lines arrive together.
    QCOMPARE(textsOf(log, SaveToDB),
             (QStringList{QStringLiteral("one"), QStringLiteral("[V] two"), QStringLiteral("three"),
                          QStringLiteral("[V] four")}));
    // Lines from stderr become separate Error rows in the same way.
    QCOMPARE(textsOf(log, Error), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    // Two of the four stdout lines carry "[V]", so the progress ends at 2.
    QCOMPARE(progress.last().first().toInt(), 2);
}

void TestConsoleProcess::applyPlanTellsAStalePlan_data() {
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<bool>("allowDataLoss");
    QTest::addColumn<QStringList>("output");
    QTest::addColumn<bool>("stale");
    const QString plan = QStringLiteral("/tmp/reviewed plan.json");
    // The plan path holds a space and must arrive as a single argument after --apply-plan.
    QTest::newRow("applied") << QByteArray("arguments") << false
                             << QStringList{QStringLiteral("argument: --apply-plan"),
                                            QStringLiteral("argument: ") + plan,
                                            QStringLiteral("plan: unreadable")}
                             << false;
    // --allow-data-loss comes first, and only when allowDataLoss is true.
    QTest::newRow("applied with data loss")
        << QByteArray("arguments") << true
        << QStringList{QStringLiteral("argument: --allow-data-loss"),
                       QStringLiteral("argument: --apply-plan"),
                       QStringLiteral("argument: ") + plan, QStringLiteral("plan: unreadable")}
        << false;
    // The marker line is for the window, which offers to plan again; the log has the reason.
    QTest::newRow("stale") << QByteArray("stale") << false << QStringList() << true;
    // A plain failure leaves planWasStale false, so the window can tell a stale plan from other
    // failures.
    QTest::newRow("failed otherwise")
        << QByteArray("fail") << false << QStringList{QStringLiteral("partial")} << false;
}

void TestConsoleProcess::applyPlanTellsAStalePlan() {
    QFETCH(QByteArray, mode);
    QFETCH(bool, allowDataLoss);
    QFETCH(QStringList, output);
    QFETCH(bool, stale);
    useFakeTool(mode);
    ZefConsoleProcess runner;
    QSignalSpy log(&runner, &ZefConsoleProcess::signalLog);
    QSignalSpy status(&runner, &ZefConsoleProcess::statusUpdate);
    runner.applyPlan(QStringLiteral("/tmp/reviewed plan.json"), allowDataLoss);
    QVERIFY(status.wait(20000));
    QCOMPARE(rows(log).first(), qMakePair(int(Save), QStringLiteral("Applying the reviewed "
                                                                    "changes to the database")));
    // The whole SaveToDB output is compared, so an extra or missing argument fails the row.
    QCOMPARE(textsOf(log, SaveToDB), output);
    QCOMPARE(runner.planWasStale(), stale);
    // Only "arguments" mode ends well; "stale" and "fail" both report false and differ only in
    // planWasStale.
    QCOMPARE(status.first().first().toBool(), mode == "arguments");
    if (stale)
        QVERIFY(textsOf(log, Error)
                    .contains(QStringLiteral(
                        "nothing was written: the database or the definitions changed since the "
                        "plan was made")));
    // The next run starts without the mark.
    useFakeTool("arguments");
    status.clear();
    runner.applyPlan(QStringLiteral("/tmp/reviewed plan.json"), false);
    QVERIFY(status.wait(20000));
    QVERIFY(!runner.planWasStale());
}

QTEST_GUILESS_MAIN(TestConsoleProcess)
#include "tst_console_process.moc"
