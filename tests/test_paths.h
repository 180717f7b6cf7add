#pragma once
// Where a test finds the checkout's fixtures and the build's programs. CTest hands the folders over
// in the environment instead of compiling them in, so that a test's object file is the same in
// every clone and the compiler cache serves them all.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The value of a variable that the test's CTest entry sets; a run outside CTest stops with its name.
inline QString testEnvironmentPath(const char *variable) {
    if (!qEnvironmentVariableIsSet(variable))
        qFatal("%s is not set: run the test through ctest", variable);
    return qEnvironmentVariable(variable);
}

// A path under the source checkout, such as "tests/model/fixtures".
inline QString sourcePath(const QString &relative) {
    return testEnvironmentPath("ZEF_SOURCE_DIR") + QLatin1Char('/') + relative;
}

// A path under the build folder, such as "tools/zefctl/zefctl".
inline QString buildPath(const QString &relative) {
    return testEnvironmentPath("ZEF_BUILD_DIR") + QLatin1Char('/') + relative;
}
