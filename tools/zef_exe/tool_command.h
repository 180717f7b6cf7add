// The command lines zef.exe accepts with their options, and everything else as a request for
// its usage.
#pragma once

#include <QString>
#include <QStringList>

struct ToolCommand {
    enum class Mode { Usage, SingleType, AllTypes, ApplyPlan, Compare };

    Mode mode = Mode::Usage;
    QString moduleFile;
    QString typeName;
    bool planOnly = false;
    bool allowDataLoss = false;
    // The plan is printed as JSON.
    bool json = false;
    // The JSON plan to apply.
    QString planFile;

    // arguments without the program name: "-i FILE -t TYPE" or "-x", each
    // optionally preceded by "--plan", "--format json" (with --plan) and
    // "--allow-data-loss" (once each); or "--apply-plan FILE", optionally with
    // "--allow-data-loss"; or "--compare", optionally with "--format json".
    static ToolCommand parse(const QStringList &arguments);
    static QString usage();
};
