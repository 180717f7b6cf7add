// Finds the members of a JSON object asked for in the order the editor writes them, cheaply.
#include "member_finder.h"

MemberFinder::MemberFinder(const boost::json::object &object) : m_object(object) {}

const boost::json::value *MemberFinder::find(std::string_view key) {
    const std::size_t size = m_object.size();
    const boost::json::key_value_pair *members = m_object.begin();
    for (std::size_t i = 0; i < size; ++i) {
        const std::size_t at = m_next + i < size ? m_next + i : m_next + i - size;
        const auto name = members[at].key();
        if (name.size() == key.size() && std::string_view(name.data(), name.size()) == key) {
            m_next = at + 1 == size ? 0 : at + 1;
            return &members[at].value();
        }
    }
    return nullptr;
}
