// Construction and throwing of framework errors.
#include "framework/velmoric_error.h"

#include "framework/error_category.h"

namespace velmoric {

velmoric_error::velmoric_error(int code)
    : std::runtime_error(velmoric_category().message(code)), m_code(code, velmoric_category()) {}

void throw_error(int code) {
    throw velmoric_error(code);
}

} // namespace velmoric
