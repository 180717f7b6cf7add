// Start-up of the installed editor, run as a child process in a temporary installation.
#include "framework/private_text.h"
#include "framework/regular_file.h"
#include "tests/support/bad_file.h"
#include "tests/test_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Name of the lock file inside lockDirectory(). lockHolder() and the tests that plant a held lock,
// a kept file or a symlink all build the lock path from this constant, so these tests only pass if
// the editor locks a file of exactly this name.
const QString lockFileName = QStringLiteral("d0937671-bfd5-4f1b-a90f-5d9ee3518888");

// An installation laid out as `cmake --install` writes it, with its own HOME
// and temporary directory so that the lock never meets another run's.
class Installation {
public:
    // The default argument is read from ZEF_EDITOR_PROGRAM at each call. Tests that need the probe
    // pass the path from ZEF_STARTUP_PROBE instead. The directories are made first because
    // QFile::copy and write() do not create parent directories.
    explicit Installation(const QString &program = testEnvironmentPath("ZEF_EDITOR_PROGRAM")) {
        QDir root(base());
        root.mkpath(QStringLiteral("bin/linux"));
        root.mkpath(QStringLiteral("dll/qt_plugins/styles"));
        root.mkpath(QStringLiteral("home"));
        root.mkpath(QStringLiteral("tmp"));
        // Whatever the source is called, the copy lands at bin/linux/zef_editor, the path that
        // programPath() returns.
        QFile::copy(program, programPath());
        // Unlike the program, the style plugin keeps its own file name under
        // dll/qt_plugins/styles.
        QFile::copy(testEnvironmentPath("ZEF_STYLE_PLUGIN"),
                    base() + QStringLiteral("/dll/qt_plugins/styles/") +
                        QFileInfo(testEnvironmentPath("ZEF_STYLE_PLUGIN")).fileName());
        // An empty .root file is written at the base of the layout.
        write(QStringLiteral(".root"), {});
    }

    // QTemporaryDir removes the whole tree when the Installation is destroyed, so each test's
    // files and lock go away with it.
    QString base() const { return m_dir.path(); }
    QString programPath() const { return base() + QStringLiteral("/bin/linux/zef_editor"); }

    // The relative path is joined to base() with '/', and its parent directory must already exist.
    // A failed open records a test failure and returns from write() only, so the calling test runs
    // on. Opening WriteOnly truncates an existing file, and the file is closed when QFile leaves
    // scope.
    void write(const QString &relative, const QByteArray &content) const {
        QFile file(base() + QLatin1Char('/') + relative);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Encrypts the JSON with velmoric::encrypt_private and stores the result as system.private at
    // the base, where the programs look for their private configuration.
    void configure(const std::string &privateJson) const {
        const std::string cipher = velmoric::encrypt_private(privateJson);
        write(QStringLiteral("system.private"), QByteArray::fromStdString(cipher));
    }

    // For uid 1000 this gives base/tmp/.narov_velmoric_demo_demo_1000/velmoric_global_locks. It
    // matches the editor's lock directory only because start() points TMPDIR at base/tmp.
    QString lockDirectory() const {
        return base() + QStringLiteral("/tmp/.narov_velmoric_demo_demo_") +
               QString::number(getuid()) + QStringLiteral("/velmoric_global_locks");
    }

    // Starts the program as a child in the installation, as the demo does; variables are
    // NAME=value pairs added to its environment.
    void start(QProcess &process, const QString &program,
               const QStringList &variables = QStringList()) const {
        // The child starts from the test runner's environment and then gets overrides. HOME and
        // TMPDIR are pointed into the installation, and the offscreen platform lets the GUI
        // program run without a display.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), base() + QStringLiteral("/home"));
        environment.insert(QStringLiteral("TMPDIR"), base() + QStringLiteral("/tmp"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The runner's own key and logging rules do not reach the child. A key only arrives
        // through the variables argument, as in wrongKeyLengthIsNamed.
        environment.remove(QStringLiteral("VELMORIC_PRIVATE_KEY"));
        environment.remove(QStringLiteral("QT_LOGGING_RULES"));
        // Each entry is split at its first '=', and section(…, 1) keeps everything after it.
        // "VELMORIC_PRIVATE_KEY=short" becomes the name VELMORIC_PRIVATE_KEY with the value short,
        // and a value may itself contain '='. These inserts run after the removals, so they can
        // put a removed variable back.
        for (const QString &variable : variables)
            environment.insert(variable.section(QLatin1Char('='), 0, 0),
                               variable.section(QLatin1Char('='), 1));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(base());
        // No arguments are passed. If the program cannot be started, waitForStarted records a
        // failure.
        process.start(program, QStringList());
        QVERIFY(process.waitForStarted());
    }

    // The pid of the process holding the editor's lock, 0 when nobody holds it.
    pid_t lockHolder() const {
        // The file is opened without O_CREAT, so a missing lock file yields 0 and is not created.
        // The zero-initialised probe has l_start and l_len of 0, which covers the whole file.
        // F_GETLK then fills in the pid of a process whose lock would block a write lock, or sets
        // l_type to F_UNLCK when there is none.
        const QByteArray path =
            QFile::encodeName(lockDirectory() + QLatin1Char('/') + lockFileName);
        const int descriptor = open(path.constData(), O_RDWR | O_CLOEXEC);
        if (descriptor < 0)
            return 0;
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        const bool asked = fcntl(descriptor, F_GETLK, &probe) == 0;
        close(descriptor);
        // A failed F_GETLK also yields 0, the same as "nobody holds it".
        return asked && probe.l_type != F_UNLCK ? probe.l_pid : 0;
    }

private:
    QTemporaryDir m_dir;
};

// A configuration with both system_name and system_type set. configure() encrypts it for every
// test that needs a configured system.
const std::string configuredPrivate = R"({"system_name":"demo","system_type":"demo"})";

// A process exit status keeps only the low 8 bits of the value given to exit, so expected codes
// are masked the same way. For example, 800 = 3*256 + 32 gives 32, and -100500 gives 108 because
// 100500 mod 256 = 148 and 256 - 148 = 108.
int exitStatusOf(int code) {
    return code & 0xFF;
}

} // namespace

// Each slot builds a fresh Installation and runs the editor or the probe as a child in it. Tests
// poll lockHolder() to know that a child really holds the lock before acting on it.
class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void missingInstallationBase_data();
    void missingInstallationBase();
    void secondInstanceExitsWithOne();
    void unconfiguredShowsOneBoxAndExits800_data();
    void unconfiguredShowsOneBoxAndExits800();
    void secondStartRaisesTheRunningEditor();
    void secondStartWithoutAnAnswerShowsABox();
    void lockDirectoryIsPrivateAndLockFileReused();
    void plantedSymlinkIsNeverFollowed();
    void frameworkErrorIsNoSuccess();
    void menusInConfiguredLanguage_data();
    void menusInConfiguredLanguage();
    void badFilesDoNotStopStartup_data();
    void badFilesDoNotStopStartup();
    void unreadableWindowStateIsIgnored();
    void languageNameCannotClimb();
    void wrongKeyLengthIsNamed();
};

// Two argv[0] values: one whose parent directory does not exist, and a bare name that is resolved
// against "/".
void TestStartup::missingInstallationBase_data() {
    QTest::addColumn<QString>("argumentZero");
    QTest::addColumn<QString>("workingDirectory");
    QTest::newRow("parent missing")
        << QStringLiteral("/nonexistent-zef/bin/zef_editor") << QStringLiteral("/");
    QTest::newRow("relative name near the root")
        << QStringLiteral("zef_editor") << QStringLiteral("/");
}

// The child here gets neither HOME nor TMPDIR from the installation, only the working directory
// from the row and the offscreen platform.
void TestStartup::missingInstallationBase() {
    QFETCH(QString, argumentZero);
    QFETCH(QString, workingDirectory);
    Installation installation;
    installation.configure(configuredPrivate);

    // The shell hands the program an argv[0] of our choosing.
    QProcess process;
    process.setWorkingDirectory(workingDirectory);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    // With bash -c, the words after the script become $0 and $1. So $0 is the real program path,
    // and exec -a makes $1, the row's argumentZero, the program's argv[0].
    process.start(QStringLiteral("/bin/bash"),
                  {QStringLiteral("-c"), QStringLiteral("exec -a \"$1\" \"$0\""),
                   installation.programPath(), argumentZero});
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // The program must fail quietly with status 108 (that is, -100500 & 0xFF) and write nothing on
    // stderr.
    QCOMPARE(process.exitCode(), exitStatusOf(-100500));
    QVERIFY(process.readAllStandardError().isEmpty());
    // No lock tree may appear under the installation's tmp, which shows that the program stopped
    // before it reached the lock.
    QVERIFY(!QDir(installation.base() + QStringLiteral("/tmp/.narov_velmoric_demo_demo_") +
                  QString::number(getuid()))
                 .exists());
}

// One lock per installation. A second start while the first holds the lock exits 1 and leaves the
// first running. Once the holder is killed, a new start can take the lock again even though the
// lock file stays behind.
void TestStartup::secondInstanceExitsWithOne() {
    Installation installation;
    installation.configure(configuredPrivate);

    QProcess first;
    installation.start(first, installation.programPath());
    // Polling until the first child's pid holds the lock keeps the second start from racing the
    // first one for it. processId() is a qint64, so it is cast to pid_t for the comparison.
    QTRY_COMPARE_WITH_TIMEOUT(installation.lockHolder(), static_cast<pid_t>(first.processId()),
                              20000);

    QProcess second;
    installation.start(second, installation.programPath());
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 1);
    QVERIFY(second.readAllStandardError().contains("already runs"));
    QCOMPARE(first.state(), QProcess::Running);

    // Killing the holder ends its process, and with it the kernel releases its record lock.
    first.kill();
    QVERIFY(first.waitForFinished(20000));

    // The third start must become the holder, so a lock file left by a killed editor does not
    // block later starts.
    QProcess third;
    installation.start(third, installation.programPath());
    QTRY_COMPARE_WITH_TIMEOUT(installation.lockHolder(), static_cast<pid_t>(third.processId()),
                              20000);
    third.kill();
    QVERIFY(third.waitForFinished(20000));
}

// An empty QByteArray means the file is not written at all. Without system.json the box is
// expected in language neu, and with locale eng in system.json it is expected in eng.
void TestStartup::unconfiguredShowsOneBoxAndExits800_data() {
    QTest::addColumn<QByteArray>("privateJson");
    QTest::addColumn<QByteArray>("systemJson");
    QTest::addColumn<QString>("language");
    QTest::newRow("no private file") << QByteArray() << QByteArray() << QStringLiteral("neu");
    QTest::newRow("no system_name") << QByteArray(R"({"system_type":"demo"})")
                                    << QByteArray(R"({"locale":"eng"})") << QStringLiteral("eng");
}

// The probe prints one stdout line per message box, so counting non-empty lines counts boxes.
// Exactly one must appear, and the exit status must be 800 & 0xFF = 32.
void TestStartup::unconfiguredShowsOneBoxAndExits800() {
    QFETCH(QByteArray, privateJson);
    QFETCH(QByteArray, systemJson);
    QFETCH(QString, language);
    Installation installation(testEnvironmentPath("ZEF_STARTUP_PROBE"));
    if (!privateJson.isEmpty())
        installation.configure(privateJson.toStdString());
    if (!systemJson.isEmpty())
        installation.write(QStringLiteral("system.json"), systemJson);

    QProcess process;
    installation.start(process, installation.programPath());
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitStatusOf(800));

    const QStringList boxes = QString::fromUtf8(process.readAllStandardOutput())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(boxes.size(), 1);
    // The icon is compared as the integer value of QMessageBox::Critical. Title, text and style
    // are fixed, and only the language changes with the row.
    const QString expected =
        QStringLiteral("box icon=%1 title=Configuration files don't exist text=Failed to apply "
                       "configuration files style=tesk language=%2")
            .arg(static_cast<int>(QMessageBox::Critical))
            .arg(language);
    QCOMPARE(boxes.first(), expected);
}

// The running editor answers on the socket beside its lock; a second start that gets the answer
// ends at once, with no box left waiting for a click.
void TestStartup::secondStartRaisesTheRunningEditor() {
    Installation installation;
    installation.configure(configuredPrivate);
    QProcess first;
    installation.start(first, installation.programPath());
    QTRY_COMPARE_WITH_TIMEOUT(installation.lockHolder(), static_cast<pid_t>(first.processId()),
                              20000);
    // The socket sits in the lock directory and may show up after the lock is taken, so its
    // existence is polled separately.
    const QString socketPath = installation.lockDirectory() + QStringLiteral("/zef_editor.socket");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socketPath), 20000);
    // Masking keeps only the group and other read/write bits. Equality with an empty set requires
    // all four to be clear.
    QCOMPARE(QFileInfo(socketPath).permissions() &
                 (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());

    // The exchange is line based: "raise\n" must be answered by the line "raised\n". canReadLine
    // is polled because the answer arrives asynchronously.
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    QVERIFY(socket.waitForConnected(5000));
    socket.write("raise\n");
    QTRY_VERIFY_WITH_TIMEOUT(socket.canReadLine(), 5000);
    QCOMPARE(socket.readLine(), QByteArray("raised\n"));

    // The second start must end by itself with code 1 while the first editor keeps running.
    QProcess second;
    installation.start(second, installation.programPath());
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitCode(), 1);
    QCOMPARE(first.state(), QProcess::Running);
    first.kill();
    QVERIFY(first.waitForFinished(20000));
}

// Nobody answers when the lock's holder is no editor of this build: the user is told in a box.
void TestStartup::secondStartWithoutAnAnswerShowsABox() {
    // Here the test process itself holds the lock, so nothing answers on a socket. It creates the
    // directory as 0700 and the file as 0600, then takes a write lock with F_SETLK. The probe is
    // used so that the box shows up on stdout.
    Installation installation(testEnvironmentPath("ZEF_STARTUP_PROBE"));
    installation.configure(configuredPrivate);
    QVERIFY(QDir().mkpath(installation.lockDirectory()));
    QVERIFY(chmod(QFile::encodeName(installation.lockDirectory()).constData(), 0700) == 0);
    const QByteArray path =
        QFile::encodeName(installation.lockDirectory() + QLatin1Char('/') + lockFileName);
    const int descriptor = open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    QVERIFY(descriptor >= 0);
    struct flock hold {};
    hold.l_type = F_WRLCK;
    hold.l_whence = SEEK_SET;
    QVERIFY(fcntl(descriptor, F_SETLK, &hold) == 0);

    QProcess second;
    installation.start(second, installation.programPath());
    QVERIFY(second.waitForFinished(20000));
    // The descriptor is closed only after the child has finished. Closing it earlier would release
    // the lock and let the child take it.
    close(descriptor);
    QCOMPARE(second.exitCode(), 1);
    const QStringList boxes = QString::fromUtf8(second.readAllStandardOutput())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().contains(
                 QLatin1String("title=ZEF Editor text=The editor already runs for this system.")),
             qPrintable(boxes.first()));
}

// The directory is made 0755 and given a lock file with content, before the editor runs. After the
// editor held the lock, the directory must be 0700 and the file must still read "kept", so an
// existing file's content is left in place.
void TestStartup::lockDirectoryIsPrivateAndLockFileReused() {
    Installation installation;
    installation.configure(configuredPrivate);
    QDir().mkpath(installation.lockDirectory());
    chmod(QFile::encodeName(installation.lockDirectory()).constData(), 0755);
    // This is lockDirectory()/lockFileName written relative to the base, because write() joins its
    // argument to base().
    installation.write(QStringLiteral("tmp/.narov_velmoric_demo_demo_") +
                           QString::number(getuid()) + QStringLiteral("/velmoric_global_locks/") +
                           lockFileName,
                       "kept");

    QProcess editor;
    installation.start(editor, installation.programPath());
    QTRY_COMPARE_WITH_TIMEOUT(installation.lockHolder(), static_cast<pid_t>(editor.processId()),
                              20000);
    editor.kill();
    QVERIFY(editor.waitForFinished(20000));

    struct stat status {};
    QCOMPARE(stat(QFile::encodeName(installation.lockDirectory()).constData(), &status), 0);
    // Masking with 0777 drops the file-type bits from st_mode and leaves only the permission bits.
    QCOMPARE(status.st_mode & 0777, 0700u);
    QFile lockFile(installation.lockDirectory() + QLatin1Char('/') + lockFileName);
    QVERIFY(lockFile.open(QIODevice::ReadOnly));
    QCOMPARE(lockFile.readAll(), QByteArray("kept"));
}

void TestStartup::plantedSymlinkIsNeverFollowed() {
    Installation installation;
    installation.configure(configuredPrivate);
    installation.write(QStringLiteral("victim"), "precious");
    QDir().mkpath(installation.lockDirectory());
    chmod(QFile::encodeName(installation.lockDirectory()).constData(), 0700);
    // QFile::link creates the lock path as a symlink that points at base/victim.
    QVERIFY(QFile::link(installation.base() + QStringLiteral("/victim"),
                        installation.lockDirectory() + QLatin1Char('/') + lockFileName));

    QProcess editor;
    installation.start(editor, installation.programPath());
    QVERIFY(editor.waitForFinished(20000));
    QCOMPARE(editor.exitStatus(), QProcess::NormalExit);
    // The code must differ from both 0 (success) and 1 (already running), so following or refusing
    // the symlink is told apart from a second instance.
    QVERIFY(editor.exitCode() != 0);
    QVERIFY(editor.exitCode() != 1);
    QVERIFY(editor.readAllStandardError().contains("cannot open lock file"));

    QFile victim(installation.base() + QStringLiteral("/victim"));
    QVERIFY(victim.open(QIODevice::ReadOnly));
    // The symlink's target must still hold its original content.
    QCOMPARE(victim.readAll(), QByteArray("precious"));
}

void TestStartup::frameworkErrorIsNoSuccess() {
    Installation installation;
    installation.configure(configuredPrivate);
    // The lock lives under TMPDIR; a missing one is a framework error.
    QVERIFY(QDir(installation.base() + QStringLiteral("/tmp")).removeRecursively());

    // With base/tmp gone, TMPDIR names a missing directory. The editor must exit normally with
    // code 3 and report the error on stderr.
    QProcess editor;
    installation.start(editor, installation.programPath());
    QVERIFY(editor.waitForFinished(20000));
    QCOMPARE(editor.exitStatus(), QProcess::NormalExit);
    QCOMPARE(editor.exitCode(), 3);
    QVERIFY(editor.readAllStandardError().contains("zef filesystem error"));
}

// The installation's system.json, the user's system.json (empty means none) and the expected menu
// line. In the third row the user's rus wins over the installation's eng.
void TestStartup::menusInConfiguredLanguage_data() {
    QTest::addColumn<QByteArray>("installationJson");
    QTest::addColumn<QByteArray>("userJson");
    QTest::addColumn<QString>("expected");

    QTest::newRow("English") << QByteArray(R"({"locale":"eng"})") << QByteArray()
                             << QStringLiteral("menus=File|Edit|Tools|Settings|Help language=eng");
    QTest::newRow("Russian") << QByteArray(R"({"locale":"rus"})") << QByteArray()
                             << QStringLiteral(
                                    "menus=Файл|Правка|Сервис|Настройки|Справка language=rus");
    QTest::newRow("user's choice first")
        << QByteArray(R"({"locale":"eng"})") << QByteArray(R"({"locale":"rus"})")
        << QStringLiteral("menus=Файл|Правка|Сервис|Настройки|Справка language=rus");
}

void TestStartup::menusInConfiguredLanguage() {
    QFETCH(QByteArray, installationJson);
    QFETCH(QByteArray, userJson);
    QFETCH(QString, expected);
    Installation installation(testEnvironmentPath("ZEF_STARTUP_PROBE"));
    installation.configure(configuredPrivate);
    installation.write(QStringLiteral("system.json"), installationJson);
    // Both shipped translations are copied from the source tree. For eng the description is
    // locale/eng/bin/linux/zef_editor.tr, and QFileInfo::path gives locale/eng/bin/linux for
    // mkpath.
    for (const QString &language : {QStringLiteral("eng"), QStringLiteral("rus")}) {
        const QString description =
            QStringLiteral("locale/%1/bin/linux/zef_editor.tr").arg(language);
        QDir(installation.base()).mkpath(QFileInfo(description).path());
        QVERIFY(QFile::copy(sourcePath(description),
                            installation.base() + QLatin1Char('/') + description));
    }
    // The user's settings live under the HOME that start() sets, at
    // home/.narov/velmoric/demo/demo/settings.
    if (!userJson.isEmpty()) {
        const QString settings = QStringLiteral("home/.narov/velmoric/demo/demo/settings");
        QDir(installation.base()).mkpath(settings);
        installation.write(settings + QStringLiteral("/system.json"), userJson);
    }

    QProcess process;
    installation.start(process, installation.programPath());
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    // The whole trimmed stdout must be exactly one window line with the menus and the chosen
    // language.
    QCOMPARE(output.trimmed(), QStringLiteral("window ") + expected);
}

// A cross product: each of the five files with each BadFile kind from bad_file::all(). Rows are
// named like "system.json: " followed by the kind's name.
void TestStartup::badFilesDoNotStopStartup_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<BadFile>("kind");
    const QString settings = QStringLiteral("home/.narov/velmoric/demo/demo/settings/");
    const QStringList files{QStringLiteral("system.json"), settings + QStringLiteral("system.json"),
                            settings + QStringLiteral("zef_editor.ini"),
                            QStringLiteral("locale/eng/bin/linux/zef_editor.tr"),
                            QStringLiteral("locale/eng/bin/linux/included.tr")};
    for (const QString &file : files) {
        for (const BadFile kind : bad_file::all())
            QTest::newRow(
                qPrintable(file + QStringLiteral(": ") + QLatin1String(bad_file::name(kind))))
                << file << kind;
    }
}

// Settings, window state and translations that cannot be read are passed over: the editor
// starts as without them, and replaces none of them.
void TestStartup::badFilesDoNotStopStartup() {
    QFETCH(QString, file);
    QFETCH(BadFile, kind);
    Installation installation(testEnvironmentPath("ZEF_STARTUP_PROBE"));
    installation.configure(configuredPrivate);
    installation.write(QStringLiteral("system.json"), R"({"locale":"eng"})");
    QDir base(installation.base());
    QVERIFY(base.mkpath(QStringLiteral("home/.narov/velmoric/demo/demo/settings")));
    QVERIFY(base.mkpath(QStringLiteral("locale/eng/bin/linux")));
    // The main description includes included.tr, so a bad included.tr row is reached only through
    // this include.
    installation.write(QStringLiteral("locale/eng/bin/linux/zef_editor.tr"),
                       R"({"include":["included.tr"],"content":{}})");
    const QString path = base.filePath(file);
    // Each limit is what the reader of that kind takes; the largest is over all of them.
    const qint64 limit = qMax(velmoric::read_limit::settings, velmoric::read_limit::translation);
    QVERIFY(bad_file::plant(path, kind, limit));

    QProcess process;
    installation.start(process, installation.programPath());
    QVERIFY2(process.waitForFinished(20000), "the editor hung");
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // Whichever file is bad, startup must finish with code 0 and English menus (File first), and
    // bad_file::untouched must find the file unchanged.
    QCOMPARE(process.exitCode(), 0);
    QVERIFY(process.readAllStandardOutput().startsWith("window menus=File|"));
    QVERIFY(bad_file::untouched(path, kind, limit));
}

// A state that allocated what its bytes claimed aborted every start.
void TestStartup::unreadableWindowStateIsIgnored() {
    Installation installation(testEnvironmentPath("ZEF_STARTUP_PROBE"));
    installation.configure(configuredPrivate);
    const QString settings = QStringLiteral("home/.narov/velmoric/demo/demo/settings");
    QVERIFY(QDir(installation.base()).mkpath(settings));
    // A window state in zef_editor.ini under [tree], written in the @Variant form of the settings
    // file. Its contents cannot be used, yet the editor must start with code 0.
    installation.write(settings + QStringLiteral("/zef_editor.ini"),
                       "[tree]\nexpanded=@Variant(\\0\\0\\0\\v\\x7f\\xff\\xff\\xff)\n");

    QProcess process;
    installation.start(process, installation.programPath());
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QVERIFY(process.readAllStandardOutput().startsWith("window menus="));
}

// A language names a folder under the installation's locale/, never one elsewhere.
void TestStartup::languageNameCannotClimb() {
    Installation installation(testEnvironmentPath("ZEF_STARTUP_PROBE"));
    installation.configure(configuredPrivate);
    // locale/../planted would resolve to base/planted, where a description renames File to
    // PLANTED. The expected line keeps File and falls back to language neu, so that description is
    // not loaded.
    installation.write(QStringLiteral("system.json"), R"({"locale":"../planted"})");
    QVERIFY(QDir(installation.base()).mkpath(QStringLiteral("planted/bin/linux")));
    installation.write(QStringLiteral("planted/bin/linux/zef_editor.tr"),
                       R"({"content":{"File":{"_":"PLANTED"}}})");

    QProcess process;
    installation.start(process, installation.programPath());
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
             QStringLiteral("window menus=File|Edit|Tools|Settings|Help language=neu"));
}

void TestStartup::wrongKeyLengthIsNamed() {
    Installation installation(testEnvironmentPath("ZEF_STARTUP_PROBE"));
    installation.configure(configuredPrivate);

    QProcess process;
    // "short" is 5 bytes long. The message must name that length and the expected 32, and the exit
    // status is 800 & 0xFF = 32.
    installation.start(process, installation.programPath(),
                       {QStringLiteral("VELMORIC_PRIVATE_KEY=short")});
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitCode(), exitStatusOf(800));
    const QByteArray errors = process.readAllStandardError();
    QVERIFY2(errors.contains("VELMORIC_PRIVATE_KEY holds a key of 5 bytes instead of 32"),
             errors.constData());
    // The key's own text must not appear in the error output.
    QVERIFY(!errors.contains("short"));
}

// QTEST_GUILESS_MAIN creates a QCoreApplication, which is enough for QProcess and QLocalSocket;
// the children bring their own GUI.
QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
