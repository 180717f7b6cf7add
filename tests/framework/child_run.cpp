// Runs a program to its end with some standard input, for tests that drive command-line tools.
#include "child_run.h"

#include <QProcess>

child_result run_child(const QString &program, const QStringList &arguments,
                       const QByteArray &input, const QProcessEnvironment &environment,
                       const QString &workingDirectory) {
    child_result result;
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return result;
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(-1);
    if (process.exitStatus() == QProcess::NormalExit)
        result.exit_code = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}
