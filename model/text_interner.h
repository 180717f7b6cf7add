// One shared copy of each text met again while definition files are read.
#pragma once

#include <QString>

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

class TextInterner {
public:
    // The text of the UTF-8 bytes; the same shared copy each time the same bytes come again, so
    // that field names, types and descriptions repeated over thousands of types cost one string.
    const QString &text(std::string_view utf8);

private:
    // The bytes the map's keys point into; a deque never moves what it already holds.
    std::deque<std::string> m_keys;
    std::unordered_map<std::string_view, QString> m_texts;
};
