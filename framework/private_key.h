// The key of the enciphered private settings files.
#pragma once

#include <string>

namespace velmoric {

// The built-in key, or VELMORIC_PRIVATE_KEY when set; throws std::runtime_error when that
// variable does not hold exactly 32 bytes. Never print or store the result.
std::string private_key();

} // namespace velmoric
