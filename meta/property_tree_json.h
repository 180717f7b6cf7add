// Converts a property tree into a JSON value through its JSON text, as the meta models read it.
#pragma once

#include <boost/json/value.hpp>
#include <boost/property_tree/ptree_fwd.hpp>

// Throws the property-tree writer's or the JSON parser's error when either fails.
boost::json::value propertyTreeToJson(const boost::property_tree::ptree &tree);
