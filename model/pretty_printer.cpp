// The text layout of every definition file the editor writes: a TAB per object level, four spaces
// per array level.
#include "pretty_printer.h"

#include "exact_number.h"

#include <charconv>

QByteArray PrettyPrinter::print(const boost::json::value &value) {
    // Reused from call to call: files are printed one after another and the
    // buffer would otherwise regrow for each.
    static thread_local std::string out;
    out.clear();
    append(out, value);
    return QByteArray(out.data(), static_cast<int>(out.size()));
}

void PrettyPrinter::append(std::string &out, const boost::json::value &value) {
    std::string indent;
    appendValue(out, value, indent);
    out += '\n';
}

void PrettyPrinter::appendValue(std::string &out, const boost::json::value &value,
                                std::string &indent) {
    switch (value.kind()) {
    case boost::json::kind::object: {
        const auto &object = value.get_object();
        out += "{\n";
        indent += '\t';
        bool first = true;
        for (const auto &member : object) {
            if (!first)
                out += ",\n";
            first = false;
            out += indent;
            appendString(out, member.key());
            out += " : ";
            appendValue(out, member.value(), indent);
        }
        indent.pop_back();
        out += '\n';
        out += indent;
        out += '}';
        break;
    }
    case boost::json::kind::array: {
        const auto &array = value.get_array();
        out += "[\n";
        indent += "    ";
        bool first = true;
        for (const auto &element : array) {
            if (!first)
                out += ",\n";
            first = false;
            out += indent;
            appendValue(out, element, indent);
        }
        indent.resize(indent.size() - 4);
        out += '\n';
        out += indent;
        out += ']';
        break;
    }
    case boost::json::kind::string:
        appendString(out, value.get_string());
        break;
    case boost::json::kind::int64:
    case boost::json::kind::uint64: {
        char buffer[24];
        const auto result = value.is_int64()
                                ? std::to_chars(buffer, buffer + sizeof buffer, value.get_int64())
                                : std::to_chars(buffer, buffer + sizeof buffer, value.get_uint64());
        out.append(buffer, std::size_t(result.ptr - buffer));
        break;
    }
    case boost::json::kind::double_:
        ExactNumber::append(out, value.get_double());
        break;
    case boost::json::kind::bool_:
        out += value.get_bool() ? "true" : "false";
        break;
    case boost::json::kind::null:
        out += "null";
        break;
    }
}

// The escaping of Boost.JSON's serializer.
void PrettyPrinter::appendString(std::string &out, boost::json::string_view text) {
    static const char hex[] = "0123456789abcdef";
    out += '"';
    const char *run = text.data();
    const char *const end = run + text.size();
    for (const char *it = run; it != end; ++it) {
        const auto byte = static_cast<unsigned char>(*it);
        if (byte >= 0x20 && byte != '"' && byte != '\\')
            continue;
        out.append(run, std::size_t(it - run));
        run = it + 1;
        switch (byte) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
            break;
        }
    }
    out.append(run, std::size_t(end - run));
    out += '"';
}
