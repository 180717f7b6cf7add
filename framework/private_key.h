// The key of the enciphered private settings files.
#pragma once

#include <QString>

#include <string>

namespace velmoric {

// Why the configured key cannot be used (translated), naming its length but never its bytes;
// empty when it can.
QString private_key_problem();

// The built-in key, or VELMORIC_PRIVATE_KEY when set; throws std::runtime_error with the
// problem's text when that variable does not hold exactly 32 bytes. Never print or store the
// result.
std::string private_key();

} // namespace velmoric
