// Number text to double and back, exact in both directions and independent of the C locale.
#pragma once

#include <string>
#include <string_view>

namespace ExactNumber {

// The correctly rounded double of a JSON number's text; parsed stands in
// where the text is out of the double range.
double parse(std::string_view text, double parsed);

// The general format with six significant digits, and more only where six do
// not read back to the same double; infinities as 1e999 and -1e999 so that
// they stay JSON, not-a-number as null.
void append(std::string &out, double value);

} // namespace ExactNumber
