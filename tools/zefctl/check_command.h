// "zefctl check": reporting what the editor would not load or save as written in a definition
// directory.
#pragma once

#include <string>
#include <vector>

namespace zefctl {

// DIR. Prints one line per finding, "FILE:LINE:COLUMN: message" or "FILE: message";
// 0 when there is none, 1 when there is any, 2 on a usage error.
int run_check(const std::vector<std::string> &arguments);

} // namespace zefctl
