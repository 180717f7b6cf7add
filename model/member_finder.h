// Finds the members of a JSON object asked for in the order the editor writes them, cheaply.
#pragma once

#include <boost/json/object.hpp>

#include <string_view>

class MemberFinder {
public:
    explicit MemberFinder(const boost::json::object &object);

    // The value of key, or null. Each search starts after the previous hit, so a
    // file in the editor's order costs about one comparison per key; any other
    // order finds the same members.
    const boost::json::value *find(std::string_view key);

private:
    const boost::json::object &m_object;
    std::size_t m_next = 0;
};
