// Reading a settings or description file into a property tree without deep recursion.
#pragma once

#include <boost/property_tree/ptree_fwd.hpp>

#include <iosfwd>
#include <string>

namespace velmoric {

// Deeper than any file the framework writes or reads by design, far below what
// the recursive property-tree parser can take before the stack runs out.
constexpr int max_json_depth = 64;

// As boost::property_tree::read_json, but a document whose arrays and objects
// nest deeper than max_depth throws json_parser_error (naming origin and the
// line) before the parser sees it.
void read_bounded_json(std::istream &text, boost::property_tree::ptree &tree,
                       const std::string &origin = std::string(), int max_depth = max_json_depth);

} // namespace velmoric
