// "zefctl fmt": rewriting a definition directory in the editor's layout, or checking that it is.
#pragma once

#include <string>
#include <vector>

namespace zefctl {

// [--check] DIR. 0 when done (or, with --check, nothing would change), 1 when
// --check finds files to rewrite, 2 on a usage error or a file that could not
// be read or written; such a file is never changed.
int run_fmt(const std::vector<std::string> &arguments);

} // namespace zefctl
