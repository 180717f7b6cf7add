// Writes JSON text in the editor's file layout, value by value, straight into a byte buffer.
#include "json_writer.h"

#include "exact_number.h"

#include <QByteArray>

#include <charconv>

JsonWriter::JsonWriter(std::string &out) : m_out(out) {}

void JsonWriter::beginValue() {
    if (m_indent.empty() || m_indent.back() != ' ')
        return;
    if (!m_first)
        m_out += ",\n";
    m_first = false;
    m_out += m_indent;
}

void JsonWriter::beginObject() {
    beginValue();
    m_out += "{\n";
    m_indent += '\t';
    m_first = true;
}

void JsonWriter::endObject() {
    m_indent.pop_back();
    m_out += '\n';
    m_out += m_indent;
    m_out += '}';
    m_first = false;
}

void JsonWriter::beginArray() {
    beginValue();
    m_out += "[\n";
    m_indent += "    ";
    m_first = true;
}

void JsonWriter::endArray() {
    m_indent.resize(m_indent.size() - 4);
    m_out += '\n';
    m_out += m_indent;
    m_out += ']';
    m_first = false;
}

void JsonWriter::key(std::string_view name) {
    if (!m_first)
        m_out += ",\n";
    m_first = false;
    m_out += m_indent;
    appendString(name);
    m_out += " : ";
}

void JsonWriter::string(std::string_view text) {
    beginValue();
    appendString(text);
}

void JsonWriter::string(const QString &text) {
    beginValue();
    const QChar *chars = text.constData();
    const int size = text.size();
    int plain = 0;
    while (plain < size && chars[plain].unicode() < 0x80 && chars[plain].unicode() >= 0x20 &&
           chars[plain] != QLatin1Char('"') && chars[plain] != QLatin1Char('\\'))
        ++plain;
    if (plain == size) {
        // Most names and descriptions: printable ASCII, copied without a UTF-8 step.
        const std::size_t start = m_out.size();
        m_out.resize(start + std::size_t(size) + 2);
        char *bytes = &m_out[start];
        *bytes++ = '"';
        for (int i = 0; i < size; ++i)
            *bytes++ = char(chars[i].unicode());
        *bytes = '"';
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    appendString(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

void JsonWriter::number(std::int64_t number) {
    beginValue();
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    m_out.append(buffer, std::size_t(result.ptr - buffer));
}

void JsonWriter::number(std::uint64_t number) {
    beginValue();
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    m_out.append(buffer, std::size_t(result.ptr - buffer));
}

void JsonWriter::number(int number) {
    this->number(std::int64_t(number));
}

void JsonWriter::number(double number) {
    beginValue();
    ExactNumber::append(m_out, number);
}

void JsonWriter::boolean(bool flag) {
    beginValue();
    m_out += flag ? "true" : "false";
}

void JsonWriter::null() {
    beginValue();
    m_out += "null";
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

// The escaping of Boost.JSON's serializer.
void JsonWriter::appendString(std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    m_out += '"';
    const char *run = text.data();
    const char *const end = run + text.size();
    for (const char *it = run; it != end; ++it) {
        const auto byte = static_cast<unsigned char>(*it);
        if (byte >= 0x20 && byte != '"' && byte != '\\')
            continue;
        m_out.append(run, std::size_t(it - run));
        run = it + 1;
        switch (byte) {
        case '"':
            m_out += "\\\"";
            break;
        case '\\':
            m_out += "\\\\";
            break;
        case '\b':
            m_out += "\\b";
            break;
        case '\f':
            m_out += "\\f";
            break;
        case '\n':
            m_out += "\\n";
            break;
        case '\r':
            m_out += "\\r";
            break;
        case '\t':
            m_out += "\\t";
            break;
        default:
            m_out += "\\u00";
            m_out += hex[byte >> 4];
            m_out += hex[byte & 0xF];
            break;
        }
    }
    m_out.append(run, std::size_t(end - run));
    m_out += '"';
}
