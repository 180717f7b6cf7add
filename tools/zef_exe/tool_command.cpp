// The two command lines zef.exe accepts, and everything else as a request for its usage.
#include "tool_command.h"

#include <QCoreApplication>

ToolCommand ToolCommand::parse(const QStringList &arguments) {
    ToolCommand command;
    if (arguments == QStringList{QStringLiteral("-x")}) {
        command.mode = Mode::AllTypes;
    } else if (arguments.size() == 4 && arguments.at(0) == QLatin1String("-i") &&
               arguments.at(2) == QLatin1String("-t") && !arguments.at(1).isEmpty() &&
               !arguments.at(3).isEmpty()) {
        command.mode = Mode::SingleType;
        command.moduleFile = arguments.at(1);
        command.typeName = arguments.at(3);
    }
    return command;
}

QString ToolCommand::usage() {
    return QCoreApplication::translate(
        "ToolCommand",
        "usage: zef.exe -i MODULE_FILE -t TYPE   check and report one type of a module file\n"
        "       zef.exe -x                       check and report every type of the definition "
        "directory\n");
}
