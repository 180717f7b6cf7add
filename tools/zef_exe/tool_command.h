// The two command lines zef.exe accepts with their options, and everything else as a request for
// its usage.
#pragma once

#include <QString>
#include <QStringList>

struct ToolCommand {
    enum class Mode { Usage, SingleType, AllTypes };

    Mode mode = Mode::Usage;
    QString moduleFile;
    QString typeName;
    bool planOnly = false;
    bool allowDataLoss = false;

    // arguments without the program name: "-i FILE -t TYPE" or "-x", each
    // optionally preceded by "--plan" and "--allow-data-loss" (once each).
    static ToolCommand parse(const QStringList &arguments);
    static QString usage();
};
