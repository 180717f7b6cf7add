// Writes JSON text in the editor's file layout, value by value, straight into a byte buffer.
#include "json_writer.h"

#include "exact_number.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

// The longest escape, \u00XX.
constexpr std::size_t maxEscapedSize = 6;

// The bytes Boost.JSON's serializer escapes inside a string: control
// characters, '"' and '\\'. Bytes of 0x80 and above are UTF-8, copied as they are.
struct EscapeTable {
    bool escaped[256] = {};
    constexpr EscapeTable() {
        for (int byte = 0; byte < 0x20; ++byte)
            escaped[byte] = true;
        escaped[int('"')] = true;
        escaped[int('\\')] = true;
    }
};
constexpr EscapeTable escapeTable;

char *putEscape(char *out, unsigned char byte) {
    static const char hex[] = "0123456789abcdef";
    *out++ = '\\';
    switch (byte) {
    case '"':
        *out++ = '"';
        break;
    case '\\':
        *out++ = '\\';
        break;
    case '\b':
        *out++ = 'b';
        break;
    case '\f':
        *out++ = 'f';
        break;
    case '\n':
        *out++ = 'n';
        break;
    case '\r':
        *out++ = 'r';
        break;
    case '\t':
        *out++ = 't';
        break;
    default:
        *out++ = 'u';
        *out++ = '0';
        *out++ = '0';
        *out++ = hex[byte >> 4];
        *out++ = hex[byte & 0xF];
        break;
    }
    return out;
}

} // namespace

inline char *JsonWriter::room(std::size_t size) {
    if (std::size_t(m_end - m_cursor) < size)
        grow(size);
    return m_cursor;
}

void JsonWriter::grow(std::size_t size) {
    const std::size_t used = std::size_t(m_cursor - m_begin);
    const std::size_t capacity =
        std::max({used + size, 2 * std::size_t(m_end - m_begin), std::size_t(4096)});
    // QByteArray leaves the new bytes uninitialised, unlike std::string.
    m_text.resize(int(capacity));
    m_begin = m_text.data();
    m_cursor = m_begin + used;
    m_end = m_begin + capacity;
}

JsonWriter::JsonWriter(int capacity) {
    if (capacity > 0)
        grow(std::size_t(capacity));
}

inline void JsonWriter::put(std::string_view text) {
    std::memcpy(room(text.size()), text.data(), text.size());
    m_cursor += text.size();
}

void JsonWriter::separate() {
    // The first member or element follows its bracket's line break directly.
    const std::size_t skip = m_first ? 2 : 0;
    put(std::string_view(m_separator).substr(skip));
    m_first = false;
}

void JsonWriter::beginValue() {
    if (m_separator.back() == ' ')
        separate();
}

void JsonWriter::close(char bracket) {
    put(std::string_view(m_separator).substr(1));
    *room(1) = bracket;
    ++m_cursor;
    m_first = false;
}

void JsonWriter::beginObject() {
    beginValue();
    put("{\n");
    m_separator += '\t';
    m_first = true;
}

void JsonWriter::endObject() {
    m_separator.pop_back();
    close('}');
}

void JsonWriter::beginArray() {
    beginValue();
    put("[\n");
    m_separator += "    ";
    m_first = true;
}

void JsonWriter::endArray() {
    m_separator.resize(m_separator.size() - 4);
    close(']');
}

void JsonWriter::key(std::string_view name) {
    separate();
    appendString(name);
    put(" : ");
}

void JsonWriter::string(std::string_view text) {
    beginValue();
    appendString(text);
}

void JsonWriter::string(const QString &text) {
    beginValue();
    const QChar *chars = text.constData();
    const int size = text.size();
    char *out = room(std::size_t(size) * maxEscapedSize + 2);
    *out++ = '"';
    for (int i = 0; i < size; ++i) {
        const ushort code = chars[i].unicode();
        if (code >= 0x80) {
            // Not ASCII: through UTF-8, from the start of the string.
            const QByteArray utf8 = text.toUtf8();
            appendString(std::string_view(utf8.constData(), std::size_t(utf8.size())));
            return;
        }
        if (escapeTable.escaped[code])
            out = putEscape(out, static_cast<unsigned char>(code));
        else
            *out++ = char(code);
    }
    *out++ = '"';
    m_cursor = out;
}

void JsonWriter::number(std::int64_t number) {
    beginValue();
    char *out = room(24);
    m_cursor = std::to_chars(out, out + 24, number).ptr;
}

void JsonWriter::number(std::uint64_t number) {
    beginValue();
    char *out = room(24);
    m_cursor = std::to_chars(out, out + 24, number).ptr;
}

void JsonWriter::number(int number) {
    this->number(std::int64_t(number));
}

void JsonWriter::number(double number) {
    beginValue();
    char *out = room(ExactNumber::maxTextSize);
    m_cursor = out + ExactNumber::format(number, out);
}

void JsonWriter::boolean(bool flag) {
    beginValue();
    put(flag ? std::string_view("true") : std::string_view("false"));
}

void JsonWriter::null() {
    beginValue();
    put("null");
}

void JsonWriter::value(const boost::json::value &value) {
    switch (value.kind()) {
    case boost::json::kind::object:
        beginObject();
        for (const auto &member : value.get_object()) {
            key(std::string_view(member.key().data(), member.key().size()));
            this->value(member.value());
        }
        endObject();
        break;
    case boost::json::kind::array:
        beginArray();
        for (const auto &element : value.get_array())
            this->value(element);
        endArray();
        break;
    case boost::json::kind::string:
        string(std::string_view(value.get_string().data(), value.get_string().size()));
        break;
    case boost::json::kind::int64:
        number(value.get_int64());
        break;
    case boost::json::kind::uint64:
        number(value.get_uint64());
        break;
    case boost::json::kind::double_:
        number(value.get_double());
        break;
    case boost::json::kind::bool_:
        boolean(value.get_bool());
        break;
    case boost::json::kind::null:
        null();
        break;
    }
}

void JsonWriter::appendString(std::string_view text) {
    char *out = room(text.size() * maxEscapedSize + 2);
    *out++ = '"';
    for (const char byte : text) {
        const auto code = static_cast<unsigned char>(byte);
        if (escapeTable.escaped[code])
            out = putEscape(out, code);
        else
            *out++ = byte;
    }
    *out++ = '"';
    m_cursor = out;
}

QByteArray JsonWriter::finish() {
    put("\n");
    m_text.resize(int(m_cursor - m_begin));
    return std::move(m_text);
}

void JsonWriter::member(std::string_view name, const QString &text) {
    key(name);
    string(text);
}

void JsonWriter::member(std::string_view name, bool flag) {
    key(name);
    boolean(flag);
}

void JsonWriter::member(std::string_view name, int number) {
    key(name);
    this->number(number);
}
