// zefctl entry: dispatches the first argument to a registered command.
#include "command_registry.h"
#include "console.h"

#include <exception>
#include <string>
#include <vector>

namespace {

// Lists every registered command; the field width -10 pads each name on the right to ten
// characters, so the summaries line up unless a name is longer.
QString usage() {
    QString text = zefctl::tr("Usage: zefctl COMMAND [ARGUMENTS...]\n\nCommands:\n");
    for (const auto &entry : zefctl::commands())
        text += QStringLiteral("  %1  %2\n")
                    .arg(QString::fromLatin1(entry.name), -10)
                    .arg(zefctl::tr(entry.summary));
    return text;
}

} // namespace

int main(int argc, char *argv[]) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty()) {
        zefctl::print_error(zefctl::tr("no command given\n") + usage());
        return 1;
    }
    const std::string &name = arguments.front();
    // Help goes to standard output with status 0, while the no-command and unknown-command paths
    // print the usage to the error stream with status 1.
    if (name == "--help" || name == "-h" || name == "help") {
        zefctl::print_out(usage());
        return 0;
    }
    const zefctl::command *entry = zefctl::find_command(name);
    if (!entry) {
        zefctl::print_error(
            zefctl::tr("unknown command \"%1\"\n").arg(QString::fromLocal8Bit(name.c_str())) +
            usage());
        return 1;
    }
    try {
        // The command sees only the words after its name, and its return value is the exit status;
        // an escaping std::exception becomes status 1.
        return entry->run({arguments.begin() + 1, arguments.end()});
    } catch (const std::exception &error) {
        zefctl::print_error(QString::fromLocal8Bit(error.what()));
        return 1;
    }
}
