// Building the environment's stores and the lookups made through it.
#include "framework/environment_singleton.h"

#include "framework/setting_lookup.h"
#include "framework/system_private_file_helper.h"

#include <new>

namespace velmoric {

namespace {

std::size_t store_index(store which) {
    return static_cast<std::size_t>(which) - static_cast<std::size_t>(store::installation_settings);
}

// Without a user settings directory the user stores have no file at all.
std::filesystem::path file_in(const std::filesystem::path &directory, const char *name) {
    return directory.empty() ? std::filesystem::path() : directory / name;
}

} // namespace

environment_singleton::environment_singleton() {
    const auto &root = installation_root();
    m_stores[0] = std::make_unique<system_file_helper>(root / "system.json", true);
    m_stores[1] = std::make_unique<system_private_file_helper>(root / "system.private", true);
    m_stores[2] =
        std::make_unique<system_private_file_helper>(root / "system.dynamic.private", true);
    // The user directory depends on the system name and type, which this instance
    // already serves from the private store built above.
    const auto user_directory = user_settings_directory();
    m_stores[3] =
        std::make_unique<system_file_helper>(file_in(user_directory, "system.json"), false);
    m_stores[4] = std::make_unique<system_private_file_helper>(
        file_in(user_directory, "system.dynamic.private"), false);
}

environment_singleton::~environment_singleton() = default;

const system_file_helper *environment_singleton::helper(store which) const noexcept {
    const auto index = store_index(which);
    return index < m_stores.size() ? m_stores[index].get() : nullptr;
}

bool create_environment() {
    try {
        environment_singleton::create();
    } catch (const std::bad_alloc &) {
        throw;
    } catch (...) {
        // Start-up tells the user that the configuration is missing.
    }
    return environment_exists();
}

bool environment_exists() {
    return environment_singleton::exists();
}

void destroy_environment() {
    environment_singleton::destroy();
}

boost::optional<std::string> get(store which, const std::string &key) {
    const auto *environment = environment_singleton::instance();
    if (!environment)
        return boost::none;
    const auto *helper = environment->helper(which);
    if (!helper)
        return boost::none;
    return lookup_setting(*helper, key);
}

std::string get(store which, const std::string &key, const std::string &default_value) {
    return get(which, key).value_or(default_value);
}

const std::filesystem::path &installation_root() {
    return environment_singleton_impl_detail::root_locator();
}

const std::string &system_type() {
    static const std::string value = get(store::installation_private, "system_type", {});
    return value;
}

const std::string &system_name() {
    static const std::string value = get(store::installation_private, "system_name", {});
    return value;
}

} // namespace velmoric
