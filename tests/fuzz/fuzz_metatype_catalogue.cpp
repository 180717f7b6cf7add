// libFuzzer target: a metatype catalogue read into the custom type and metatype models.
#include "fuzz_support.h"

#include "framework/bounded_json.h"
#include "meta/zef_custom_type_model.h"
#include "meta/zef_meta_type_model.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <sstream>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::istringstream text(std::string(reinterpret_cast<const char *>(data), size));
    boost::property_tree::ptree catalogue;
    try {
        velmoric::read_bounded_json(text, catalogue);
        const boost::property_tree::ptree none;
        ZefCustomTypeModel customTypes(catalogue.get_child("custom_types", none));
        ZefMetaTypeModel metaTypes(&customTypes, catalogue.get_child("metatypes", none));
        // Every name the catalogue offers resolves to some kind.
        for (const QString &name : customTypes.customTypeNames())
            metaTypes.kindOfTypeName(name);
    } catch (const std::exception &) {
        // A refused catalogue is a valid outcome; only crashes and sanitizer findings count.
    }
    return 0;
}
