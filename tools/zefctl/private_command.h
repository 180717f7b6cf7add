// "zefctl private": reading and writing the enciphered settings files.
#pragma once

#include <string>
#include <vector>

namespace zefctl {

// decrypt FILE | encrypt FILE | get FILE KEY | set FILE KEY VALUE; 0 on success, 1 on any
// error, in which case nothing has been written.
int run_private(const std::vector<std::string> &arguments);

} // namespace zefctl
