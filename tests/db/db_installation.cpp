// A temporary installation for zef.exe: configuration, definition files written by the test, runs.
#include "db_installation.h"

#include "framework/private_text.h"
#include "tests/framework/child_run.h"
#include "tests/test_paths.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace {

// Any failed open or short write aborts the whole test run, so no test ever goes on with a
// half-written file.
void writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

// The temporary directory exists before this body runs. The empty .root, the encrypted
// system.private naming system "demo" and system.json make up the installation, and the
// definitions go under zef/demo.
DbInstallation::DbInstallation(const QString &connection) {
    QDir().mkpath(definitionDirectory());
    writeFile(base() + QStringLiteral("/.root"), QByteArray());
    writeFile(base() + QStringLiteral("/system.private"),
              QByteArray::fromStdString(
                  velmoric::encrypt_private(R"({"system_name":"demo","system_type":"demo"})")));
    setConnection(connection);
}

QString DbInstallation::base() const {
    return m_dir.path();
}

QString DbInstallation::definitionDirectory() const {
    return base() + QStringLiteral("/zef/demo");
}

void DbInstallation::setConnection(const QString &connection) {
    // The file is rewritten whole each time, so calling with an empty connection drops a
    // db_connection that was set before.
    QJsonObject settings{{QStringLiteral("locale"), QStringLiteral("eng")}};
    if (!connection.isEmpty())
        settings.insert(QStringLiteral("db_connection"), connection);
    writeFile(base() + QStringLiteral("/system.json"), QJsonDocument(settings).toJson());
}

void DbInstallation::copyDemo() {
    // QFile::copy does not overwrite, so a file the test already wrote under a demo file's name is
    // kept.
    const QDir demo(sourcePath(QStringLiteral("demo/zef/demo")));
    for (const QString &name : demo.entryList(QDir::Files))
        QFile::copy(demo.filePath(name), definitionDirectory() + QLatin1Char('/') + name);
}

// Writes {"module":{"type":[...]}} over any earlier file, so a second call replaces the types;
// pushCrateThenChange relies on this to change the crate.
void DbInstallation::writeModule(const QString &fileName, const QJsonArray &types) {
    const QJsonObject module{
        {QStringLiteral("module"), QJsonObject{{QStringLiteral("type"), types}}}};
    writeFile(definitionDirectory() + QLatin1Char('/') + fileName, QJsonDocument(module).toJson());
}

void DbInstallation::writeChainFile(const QString &fileName, const QJsonArray &chains) {
    const QJsonObject file{{QStringLiteral("possible_link_chains"), chains}};
    writeFile(definitionDirectory() + QLatin1Char('/') + fileName, QJsonDocument(file).toJson());
}

// For example, the names run t0 to t449, and each type has field x and an additional table rows
// with field y.
void DbInstallation::writeBeyondTheLockTable(const QString &fileName) {
    QJsonArray types;
    for (int i = 0; i < 450; ++i)
        types.append(type(QStringLiteral("t%1").arg(i), {field(QStringLiteral("x"))},
                          {table(QStringLiteral("rows"), {field(QStringLiteral("y"))})}));
    writeModule(fileName, types);
}

// zef.exe runs with empty input, this installation's environment and base() as its working
// directory; both outputs are read as UTF-8.
DbInstallation::Run DbInstallation::run(const QStringList &arguments) const {
    const child_result result = run_child(testEnvironmentPath("ZEF_EXE_PROGRAM"), arguments,
                                          QByteArray(), environment(), base());
    return {result.exit_code, QString::fromUtf8(result.out), QString::fromUtf8(result.err)};
}

// Only standard output is saved and the exit code is not checked; every call writes the same
// plan.json, replacing the last.
QString DbInstallation::savePlan(const QStringList &arguments) const {
    const Run plan = run(
        QStringList{QStringLiteral("--plan"), QStringLiteral("--format"), QStringLiteral("json")} +
        arguments);
    const QString path = base() + QStringLiteral("/plan.json");
    writeFile(path, plan.out.toUtf8());
    return path;
}

void DbInstallation::start(QProcess &process, const QStringList &arguments) const {
    process.setProcessEnvironment(environment());
    process.setWorkingDirectory(base());
    process.start(testEnvironmentPath("ZEF_EXE_PROGRAM"), arguments);
    // Closing the write channel gives the child end of input at once, the same as the empty input
    // that run() sends.
    process.closeWriteChannel();
}

// Waits with no timeout. A crash gives exit code -1, the same value as Run's default.
DbInstallation::Run DbInstallation::finish(QProcess &process) {
    process.waitForFinished(-1);
    const int exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return {exitCode, QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

QProcessEnvironment DbInstallation::environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // HOME points at the temporary directory, and the key variable is taken out so that a key set
    // outside the test never reaches zef.exe.
    environment.insert(QStringLiteral("HOME"), base());
    environment.remove(QStringLiteral("VELMORIC_PRIVATE_KEY"));
    return environment;
}

// With the defaults, a field is a nullable integer of length 0 with no default value and an empty
// description.
QJsonObject DbInstallation::field(const QString &name, const QString &type, bool isNull, int length,
                                  const QString &defaultValue) {
    return {{QStringLiteral("name"), name},     {QStringLiteral("description"), QString()},
            {QStringLiteral("type"), type},     {QStringLiteral("is_null"), isNull},
            {QStringLiteral("length"), length}, {QStringLiteral("default_value"), defaultValue}};
}

QJsonObject DbInstallation::type(const QString &name, const QJsonArray &fields,
                                 const QJsonArray &tables) {
    QJsonObject object{{QStringLiteral("name"), name}, {QStringLiteral("fields"), fields}};
    // additional_tables is written only when there are tables, so plain types carry no empty
    // array.
    if (!tables.isEmpty())
        object.insert(QStringLiteral("additional_tables"), tables);
    return object;
}

QJsonObject DbInstallation::table(const QString &name, const QJsonArray &fields) {
    return {{QStringLiteral("name"), name},
            {QStringLiteral("description"), QString()},
            {QStringLiteral("continuous"), false},
            {QStringLiteral("fields"), fields}};
}
