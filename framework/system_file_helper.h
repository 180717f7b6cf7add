// Access to one plain settings file: where it is, whether it may be written, how it is copied.
#pragma once

#include <filesystem>
#include <iosfwd>

namespace velmoric {

class system_file_helper {
public:
    system_file_helper(std::filesystem::path path, bool read_only);
    virtual ~system_file_helper();

    // Copies the opened file's content into out.
    virtual void read(std::istream &file, std::ostream &out) const;
    // Copies source into the opened file; does nothing for a read-only store.
    virtual void write(std::ostream &file, std::istream &source) const;

    const std::filesystem::path &path() const noexcept { return m_path; }
    bool read_only() const noexcept { return m_read_only; }

private:
    std::filesystem::path m_path;
    bool m_read_only;
};

} // namespace velmoric
