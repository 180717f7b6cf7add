// The lenient conversions the definition readers apply to JSON values, and QString to JSON.
#pragma once

#include <QString>

#include <boost/json/string.hpp>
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

// In storage, so that a document can be built in one arena.
boost::json::string toJsonString(const QString &text, const boost::json::storage_ptr &storage = {});

} // namespace JsonConversions
