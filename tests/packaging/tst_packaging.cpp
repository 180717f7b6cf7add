// The install step and the Debian package: desktop entry, AppStream data, theme icons and the
// installation tree, checked with the desktop's own validators.
#include "tests/test_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One application id names the desktop entry, the AppStream file and each theme icon, so all of
// those paths are built from it.
const QString appId = QStringLiteral("com.velmoric.ZefEditor");

struct Run {
    int exitCode = -1;
    QString output;
};

// stderr is merged into stdout so the whole output can go into a failure message. The wait has no
// timeout. If the program cannot start or crashes, exitCode stays -1 and output holds the program
// and Qt's error text.
Run run(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    Run result;
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit) {
        result.output = program + QStringLiteral(": ") + process.errorString();
        return result;
    }
    result.exitCode = process.exitCode();
    result.output = QString::fromUtf8(process.readAll());
    return result;
}

// Returns the value from the first line that begins with "key=", ignoring groups, so a line such
// as "TryExec=" never matches "Exec". A file that cannot be opened or a missing key gives an empty
// string.
QString desktopValue(const QString &path, const QString &key) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString prefix = key + QLatin1Char('=');
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    }
    return {};
}

} // namespace

// initTestCase installs and packages once. Every test then reads the same temporary prefix and the
// same stored package listing.
class tst_packaging : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void validators_data();
    void validators();
    void entryStartsTheInstalledEditor();
    void themeIcons_data();
    void themeIcons();
    void packageHoldsTheInstallationTree_data();
    void packageHoldsTheInstallationTree();

private:
    QString installed(const QString &relative) const { return m_prefix.filePath(relative); }

    QTemporaryDir m_prefix;
    QTemporaryDir m_packageDir;
    QString m_packageContents;
};

// If any check here fails, QtTest runs none of the test functions, because they all rely on the
// install tree or the package listing.
void tst_packaging::initTestCase() {
    QVERIFY(m_prefix.isValid());
    QVERIFY(m_packageDir.isValid());
    const Run install = run(QStringLiteral(ZEF_CMAKE),
                            {QStringLiteral("--install"), testEnvironmentPath("ZEF_BUILD_DIR"),
                             QStringLiteral("--prefix"), m_prefix.path()});
    QVERIFY2(install.exitCode == 0, qPrintable(install.output));

    const Run package =
        run(QStringLiteral(ZEF_CPACK),
            {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
             buildPath(QStringLiteral("CPackConfig.cmake")), QStringLiteral("-B"),
             m_packageDir.path()});
    QVERIFY2(package.exitCode == 0, qPrintable(package.output));
    // Exactly one .deb is expected. A second one would make the contents check depend on which
    // file is read.
    const QStringList packages =
        QDir(m_packageDir.path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
    QVERIFY2(packages.size() == 1, qPrintable(package.output));
    const Run contents =
        run(QStringLiteral("dpkg-deb"),
            {QStringLiteral("--contents"), m_packageDir.filePath(packages.constFirst())});
    QVERIFY2(contents.exitCode == 0, qPrintable(contents.output));
    m_packageContents = contents.output;
}

void tst_packaging::validators_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");

    QTest::newRow("desktop entry") << QStringLiteral("desktop-file-validate") << QStringList()
                                   << QStringLiteral("share/applications/%1.desktop").arg(appId);
    QTest::newRow("AppStream data")
        << QStringLiteral("appstreamcli")
        << QStringList{QStringLiteral("validate"), QStringLiteral("--no-net")}
        << QStringLiteral("share/metainfo/%1.metainfo.xml").arg(appId);
}

void tst_packaging::validators() {
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    // The existence check comes first so that a missing file fails with its name, not with a
    // validator's error.
    QVERIFY2(QFileInfo::exists(installed(file)), qPrintable(file));
    const Run validation = run(program, arguments << installed(file));
    QVERIFY2(validation.exitCode == 0, qPrintable(validation.output));
}

void tst_packaging::entryStartsTheInstalledEditor() {
    const QString entry = installed(QStringLiteral("share/applications/%1.desktop").arg(appId));
    const QString program = desktopValue(entry, QStringLiteral("Exec"));
    // The whole Exec value is compared, so it must be the absolute installed program with no
    // arguments.
    QCOMPARE(program, installed(QStringLiteral("bin/linux/zef_editor")));
    QVERIFY(QFileInfo(program).isExecutable());
    // The editor finds its installation from its working directory.
    QCOMPARE(desktopValue(entry, QStringLiteral("Path")), m_prefix.path());
    QVERIFY(QFileInfo::exists(installed(QStringLiteral(".root"))));
    QCOMPARE(desktopValue(entry, QStringLiteral("Icon")), appId);
}

void tst_packaging::themeIcons_data() {
    QTest::addColumn<int>("size");
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        QTest::addRow("%dx%d", size, size) << size;
}

// A missing icon loads as a null image, which fails the size comparison.
void tst_packaging::themeIcons() {
    QFETCH(int, size);
    const QImage icon(
        installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(appId)));
    QCOMPARE(icon.size(), QSize(size, size));
    QVERIFY(icon.hasAlphaChannel());
}

void tst_packaging::packageHoldsTheInstallationTree_data() {
    QTest::addColumn<QString>("entry");
    // Entries are written as dpkg-deb lists them: "./path", and for symbolic links "link ->
    // target". The /usr/share entries are links into the tree under /opt.
    for (const char *path :
         {"./opt/zef-editor/.root", "./opt/zef-editor/bin/linux/zef_editor",
          "./opt/zef-editor/bin/linux/zef.exe", "./opt/zef-editor/bin/linux/zefctl",
          "./opt/zef-editor/dll/qt_plugins/styles/libtesk_style.so",
          "./opt/zef-editor/locale/eng/bin/linux/zef_editor.tr",
          "./opt/zef-editor/locale/rus/bin/linux/zef_editor.tr",
          "./usr/share/applications/com.velmoric.ZefEditor.desktop -> "
          "/opt/zef-editor/share/applications/com.velmoric.ZefEditor.desktop",
          "./usr/share/metainfo/com.velmoric.ZefEditor.metainfo.xml -> "
          "/opt/zef-editor/share/metainfo/com.velmoric.ZefEditor.metainfo.xml",
          "./usr/share/icons/hicolor/48x48/apps/com.velmoric.ZefEditor.png -> "
          "/opt/zef-editor/share/icons/hicolor/48x48/apps/com.velmoric.ZefEditor.png"})
        QTest::newRow(path) << QString::fromLatin1(path);
}

void tst_packaging::packageHoldsTheInstallationTree() {
    QFETCH(QString, entry);
    // A leading space and a trailing newline are required, so the entry must fill the end of a
    // listing line and cannot match as the start of a longer path.
    QVERIFY2(m_packageContents.contains(QLatin1Char(' ') + entry + QLatin1Char('\n')),
             qPrintable(m_packageContents));
}

QTEST_MAIN(tst_packaging)
#include "tst_packaging.moc"
