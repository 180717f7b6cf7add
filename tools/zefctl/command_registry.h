// The table of zefctl commands, filled by the command source files themselves.
#pragma once

#include <string>
#include <vector>

namespace zefctl {

struct command {
    const char *name;
    // Untranslated one-line description (mark it with QT_TRANSLATE_NOOP("zefctl", ...)).
    const char *summary;
    // Receives the arguments after the command name; returns the process exit code.
    int (*run)(const std::vector<std::string> &arguments);
};

// Registers from a namespace-scope initialiser in the command's own file:
//   static const bool registered = zefctl::register_command({"name", summary, &run});
bool register_command(const command &entry);

const std::vector<command> &commands();
const command *find_command(const std::string &name);

} // namespace zefctl
