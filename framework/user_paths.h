// Per-user places of the configured system: settings directory and lock base directory.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace velmoric {

// HOME, else the password database's home of the real user; empty when neither is known.
std::filesystem::path home_directory();

// .narov/velmoric/<name>/<type>
std::filesystem::path user_relative_path(const std::string &system_name,
                                         const std::string &system_type);
// Each component of relative followed by "_", then the user id: .narov_velmoric_s_t_1000
std::string lock_base_name(const std::filesystem::path &relative, uid_t uid);

// The same for the configured system of this process.
std::filesystem::path user_relative_path();
// <home>/<relative>/settings; empty when there is no home directory.
std::filesystem::path user_settings_directory();
// The first non-empty of TMPDIR, TMP, TEMP and TEMPDIR, else /tmp: empty counts as unset.
std::filesystem::path temporary_directory();
// <temporary directory>/<lock base name> for the real user; velmoric_error 234 when the
// temporary directory is unusable.
std::filesystem::path lock_base_directory();

} // namespace velmoric
