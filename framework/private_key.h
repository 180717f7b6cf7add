// The key of the enciphered private settings files.
#pragma once

#include <string>

namespace velmoric {

// The built-in key, or VELMORIC_PRIVATE_KEY when set; throws std::runtime_error when that
// variable does not hold exactly 32 bytes. Never print or store the result.
std::string private_key();

// True when VELMORIC_PRIVATE_KEY is set to a value that cannot be the key (not 32 bytes), so that
// programs can name that cause before the private files fail to read.
bool private_key_has_wrong_length();

} // namespace velmoric
