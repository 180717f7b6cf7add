// Runs a program to its end with some standard input, for tests that drive command-line tools.
#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QStringList>

struct child_result {
    int exit_code = -1;     // -1 when the program did not start or did not end normally
    bool timed_out = false; // it ran past the timeout and was killed
    QByteArray out;
    QByteArray err;
};

// An empty workingDirectory keeps the test's own. A program that hangs is killed after
// timeoutMs, so that it fails its test instead of stopping the run.
child_result
run_child(const QString &program, const QStringList &arguments, const QByteArray &input,
          const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
          const QString &workingDirectory = QString(), int timeoutMs = 60000);
