// The lenient conversions the definition readers apply to JSON values.
#pragma once

#include <QString>

#include <boost/json/value.hpp>

namespace JsonConversions {

// Each returns false, leaving out alone, when the value is absent (null
// pointer) or of a kind the conversion does not accept.

// A string as UTF-8; a boolean as "true" or "false".
bool readString(const boost::json::value *value, QString &out);
// An integer cut to its low 32 bits; a floating-point number truncated when it
// fits; a string by its leading decimal digits when they fit in 32 bits.
bool readInt(const boost::json::value *value, int &out);
// A boolean; a number when non-zero; a string unless it is exactly "false".
bool readBool(const boost::json::value *value, bool &out);

// UTF-8 bytes as text; most names and descriptions are ASCII or empty, which takes no decoder
// and, when empty, no allocation.
QString fromUtf8(const char *bytes, int size);

} // namespace JsonConversions
