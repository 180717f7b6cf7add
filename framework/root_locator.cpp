// Upward search for the ".root" marker.
#include "framework/root_locator.h"

#include <system_error>

namespace velmoric {

namespace {

constexpr int max_tested_directories = 10;

// Any kind of entry counts, even a dangling link; an entry we cannot examine does not.
bool holds_marker(const std::filesystem::path &directory) {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(directory / ".root", error);
    return !error && std::filesystem::exists(status);
}

} // namespace

std::filesystem::path locate_root(const std::filesystem::path &start) {
    // A trailing separator would make the first parent step a no-op.
    std::filesystem::path directory = start.lexically_normal();
    if (!directory.has_filename() && directory.has_relative_path())
        directory = directory.parent_path();

    for (int tested = 0; tested < max_tested_directories; ++tested) {
        if (holds_marker(directory))
            return directory;
        directory = directory.parent_path();
    }
    return start;
}

namespace environment_singleton_impl_detail {

const std::filesystem::path &root_locator() {
    static const std::filesystem::path root =
        locate_root(std::filesystem::absolute(std::filesystem::current_path()));
    return root;
}

} // namespace environment_singleton_impl_detail

} // namespace velmoric
