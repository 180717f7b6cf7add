// Reading one value out of a settings file by its dotted key.
#pragma once

#include "framework/system_file_helper.h"

#include <boost/optional.hpp>

#include <string>

namespace velmoric {

// Empty when the file cannot be opened, does not read or parse as JSON, or lacks the key.
// "a.b" names member b of object a.
boost::optional<std::string> lookup_setting(const system_file_helper &helper,
                                            const std::string &key);

} // namespace velmoric
