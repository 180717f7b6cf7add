// Finding the installation root: the nearest directory upwards that holds a ".root" entry.
#pragma once

#include <filesystem>

namespace velmoric {

// Any kind of ".root" entry counts, even a dangling link; an entry that cannot be examined does
// not. The one rule for the installation root and the translation root.
bool holds_root_marker(const std::filesystem::path &directory);

// Tests start and at most nine of its ancestors; start itself when none holds ".root".
// start is expected to be absolute.
std::filesystem::path locate_root(const std::filesystem::path &start);

namespace environment_singleton_impl_detail {

// The root for this process, located from the working directory on first use;
// velmoric_error 234 when the working directory cannot be determined.
const std::filesystem::path &root_locator();

} // namespace environment_singleton_impl_detail

} // namespace velmoric
