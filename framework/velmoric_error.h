// The framework's exception: a runtime error carrying a code of the velmoric category.
#pragma once

#include <stdexcept>
#include <system_error>

namespace velmoric {

class velmoric_error : public std::runtime_error {
public:
    // The message is the category's text for the code when the error is built.
    explicit velmoric_error(int code);

    const std::error_code &code() const noexcept { return m_code; }

private:
    std::error_code m_code;
};

[[noreturn]] void throw_error(int code);

} // namespace velmoric
