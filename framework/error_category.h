// The velmoric error category: turns framework error codes into their fixed message texts.
#pragma once

#include <string>
#include <system_error>

namespace velmoric {

// A code's top 8 bits select the category; only index 0 exists in this product.
template <int CategoryIndex> class error_category_t : public std::error_category {
public:
    const char *name() const noexcept override;
    std::string message(int code) const override;
    std::error_condition default_error_condition(int code) const noexcept override;
    bool equivalent(const std::error_code &code, int condition) const noexcept override;
};

extern template class error_category_t<0>;

const std::error_category &velmoric_category();

} // namespace velmoric
