// Reading a settings or description file into a property tree without deep recursion.
#include "framework/bounded_json.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <iterator>
#include <sstream>

namespace velmoric {

namespace {

// The line where the nesting first exceeds max_depth, or 0 when it never does.
// Brackets inside strings do not count; anything malformed is left to the parser.
unsigned long too_deep_at(const std::string &text, int max_depth) {
    unsigned long line = 1;
    int depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (const char c : text) {
        if (c == '\n')
            ++line;
        if (in_string) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > max_depth)
                return line;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return 0;
}

} // namespace

void read_bounded_json(std::istream &text, boost::property_tree::ptree &tree,
                       const std::string &origin, int max_depth) {
    const std::string content{std::istreambuf_iterator<char>(text),
                              std::istreambuf_iterator<char>()};
    if (const unsigned long line = too_deep_at(content, max_depth))
        throw boost::property_tree::json_parser_error("arrays and objects nest too deeply", origin,
                                                      line);
    std::istringstream stream(content);
    boost::property_tree::read_json(stream, tree);
}

} // namespace velmoric
