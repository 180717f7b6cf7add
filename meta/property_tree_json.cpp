// Converts a property tree into a JSON value through its JSON text, as the meta models read it.
#include "meta/property_tree_json.h"

#include "meta/meta_catalogue_limits.h"

#include <boost/json/stream_parser.hpp>
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <sstream>
#include <utility>

namespace {

const char wrapperKey[] = "tree";

} // namespace

boost::json::value propertyTreeToJson(const boost::property_tree::ptree &tree) {
    // The writer never makes an array of its top level: children with empty keys would come out
    // as one object with duplicate keys, of which the parser keeps only the last. One level
    // deeper the writer applies the array rule.
    boost::property_tree::ptree wrapper;
    wrapper.push_back({wrapperKey, tree});
    std::ostringstream text;
    boost::property_tree::write_json(text, wrapper, true);
    // As deep as a catalogue may be; the wrapper stands where the catalogue document stands.
    boost::json::parse_options options;
    options.max_depth = maxCatalogueJsonDepth;
    boost::json::stream_parser parser(boost::json::storage_ptr(), options);
    parser.write(text.str());
    parser.finish();
    boost::json::value document = parser.release();
    return std::move(document.as_object().at(wrapperKey));
}
