// The two command lines zef.exe accepts, and everything else as a request for its usage.
#pragma once

#include <QString>
#include <QStringList>

struct ToolCommand {
    enum class Mode { Usage, SingleType, AllTypes };

    Mode mode = Mode::Usage;
    QString moduleFile;
    QString typeName;

    // arguments without the program name: exactly "-i FILE -t TYPE" or "-x".
    static ToolCommand parse(const QStringList &arguments);
    static QString usage();
};
