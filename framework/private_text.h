// Enciphering and deciphering text with the private-file key and filters.
#pragma once

#include <iosfwd>
#include <string>

namespace velmoric {

// Both throw std::runtime_error when the configured key is unusable.
void decrypt_private(std::istream &cipher_text, std::ostream &plain_text);
void encrypt_private(std::istream &plain_text, std::ostream &cipher_text);

std::string decrypt_private(const std::string &cipher_text);
// As decrypt_private, but as strict as standard tools: false unless the cipher text is whole
// blocks ending in 1 to 16 bytes of the pad length once deciphered (a wrong key, a flipped bit
// or a lost last block shows there).
bool decrypt_private_checked(const std::string &cipher_text, std::string &plain_text);
std::string encrypt_private(const std::string &plain_text);

} // namespace velmoric
