// Number text to double and back, exact in both directions and independent of the C locale.
#pragma once

#include <cstddef>
#include <string_view>

namespace ExactNumber {

// The correctly rounded double of a JSON number's text; parsed stands in
// where the text is out of the double range.
double parse(std::string_view text, double parsed);

constexpr std::size_t maxTextSize = 32;

// The general format with six significant digits, and more only where six do
// not read back to the same double; infinities as 1e999 and -1e999 so that
// they stay JSON, not-a-number as null. Written to buffer, which holds
// maxTextSize bytes; returns the length.
std::size_t format(double value, char *buffer);

} // namespace ExactNumber
