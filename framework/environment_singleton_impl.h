// The generic part of the environment singleton: a process-wide instance tied to a root locator.
#pragma once

#include "framework/enable_singleton.h"

#include <filesystem>

namespace velmoric {

template <class T, const std::filesystem::path &(*RootLocator)()>
class environment_singleton_impl : public enable_singleton<T> {
public:
    static const std::filesystem::path &installation_root() { return RootLocator(); }

protected:
    environment_singleton_impl() = default;
};

} // namespace velmoric
