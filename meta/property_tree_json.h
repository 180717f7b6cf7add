// Converts a property tree into a JSON value through its JSON text, as the meta models read it.
#pragma once

#include <boost/json/value.hpp>
#include <boost/property_tree/ptree_fwd.hpp>

// Every level, the top one included, becomes an array when all its children have empty keys,
// an object when it has other children and a string when it has none. Throws the
// property-tree writer's or the JSON parser's error when either fails, the parser's also for a
// tree nested deeper than a catalogue may be.
boost::json::value propertyTreeToJson(const boost::property_tree::ptree &tree);
