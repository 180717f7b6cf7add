// Choice of the private-file key: built in, replaceable per process through the environment.
#include "framework/private_key.h"

#include <QCoreApplication>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace velmoric {

namespace {

constexpr char built_in_key[] = "Hq3vNw8TbY1kPz6RmC0xLd5sGf2uJa7e";
constexpr std::size_t key_length = sizeof(built_in_key) - 1;

} // namespace

QString private_key_problem() {
    const char *configured = std::getenv("VELMORIC_PRIVATE_KEY");
    const std::size_t length = configured ? std::strlen(configured) : key_length;
    if (length == key_length)
        return {};
    // The length only: the value must not reach any output.
    return QCoreApplication::translate("velmoric",
                                       "VELMORIC_PRIVATE_KEY holds a key of %1 bytes instead of %2")
        .arg(length)
        .arg(key_length);
}

std::string private_key() {
    const QString problem = private_key_problem();
    if (!problem.isEmpty())
        throw std::runtime_error(problem.toStdString());
    const char *configured = std::getenv("VELMORIC_PRIVATE_KEY");
    return configured ? configured : built_in_key;
}

} // namespace velmoric
