// Upward search for the ".root" marker.
#include "framework/root_locator.h"

#include "framework/error_codes.h"
#include "framework/velmoric_error.h"

#include <system_error>

namespace velmoric {

namespace {

constexpr int max_tested_directories = 10;

// Start-up handles framework errors; a bare filesystem error would end the process.
std::filesystem::path working_directory() {
    std::error_code error;
    auto directory = std::filesystem::current_path(error);
    if (error)
        throw_error(error_codes::zef_filesystem_error);
    return directory;
}

} // namespace

bool holds_root_marker(const std::filesystem::path &directory) {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(directory / ".root", error);
    return !error && std::filesystem::exists(status);
}

std::filesystem::path locate_root(const std::filesystem::path &start) {
    // A trailing separator would make the first parent step a no-op.
    std::filesystem::path directory = start.lexically_normal();
    if (!directory.has_filename() && directory.has_relative_path())
        directory = directory.parent_path();

    for (int tested = 0; tested < max_tested_directories; ++tested) {
        if (holds_root_marker(directory))
            return directory;
        directory = directory.parent_path();
    }
    return start;
}

namespace environment_singleton_impl_detail {

const std::filesystem::path &root_locator() {
    static const std::filesystem::path root = locate_root(working_directory());
    return root;
}

} // namespace environment_singleton_impl_detail

} // namespace velmoric
