// Runs a program to its end with some standard input, for tests that drive command-line tools.
#include "child_run.h"

#include <QProcess>

child_result run_child(const QString &program, const QStringList &arguments,
                       const QByteArray &input, const QProcessEnvironment &environment,
                       const QString &workingDirectory, int timeoutMs) {
    child_result result;
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    // If the program never starts, the result comes back as it was first built, with no output
    // read.
    if (!process.waitForStarted())
        return result;
    process.write(input);
    // Closing stdin lets a program that reads to end of input finish instead of waiting until the
    // timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        result.timed_out = true;
        process.kill();
        // After a timeout the killed process is waited for without limit, and its output is not
        // collected.
        process.waitForFinished(-1);
        return result;
    }
    // A crash leaves exit_code unset; only a normal exit records the code.
    if (process.exitStatus() == QProcess::NormalExit)
        result.exit_code = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}
