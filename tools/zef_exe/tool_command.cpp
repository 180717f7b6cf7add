// The command lines zef.exe accepts with their options, and everything else as a request for
// its usage.
#include "tool_command.h"

#include <QCoreApplication>

namespace {

// Removes a leading option; false when it is not there.
bool takeOption(QStringList &arguments, const QString &option) {
    if (arguments.isEmpty() || arguments.first() != option)
        return false;
    arguments.removeFirst();
    return true;
}

// Removes a leading option and the value after it into value; false when it is not there.
bool takeValue(QStringList &arguments, const QString &option, QString &value) {
    if (arguments.size() < 2 || arguments.first() != option || arguments.at(1).isEmpty())
        return false;
    value = arguments.at(1);
    arguments.erase(arguments.begin(), arguments.begin() + 2);
    return true;
}

} // namespace

ToolCommand ToolCommand::parse(const QStringList &given) {
    ToolCommand command;
    QStringList arguments = given;
    QString format;
    bool compare = false;
    for (bool found = true; found;) {
        const bool plan = !command.planOnly && takeOption(arguments, QStringLiteral("--plan"));
        const bool loss =
            !command.allowDataLoss && takeOption(arguments, QStringLiteral("--allow-data-loss"));
        const bool formatted =
            format.isEmpty() && takeValue(arguments, QStringLiteral("--format"), format);
        const bool applied = command.planFile.isEmpty() &&
                             takeValue(arguments, QStringLiteral("--apply-plan"), command.planFile);
        const bool compared = !compare && takeOption(arguments, QStringLiteral("--compare"));
        command.planOnly = command.planOnly || plan;
        command.allowDataLoss = command.allowDataLoss || loss;
        compare = compare || compared;
        found = plan || loss || formatted || applied || compared;
    }
    command.json = format == QLatin1String("json");
    // A format only for a plan or a comparison, a plan applied names its definitions itself, and
    // a comparison takes the whole system and changes nothing.
    if ((!format.isEmpty() && (!command.json || (!command.planOnly && !compare))) ||
        (!command.planFile.isEmpty() && (command.planOnly || !arguments.isEmpty())) ||
        (compare && (command.planOnly || command.allowDataLoss || !command.planFile.isEmpty() ||
                     !arguments.isEmpty())))
        return command;
    if (compare) {
        command.mode = Mode::Compare;
    } else if (!command.planFile.isEmpty()) {
        command.mode = Mode::ApplyPlan;
    } else if (arguments == QStringList{QStringLiteral("-x")}) {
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
        "usage: zef.exe -i MODULE_FILE -t TYPE   write one type of a module file into the "
        "database\n"
        "       zef.exe -x                       write every type of the definition directory\n"
        "       zef.exe --apply-plan FILE        apply exactly the plan of a JSON file, or "
        "nothing when the\n"
        "                                        database or the definitions changed since it "
        "was made\n"
        "       zef.exe --compare                list what the database holds that the "
        "definitions do not say;\n"
        "                                        reads the whole system and changes nothing\n"
        "options, before -i, -x or --apply-plan:\n"
        "       --plan                           print the SQL it would run and change nothing\n"
        "       --format json                    with --plan or --compare: print the plan or the "
        "comparison as JSON\n"
        "       --allow-data-loss                also apply changes that can lose stored data\n"
        "The database is the setting db_connection (sqlite:PATH or "
        "postgresql://user:password@host:port/dbname),\n"
        "by default <root>/db/<system type>.sqlite.\n");
}
