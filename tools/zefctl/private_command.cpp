// The private-file sub-commands on top of the framework's store helper and save helper.
#include "private_command.h"

#include "command_registry.h"
#include "console.h"

#include "framework/bounded_json.h"
#include "framework/private_text.h"
#include "framework/regular_file.h"
#include "framework/save_file.h"
#include "framework/system_private_file_helper.h"

#include <boost/json.hpp>
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>

namespace zefctl {

namespace {

constexpr std::size_t cipher_block = 16;

QString local(const std::string &text) {
    return QString::fromLocal8Bit(text.c_str());
}

QString usage() {
    return tr("Usage: zefctl private decrypt FILE          print the plain text of FILE\n"
              "       zefctl private encrypt FILE          encipher standard input into FILE\n"
              "       zefctl private get FILE KEY          print the value at a dotted KEY\n"
              "       zefctl private set FILE KEY VALUE    set the value at a dotted KEY\n");
}

// A sub-command step that failed, with the message for the user.
struct failure {
    QString message;
};

failure unreadable(const std::string &path, const QString &reason) {
    return failure{QStringLiteral("%1 %2").arg(local(path), reason)};
}

// The plain text of the file at path; nullopt when nothing at all is at path and missing_ok is
// set. Anything else that cannot be read is a failure, so that a link loop or a FIFO is never
// taken for a missing file and replaced.
std::optional<std::string> decipher_file(const std::string &path, bool missing_ok = false) {
    QByteArray content;
    QString reason;
    const velmoric::file_read outcome =
        velmoric::read_regular_file(local(path), velmoric::read_limit::settings, content, &reason);
    if (outcome == velmoric::file_read::missing && missing_ok)
        return std::nullopt;
    if (outcome != velmoric::file_read::read)
        throw unreadable(path, reason);
    // The cipher works on whole blocks; anything else is a damaged or foreign file.
    if (content.isEmpty() || content.size() % cipher_block != 0)
        throw failure{tr("%1 is not an enciphered settings file: its length (%2 bytes) is not a "
                         "whole number of 16-byte blocks")
                          .arg(local(path))
                          .arg(content.size())};
    // As standard tools do, the padding tells a wrong key or a damaged file.
    std::string plain;
    if (!velmoric::decrypt_private_checked(content.toStdString(), plain))
        throw failure{tr("%1 cannot be deciphered: bad decrypt (a wrong key or a damaged file)")
                          .arg(local(path))};
    return plain;
}

void encipher_to_file(const std::string &path, const std::string &plain) {
    std::istringstream plain_text(plain);
    std::ostringstream cipher_text;
    velmoric::system_private_file_helper(path, false).write(cipher_text, plain_text);
    QString reason;
    if (!velmoric::save_file(local(path), QByteArray::fromStdString(cipher_text.str()), &reason))
        throw failure{tr("cannot write %1: %2").arg(local(path), reason)};
}

std::vector<std::string> key_names(const std::string &key) {
    std::vector<std::string> names;
    std::string::size_type start = 0;
    for (;;) {
        const auto dot = key.find('.', start);
        names.push_back(key.substr(start, dot - start));
        if (names.back().empty())
            throw failure{tr("invalid key \"%1\": empty name").arg(local(key))};
        if (dot == std::string::npos)
            return names;
        start = dot + 1;
    }
}

int decrypt(const std::string &path) {
    const std::string plain = *decipher_file(path);
    std::cout.write(plain.data(), static_cast<std::streamsize>(plain.size()));
    std::cout.flush();
    return std::cout ? 0 : 1;
}

int encrypt(const std::string &path) {
    const std::string plain{std::istreambuf_iterator<char>(std::cin),
                            std::istreambuf_iterator<char>()};
    if (std::cin.bad())
        throw failure{tr("cannot read standard input")};
    // Replaced only when nothing is there or a file that reads: never a FIFO or a link loop.
    QByteArray existing;
    QString reason;
    if (velmoric::read_regular_file(local(path), velmoric::read_limit::settings, existing,
                                    &reason) == velmoric::file_read::unreadable)
        throw unreadable(path, reason);
    encipher_to_file(path, plain);
    return 0;
}

// Reads as the editor does, so the tool shows exactly what the editor will see.
int get(const std::string &path, const std::string &key) {
    std::istringstream plain(*decipher_file(path));
    boost::property_tree::ptree tree;
    try {
        velmoric::read_bounded_json(plain, tree, path);
    } catch (const boost::property_tree::json_parser_error &error) {
        throw failure{tr("%1 does not hold valid JSON (line %2: %3)")
                          .arg(local(path))
                          .arg(error.line())
                          .arg(local(error.message()))};
    }
    const auto value =
        tree.get_optional<std::string>(boost::property_tree::ptree::path_type(key, '.'));
    if (!value)
        throw failure{tr("%1 has no key \"%2\"").arg(local(path), local(key))};
    std::cout << *value << '\n';
    return 0;
}

boost::json::object load_document(const std::string &path) {
    const std::optional<std::string> plain = decipher_file(path, true);
    if (!plain)
        return {};
    boost::json::error_code error;
    boost::json::value document = boost::json::parse(*plain, error);
    if (error)
        throw failure{
            tr("%1 does not hold valid JSON: %2").arg(local(path), local(error.message()))};
    if (!document.is_object())
        throw failure{tr("%1 does not hold a JSON object").arg(local(path))};
    return std::move(document.as_object());
}

// Keeps every other member and value type; only missing objects on the way are created.
int set(const std::string &path, const std::string &key, const std::string &value) {
    const auto names = key_names(key);
    boost::json::object document = load_document(path);
    boost::json::object *node = &document;
    for (std::size_t index = 0; index + 1 < names.size(); ++index) {
        boost::json::value *child = node->if_contains(names[index]);
        if (!child)
            child = &node->emplace(names[index], boost::json::object()).first->value();
        if (!child->is_object())
            throw failure{tr("cannot set \"%1\": \"%2\" is not an object")
                              .arg(local(key), local(names[index]))};
        node = &child->as_object();
    }
    if (const auto *existing = node->if_contains(names.back());
        existing && (existing->is_object() || existing->is_array()))
        throw failure{
            tr("cannot set \"%1\": it holds an object or array, not a value").arg(local(key))};
    (*node)[names.back()] = value;
    encipher_to_file(path, boost::json::serialize(document));
    return 0;
}

int dispatch(const std::vector<std::string> &arguments) {
    const std::string action = arguments.empty() ? std::string() : arguments.front();
    const auto count = arguments.size();
    if (action == "decrypt" && count == 2)
        return decrypt(arguments[1]);
    if (action == "encrypt" && count == 2)
        return encrypt(arguments[1]);
    if (action == "get" && count == 3)
        return get(arguments[1], arguments[2]);
    if (action == "set" && count == 4)
        return set(arguments[1], arguments[2], arguments[3]);
    if (action == "--help" && count == 1) {
        print_out(usage());
        return 0;
    }
    throw failure{tr("private: wrong arguments\n") + usage()};
}

[[maybe_unused]] const bool registered = register_command(
    {"private",
     QT_TRANSLATE_NOOP("zefctl",
                       "decrypt, encrypt, get or set values of enciphered settings files"),
     &run_private});

} // namespace

int run_private(const std::vector<std::string> &arguments) {
    try {
        return dispatch(arguments);
    } catch (const failure &error) {
        print_error(error.message);
    } catch (const std::exception &error) {
        print_error(local(error.what()));
    }
    return 1;
}

} // namespace zefctl
