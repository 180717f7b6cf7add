// Settings lookup through the store helper and the property-tree JSON parser.
#include "framework/setting_lookup.h"

#include "framework/bounded_json.h"
#include "framework/regular_file.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <QDebug>

#include <new>
#include <sstream>

namespace velmoric {

// The store's bytes are read under the settings limit and passed through the helper's read filter,
// which copies them or deciphers them. The result is parsed as JSON and then queried by the dotted
// key, so the same lookup serves plain and enciphered stores.
boost::optional<std::string> lookup_setting(const system_file_helper &helper,
                                            const std::string &key) {
    try {
        const QString path = QString::fromStdString(helper.path().string());
        QByteArray content;
        QString reason;
        const file_read outcome = read_regular_file(path, read_limit::settings, content, &reason);
        // Only an unreadable file is logged. A missing file is the ordinary case of an absent
        // store and stays silent.
        if (outcome == file_read::unreadable)
            qDebug().noquote() << path << reason;
        if (outcome != file_read::read)
            return boost::none;
        std::istringstream file(content.toStdString());
        std::stringstream text;
        helper.read(file, text);
        boost::property_tree::ptree tree;
        read_bounded_json(text, tree, helper.path().string());
        return tree.get_optional<std::string>(boost::property_tree::ptree::path_type(key, '.'));
    } catch (const std::bad_alloc &) {
        // Running out of memory is rethrown instead of being folded into "no value", so it is
        // never taken for a missing key.
        throw;
    } catch (const std::exception &) {
        // Settings readers report nothing: a bad store behaves like a missing key.
        return boost::none;
    }
}

} // namespace velmoric
