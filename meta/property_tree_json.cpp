// Converts a property tree into a JSON value through its JSON text, as the meta models read it.
#include "meta/property_tree_json.h"

#include <boost/json/stream_parser.hpp>
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <sstream>

boost::json::value propertyTreeToJson(const boost::property_tree::ptree &tree)
{
    std::ostringstream text;
    boost::property_tree::write_json(text, tree, true);
    boost::json::stream_parser parser;
    parser.write(text.str());
    parser.finish();
    return parser.release();
}
