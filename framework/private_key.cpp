// Choice of the private-file key: built in, replaceable per process through the environment.
#include "framework/private_key.h"

#include <cstdlib>
#include <stdexcept>

namespace velmoric {

namespace {

constexpr char built_in_key[] = "Hq3vNw8TbY1kPz6RmC0xLd5sGf2uJa7e";
constexpr std::size_t key_length = sizeof(built_in_key) - 1;

} // namespace

bool private_key_has_wrong_length() {
    const char *configured = std::getenv("VELMORIC_PRIVATE_KEY");
    return configured && std::string(configured).size() != key_length;
}

std::string private_key() {
    // The message names the rule only; the value must not reach any output.
    if (private_key_has_wrong_length())
        throw std::runtime_error("VELMORIC_PRIVATE_KEY must be exactly 32 bytes long");
    const char *configured = std::getenv("VELMORIC_PRIVATE_KEY");
    return configured ? std::string(configured) : std::string(built_in_key);
}

} // namespace velmoric
