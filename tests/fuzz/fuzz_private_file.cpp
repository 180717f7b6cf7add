// libFuzzer target: deciphering any bytes as a private file, and enciphering any text and back.
#include "fuzz_support.h"

#include "framework/bounded_json.h"
#include "framework/private_text.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string input(reinterpret_cast<const char *>(data), size);
    fuzz::check(velmoric::decrypt_private(velmoric::encrypt_private(input)) == input,
                "deciphering what was enciphered gives the text back");

    // As the settings lookup reads a store: decipher, then parse.
    std::istringstream plain(velmoric::decrypt_private(input));
    boost::property_tree::ptree tree;
    try {
        velmoric::read_bounded_json(plain, tree);
    } catch (const boost::property_tree::json_parser_error &) {
    }
    return 0;
}
