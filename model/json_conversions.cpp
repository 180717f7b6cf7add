// The lenient conversions the definition readers apply to JSON values.
#include "json_conversions.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace JsonConversions {

namespace {

// Like the standard decimal string-to-int conversion: leading white space,
// optional sign, digits; the rest is ignored.
bool parseLeadingInt(boost::json::string_view text, int &out) {
    // For example, " -12abc" gives -12, while "+" and "abc" give false because no digit follows.
    const char *it = text.data();
    const char *end = it + text.size();
    while (it != end && std::isspace(static_cast<unsigned char>(*it)))
        ++it;
    bool negative = false;
    if (it != end && (*it == '+' || *it == '-')) {
        negative = *it == '-';
        ++it;
    }
    const char *digits = it;
    while (it != end && *it >= '0' && *it <= '9')
        ++it;
    if (it == digits)
        return false;
    std::int64_t magnitude = 0;
    for (const char *d = digits; d != it; ++d) {
        magnitude = magnitude * 10 + (*d - '0');
        // Accumulation stops once the magnitude passes INT_MAX + 1, so a long digit string cannot
        // overflow the 64-bit total. That bound still lets "-2147483648" through.
        if (magnitude > std::int64_t(std::numeric_limits<int>::max()) + 1)
            return false;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    // This catches "2147483648", whose magnitude passed the loop but exceeds INT_MAX once
    // positive.
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return false;
    out = static_cast<int>(value);
    return true;
}

} // namespace

QString fromUtf8(const char *bytes, int size) {
    // When every byte is below 0x80, the text is plain ASCII, where Latin-1 and UTF-8 decode
    // alike.
    for (int i = 0; i < size; ++i) {
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            return QString::fromUtf8(bytes, size);
    }
    return QString::fromLatin1(bytes, size);
}

bool readString(const boost::json::value *value, QString &out) {
    if (!value)
        return false;
    if (const auto *text = value->if_string()) {
        out = fromUtf8(text->data(), static_cast<int>(text->size()));
        return true;
    }
    if (const auto *flag = value->if_bool()) {
        out = *flag ? QStringLiteral("true") : QStringLiteral("false");
        return true;
    }
    return false;
}

bool readInt(const boost::json::value *value, int &out) {
    if (!value)
        return false;
    switch (value->kind()) {
    case boost::json::kind::int64:
        // Only the low 32 bits are kept. For example, 4294967297 gives 1, and the largest uint64
        // gives -1.
        out = static_cast<int>(static_cast<std::uint32_t>(value->get_int64()));
        return true;
    case boost::json::kind::uint64:
        out = static_cast<int>(static_cast<std::uint32_t>(value->get_uint64()));
        return true;
    case boost::json::kind::double_: {
        // Outside the 32-bit range the truncation has no defined result.
        const double number = std::trunc(value->get_double());
        // The test is written negated so that NaN, which fails every comparison, is refused too.
        // Truncation is toward zero: 2.9 gives 2 and -2.9 gives -2.
        if (!(number >= std::numeric_limits<int>::min() &&
              number <= std::numeric_limits<int>::max()))
            return false;
        out = static_cast<int>(number);
        return true;
    }
    case boost::json::kind::string:
        // For example, " 42px" reads as 42.
        return parseLeadingInt(value->get_string(), out);
    // Booleans, null, arrays and objects are not read as integers.
    default:
        return false;
    }
}

bool readBool(const boost::json::value *value, bool &out) {
    if (!value)
        return false;
    switch (value->kind()) {
    case boost::json::kind::bool_:
        out = value->get_bool();
        return true;
    case boost::json::kind::int64:
        out = value->get_int64() != 0;
        return true;
    case boost::json::kind::uint64:
        out = value->get_uint64() != 0;
        return true;
    case boost::json::kind::double_:
        out = value->get_double() != 0.0;
        return true;
    case boost::json::kind::string:
        // Every other string counts as true, including "", "0" and "False".
        out = value->get_string() != "false";
        return true;
    default:
        return false;
    }
}

} // namespace JsonConversions
