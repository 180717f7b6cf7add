// Writes JSON text in the editor's file layout, value by value, straight into a byte buffer.
#pragma once

#include <QByteArray>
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
    // capacity: the expected size of the text, so that it is allocated once.
    explicit JsonWriter(int capacity = 0);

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

    // A member with a plain value, the usual line of a definition object.
    void member(std::string_view name, const QString &text);
    void member(std::string_view name, bool flag);
    void member(std::string_view name, int number);
    // A literal would silently become a boolean.
    void member(std::string_view name, const char *text) = delete;

    // The text written, with a final newline; called once, at the end.
    QByteArray finish();

private:
    // A pointer to at least size free bytes at the end of the text.
    char *room(std::size_t size);
    void grow(std::size_t size);
    void put(std::string_view text);
    // In an array, the separator and indentation of the next element.
    void beginValue();
    std::string_view nextSeparator() const;
    void separate();
    void close(char bracket);
    void appendString(std::string_view text);

    QByteArray m_text;
    char *m_begin = nullptr;
    char *m_cursor = nullptr;
    char *m_end = nullptr;
    // ",\n" and the current indentation, which is also the stack of open
    // containers: a TAB stands for an object level, a space for an array level.
    std::string m_separator = ",\n";
    bool m_first = true;
};
