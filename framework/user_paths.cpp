// Construction of the per-user paths from the system name and type.
#include "framework/user_paths.h"

#include "framework/environment_singleton.h"
#include "framework/error_codes.h"
#include "framework/velmoric_error.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace velmoric {

std::filesystem::path home_directory() {
    // An empty HOME would make every user path relative to the working directory.
    const char *home = std::getenv("HOME");
    if (home && *home)
        return home;
    const passwd *entry = getpwuid(getuid());
    if (entry && entry->pw_dir)
        return entry->pw_dir;
    return {};
}

std::filesystem::path user_relative_path(const std::string &system_name,
                                         const std::string &system_type) {
    return std::filesystem::path(".narov") / "velmoric" / system_name / system_type;
}

std::string lock_base_name(const std::filesystem::path &relative, uid_t uid) {
    std::string name;
    for (const auto &component : relative)
        name += component.string() + '_';
    return name + std::to_string(uid);
}

std::filesystem::path user_relative_path() {
    // Name and type are fixed for the process, so this is too.
    return user_relative_path(system_name(), system_type());
}

std::filesystem::path user_settings_directory() {
    const auto home = home_directory();
    if (home.empty())
        return {};
    return home / user_relative_path() / "settings";
}

std::filesystem::path temporary_directory() {
    // The variables std::filesystem::temp_directory_path honours, in its order; an empty one
    // would otherwise name no directory at all and stop the start-up.
    for (const char *name : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"}) {
        const char *value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return "/tmp";
}

std::filesystem::path lock_base_directory() {
    // Start-up handles framework errors; a bare filesystem error would end the process.
    const auto temporary = temporary_directory();
    std::error_code error;
    if (!std::filesystem::is_directory(temporary, error))
        throw_error(error_codes::zef_filesystem_error);
    return temporary / lock_base_name(user_relative_path(), getuid());
}

} // namespace velmoric
