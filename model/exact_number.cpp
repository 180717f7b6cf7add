// Number text to double and back, exact in both directions and independent of the C locale.
#include "exact_number.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace ExactNumber {

double parse(std::string_view text, double parsed) {
    double value = 0.0;
    const char *first = text.data();
    const char *last = first + text.size();
    const auto result = std::from_chars(first, last, value);
    if (result.ec == std::errc())
        return value;
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves overflow and underflow to us.
        const bool negative = !text.empty() && text.front() == '-';
        const bool overflow = std::isinf(parsed) || std::fabs(parsed) > 1.0;
        const double magnitude = overflow ? std::numeric_limits<double>::infinity() : 0.0;
        return negative ? -magnitude : magnitude;
    }
    return parsed;
}

std::size_t format(double value, char *buffer) {
    const auto copy = [buffer](std::string_view text) {
        std::memcpy(buffer, text.data(), text.size());
        return text.size();
    };
    if (std::isnan(value))
        return copy("null");
    if (std::isinf(value))
        return copy(value < 0 ? "-1e999" : "1e999");
    // "-0" would read back as the integer 0 and lose the sign.
    if (value == 0.0 && std::signbit(value))
        return copy("-0.0");
    for (int precision = 6;; ++precision) {
        const auto result = std::to_chars(buffer, buffer + maxTextSize, value,
                                          std::chars_format::general, precision);
        double back = 0.0;
        std::from_chars(buffer, result.ptr, back);
        if (back == value || precision >= 17)
            return std::size_t(result.ptr - buffer);
    }
}

} // namespace ExactNumber
