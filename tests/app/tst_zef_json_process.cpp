// Running zef.exe for a JSON document against the stand-in tool: every way a run ends, the
// document read off the GUI thread, a tool that writes without end, and a tool left running.
#include "app/review/zef_json_process.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <memory>

// Registering End as a metatype is what lets addColumn<End> and QFETCH carry it as a data column.
Q_DECLARE_METATYPE(ZefJsonProcess::Outcome::End)

namespace {

// 1 << 20 is 1048576 bytes; it is handed to every ZefJsonProcess here, and the flood row expects
// TooMuchOutput with no more than this many bytes kept.
const qint64 smallLimit = 1 << 20;

// The zef.exe next to the test binary, whose behaviour each test picks through the ZEF_FAKE_*
// variables set before start().
QString fakeTool() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/zef.exe");
}

const QStringList planArguments{QStringLiteral("--plan"), QStringLiteral("--format"),
                                QStringLiteral("json")};

// The document is the output's first line; the thread the parser ran on goes to thread.
ZefJsonProcess::Parser lineParser(std::shared_ptr<std::atomic<QThread *>> thread) {
    // The shared pointer keeps the atomic alive in every copy of the parser, and the atomic lets
    // the parser's thread write it while the test thread reads it.
    return [thread](const QByteArray &output, QString &error) -> std::any {
        thread->store(QThread::currentThread());
        // An empty std::any with error set is how a failed parse is reported; the "no plan" row
        // expects no document and the failure text "no document".
        if (!output.startsWith('{')) {
            error = QStringLiteral("no document");
            return {};
        }
        return QString::fromUtf8(output.left(output.indexOf('\n')));
    };
}

} // namespace

// Every test drives ZefJsonProcess against the tool from fakeTool(); cleanup() clears the tool's
// variables after each one.
class TestZefJsonProcess : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void everyEndIsReported_data();
    void everyEndIsReported();
    void destroyingStopsTheTool();
};

void TestZefJsonProcess::initTestCase() {
    // signalDone carries an Outcome, so it must be a registered type before QSignalSpy or a queued
    // connection can hold it.
    qRegisterMetaType<ZefJsonProcess::Outcome>("ZefJsonProcess::Outcome");
}

void TestZefJsonProcess::cleanup() {
    // Unset after every test so that a row's plan, mode or gate cannot leak into the next run.
    for (const char *variable : {"ZEF_FAKE_PLAN", "ZEF_FAKE_TOOL", "ZEF_FAKE_PLAN_GATE"})
        qunsetenv(variable);
}

void TestZefJsonProcess::everyEndIsReported_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("plan");
    QTest::addColumn<QByteArray>("tool");
    // read says whether a document must come back, failure is a text expected inside
    // outcome.failure (empty means none), and errorLines the exact error lines.
    QTest::addColumn<ZefJsonProcess::Outcome::End>("end");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QStringList>("errorLines");
    using End = ZefJsonProcess::Outcome::End;
    QTest::newRow("a plan") << fakeTool() << planArguments << QByteArray("empty") << QByteArray()
                            << End::Exited << 0 << true << QString() << QStringList();
    QTest::newRow("a plan with errors")
        << fakeTool() << planArguments << QByteArray("errors") << QByteArray() << End::Exited << 1
        << true << QString() << QStringList{QStringLiteral("type alpha: broken")};
    QTest::newRow("no plan") << fakeTool() << planArguments << QByteArray("refused") << QByteArray()
                             << End::Exited << 1 << false << QStringLiteral("no document")
                             << QStringList{QStringLiteral("cannot read the definitions")};
    // No arguments and tool mode crash: the run ends as Crashed, and exitCode is expected to stay
    // 0.
    QTest::newRow("crash") << fakeTool() << QStringList() << QByteArray() << QByteArray("crash")
                           << End::Crashed << 0 << false << QString() << QStringList();
    // A program that does not exist must end as FailedToStart, with the system's start error in
    // failure.
    QTest::newRow("no tool") << fakeTool() + QStringLiteral(".missing") << planArguments
                             << QByteArray() << QByteArray() << End::FailedToStart << 0 << false
                             << QStringLiteral("No such file") << QStringList();
    QTest::newRow("output without end")
        << fakeTool() << planArguments << QByteArray("flood") << QByteArray() << End::TooMuchOutput
        << 0 << false << QStringLiteral("wrote more than 1") << QStringList();
}

void TestZefJsonProcess::everyEndIsReported() {
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, plan);
    QFETCH(QByteArray, tool);
    QFETCH(ZefJsonProcess::Outcome::End, end);
    QFETCH(int, exitCode);
    QFETCH(bool, read);
    QFETCH(QString, failure);
    QFETCH(QStringList, errorLines);
    qputenv("ZEF_FAKE_PLAN", plan);
    qputenv("ZEF_FAKE_TOOL", tool);
    // Starting at null lets the later check catch a parser that was never called at all.
    const auto thread = std::make_shared<std::atomic<QThread *>>(nullptr);
    ZefJsonProcess process(lineParser(thread), smallLimit);
    ZefJsonProcess::Outcome outcome;
    // Counting the signals, not just waiting for one, lets the test require that each run reports
    // exactly once.
    int done = 0;
    connect(&process, &ZefJsonProcess::signalDone, this, [&](const ZefJsonProcess::Outcome &each) {
        outcome = each;
        ++done;
    });
    process.start(program, arguments);
    // QTRY spins the event loop for up to 20000 ms, which is what delivers signalDone to the
    // lambda above.
    QTRY_VERIFY_WITH_TIMEOUT(done > 0, 20000);
    QVERIFY(!process.isBusy());
    QCOMPARE(done, 1);
    QCOMPARE(outcome.end, end);
    QCOMPARE(outcome.exitCode, exitCode);
    QCOMPARE(outcome.document.has_value(), read);
    if (read) {
        QVERIFY(
            std::any_cast<QString>(outcome.document).startsWith(QLatin1String("{\"zef_plan\"")));
        // Reading a large plan must not cost the editor frames.
        QVERIFY(thread->load() && thread->load() != QThread::currentThread());
    }
    // On a mismatch the actual failure text is printed, so a changed message is easy to see.
    QVERIFY2(failure.isEmpty() ? outcome.failure.isEmpty() : outcome.failure.contains(failure),
             qPrintable(outcome.failure));
    QCOMPARE(outcome.errorLines, errorLines);
    // What the tool wrote beyond the limit is not kept either.
    QVERIFY(outcome.output.size() <= smallLimit);
}

// Destroying a busy ZefJsonProcess must end its tool right away and without a signalDone.
void TestZefJsonProcess::destroyingStopsTheTool() {
    // The tool waits for a gate nobody opens.
    qputenv("ZEF_FAKE_PLAN_GATE", QByteArray("/nonexistent/gate"));
    auto process = std::make_unique<ZefJsonProcess>(
        lineParser(std::make_shared<std::atomic<QThread *>>(nullptr)), smallLimit);
    QSignalSpy spy(process.get(), &ZefJsonProcess::signalDone);
    process->start(fakeTool(), planArguments);
    // The tool is the QProcess the object owns as a child; waiting for it to start makes sure a
    // pid exists to check.
    auto *tool = process->findChild<QProcess *>();
    QVERIFY(tool && tool->waitForStarted());
    const qint64 pid = tool->processId();
    QVERIFY(pid > 0);
    process.reset();
    // Signal 0 only probes the pid; -1 with ESRCH means the process is gone, and because a zombie
    // still answers the probe, it must also have been reaped.
    QCOMPARE(::kill(pid_t(pid), 0), -1);
    QCOMPARE(errno, ESRCH);
    QCOMPARE(spy.count(), 0);
}

// A QCoreApplication is enough: it provides applicationDirPath() and the event loop that the QTRY
// wait needs.
QTEST_GUILESS_MAIN(TestZefJsonProcess)
#include "tst_zef_json_process.moc"
