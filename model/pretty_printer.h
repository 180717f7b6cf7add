// The text layout of every definition file the editor writes: a TAB per object level, four spaces
// per array level.
#pragma once

#include <QByteArray>

#include <boost/json/value.hpp>

#include <string>

class PrettyPrinter {
public:
    // The value and a final newline.
    static QByteArray print(const boost::json::value &value);
    static void append(std::string &out, const boost::json::value &value);

private:
    static void appendValue(std::string &out, const boost::json::value &value, std::string &indent);
    static void appendString(std::string &out, boost::json::string_view text);
};
