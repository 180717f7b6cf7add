// Builds property trees and catalogue records for the meta tests from short JSON texts.
#pragma once

#include <QString>

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <sstream>
#include <string>

inline boost::property_tree::ptree treeFromJson(const std::string &json) {
    std::istringstream text(json);
    boost::property_tree::ptree tree;
    boost::property_tree::read_json(text, tree);
    return tree;
}

// One catalogue record as JSON member text; fields is JSON text (a quoted string for a leaf).
inline std::string record(const std::string &name, const std::string &nodeType,
                          const std::string &isArray, const std::string &value = std::string(),
                          const std::string &fields = "\"\"") {
    return "\"" + name + "\": {\"node_type\": \"" + nodeType + "\", \"is_array\": \"" + isArray +
           "\", \"value\": \"" + value + "\", \"fields\": " + fields + "}";
}
