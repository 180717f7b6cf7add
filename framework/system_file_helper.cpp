// Plain copying of settings file content.
#include "framework/system_file_helper.h"

#include <algorithm>
#include <istream>
#include <iterator>
#include <ostream>
#include <utility>

namespace velmoric {

namespace {

// Copies through the stream buffers until the source ends, so whitespace and line breaks pass
// unchanged and no formatted extraction takes place.
void copy_all(std::istream &from, std::ostream &to) {
    std::copy(std::istreambuf_iterator<char>(from), std::istreambuf_iterator<char>(),
              std::ostreambuf_iterator<char>(to));
}

} // namespace

system_file_helper::system_file_helper(std::filesystem::path path, bool read_only)
    : m_path(std::move(path)), m_read_only(read_only) {}

system_file_helper::~system_file_helper() = default;

void system_file_helper::read(std::istream &file, std::ostream &out) const {
    copy_all(file, out);
}

void system_file_helper::write(std::ostream &file, std::istream &source) const {
    // A read-only store leaves the target stream untouched. The enciphering subclass repeats this
    // check in its own override.
    if (!read_only())
        copy_all(source, file);
}

} // namespace velmoric
