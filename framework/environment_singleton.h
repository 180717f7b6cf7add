// The framework environment: installation root, system identity and the five settings stores.
#pragma once

#include "framework/environment_singleton_impl.h"
#include "framework/root_locator.h"
#include "framework/system_file_helper.h"
#include "framework/user_paths.h"

#include <boost/optional.hpp>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

namespace velmoric {

enum class store {
    installation_settings = 1,
    installation_private,
    installation_dynamic_private,
    user_settings,
    user_dynamic_private
};

class environment_singleton
    : public environment_singleton_impl<environment_singleton,
                                        &environment_singleton_impl_detail::root_locator> {
public:
    ~environment_singleton() override;

    // Null for an unknown store and, during construction, for stores not built yet.
    const system_file_helper *helper(store which) const noexcept;

protected:
    environment_singleton();

private:
    std::array<std::unique_ptr<const system_file_helper>, 5> m_stores;
};

// Builds the process-wide environment, replacing any earlier one. Failures other than
// std::bad_alloc are swallowed and leave no environment; returns whether one exists.
bool create_environment();
bool environment_exists();
void destroy_environment();

// The string value at a dotted key of a store; empty on any failure.
boost::optional<std::string> get(store which, const std::string &key);
std::string get(store which, const std::string &key, const std::string &default_value);

const std::filesystem::path &installation_root();
// Read from the installation's private store once per process; empty when missing.
const std::string &system_type();
const std::string &system_name();

} // namespace velmoric
