// Storage of the registered zefctl commands.
#include "command_registry.h"

#include <algorithm>
#include <cstring>

namespace zefctl {

namespace {

// Built on first use, so registration from other files' initialisers is safe.
std::vector<command> &table() {
    static std::vector<command> entries;
    return entries;
}

} // namespace

bool register_command(const command &entry) {
    auto &entries = table();
    const auto position =
        std::lower_bound(entries.begin(), entries.end(), entry, [](const auto &a, const auto &b) {
            return std::strcmp(a.name, b.name) < 0;
        });
    entries.insert(position, entry);
    return true;
}

const std::vector<command> &commands() {
    return table();
}

const command *find_command(const std::string &name) {
    for (const auto &entry : table()) {
        if (name == entry.name)
            return &entry;
    }
    return nullptr;
}

} // namespace zefctl
