// Writes JSON text in the editor's file layout, value by value, straight into a byte buffer.
#pragma once

#include <QString>

#include <boost/json/value.hpp>

#include <cstdint>
#include <string>
#include <string_view>

// A TAB per object level and four spaces per array level; members as `"key" : value`,
// elements and members one per line, an empty container as its brackets on two lines.
// Strings are escaped as Boost.JSON's serializer escapes them.
class JsonWriter {
public:
    // Appends to out, which must outlive the writer.
    explicit JsonWriter(std::string &out);

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The next member's key; its value follows.
    void key(std::string_view name);

    void string(std::string_view text);
    void string(const QString &text);
    void number(std::int64_t number);
    void number(std::uint64_t number);
    void number(int number);
    void number(double number);
    void boolean(bool flag);
    void null();
    void value(const boost::json::value &value);

private:
    // In an array, the separator and indentation of the next element.
    void beginValue();
    void appendString(std::string_view text);

    std::string &m_out;
    // Also the stack of open containers: a TAB closes an object level, a space an array level.
    std::string m_indent;
    bool m_first = true;
};
