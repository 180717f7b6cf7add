// Reads the metatype catalogue into a property tree with a strict JSON parser that bounds nesting.
#include "meta/meta_catalogue_reader.h"

#include "framework/regular_file.h"
#include "meta/meta_catalogue_limits.h"

#include <QCoreApplication>

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/value.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using boost::property_tree::ptree;

// Builds the property tree while the parser walks the text, keeping open containers on a stack
// of its own, so that nesting costs no recursion.
struct TreeHandler {
    // basic_parser takes these limits from its handler. Using boost::json's own maxima leaves the
    // size checks as they are for its value types, while nesting is bounded by the depth option
    // set in parse().
    static constexpr std::size_t max_object_size = boost::json::object::max_size();
    static constexpr std::size_t max_array_size = boost::json::array::max_size();
    static constexpr std::size_t max_key_size = boost::json::string::max_size();
    static constexpr std::size_t max_string_size = boost::json::string::max_size();

    // One container still open: the key it will be stored under in its parent, and the children
    // gathered so far.
    struct Open {
        std::string key;
        ptree tree;
    };
    std::vector<Open> open;
    // key holds the member name waiting for its value. text gathers the pieces of a key, string or
    // number that arrives in parts.
    std::string key;
    std::string text;
    ptree document;
    // Set only when the outermost value is an object. A top-level array or scalar leaves it false,
    // and parse() rejects such a document.
    bool objectDocument = false;

    // With no container open, the value is the whole document. Otherwise it joins the innermost
    // container under the pending key, which stays empty for array elements, as property_tree
    // stores them.
    void add(ptree value) {
        if (open.empty()) {
            document = std::move(value);
            return;
        }
        open.back().tree.push_back(ptree::value_type(std::move(key), std::move(value)));
        key.clear();
    }
    bool begin() {
        // The pending key moves onto the stack with the new container, so the container's own
        // member keys cannot overwrite the name it will be stored under.
        open.push_back({std::move(key), ptree()});
        key.clear();
        return true;
    }
    bool end() {
        // Restores the container's own key before add(), so the finished tree lands in its parent
        // under that name. For {"a":{"b":1}} the inner tree becomes child "a".
        Open closed = std::move(open.back());
        open.pop_back();
        key = std::move(closed.key);
        add(std::move(closed.tree));
        return true;
    }
    bool addText(boost::json::string_view last) {
        text.append(last.data(), last.size());
        // Every scalar becomes a text node. Numbers keep their source spelling, so 1.50 stays
        // "1.50".
        add(ptree(text));
        text.clear();
        return true;
    }
    bool append(boost::json::string_view part) {
        text.append(part.data(), part.size());
        return true;
    }

    bool on_document_begin(boost::json::error_code &) { return true; }
    bool on_document_end(boost::json::error_code &) { return true; }
    bool on_object_begin(boost::json::error_code &) {
        // Becomes true only when an object begins with nothing open, that is, when the object is
        // the document itself. Objects inside a top-level array leave it false.
        objectDocument = objectDocument || open.empty();
        return begin();
    }
    bool on_object_end(std::size_t, boost::json::error_code &) { return end(); }
    bool on_array_begin(boost::json::error_code &) { return begin(); }
    bool on_array_end(std::size_t, boost::json::error_code &) { return end(); }
    bool on_key_part(boost::json::string_view s, std::size_t, boost::json::error_code &) {
        return append(s);
    }
    bool on_key(boost::json::string_view s, std::size_t, boost::json::error_code &) {
        text.append(s.data(), s.size());
        // A moved-from string is valid but unspecified, hence the clear() that follows.
        key = std::move(text);
        text.clear();
        return true;
    }
    bool on_string_part(boost::json::string_view s, std::size_t, boost::json::error_code &) {
        return append(s);
    }
    bool on_string(boost::json::string_view s, std::size_t, boost::json::error_code &) {
        return addText(s);
    }
    bool on_number_part(boost::json::string_view s, boost::json::error_code &) { return append(s); }
    bool on_int64(std::int64_t, boost::json::string_view s, boost::json::error_code &) {
        return addText(s);
    }
    bool on_uint64(std::uint64_t, boost::json::string_view s, boost::json::error_code &) {
        return addText(s);
    }
    bool on_double(double, boost::json::string_view s, boost::json::error_code &) {
        return addText(s);
    }
    // Booleans and null also become text, so null reads back as the string "null".
    bool on_bool(bool b, boost::json::error_code &) { return addText(b ? "true" : "false"); }
    bool on_null(boost::json::error_code &) { return addText("null"); }
    // The options in parse() do not allow comments, so these handlers exist only because
    // basic_parser requires them.
    bool on_comment_part(boost::json::string_view, boost::json::error_code &) { return true; }
    bool on_comment(boost::json::string_view, boost::json::error_code &) { return true; }
};

// Reader messages are translated in the "MetaCatalogueReader" context.
QString translated(const char *text) {
    return QCoreApplication::translate("MetaCatalogueReader", text);
}

} // namespace

ptree MetaCatalogueReader::parse(const QByteArray &bytes, ReadProblem &problem) {
    // Only the position and message are reset. problem.file keeps whatever the caller set, so
    // read() can report its path.
    problem.line = 0;
    problem.column = 0;
    problem.message.clear();
    boost::json::parse_options options;
    // 2 + 2 × 100 gives a limit of 202 levels, so a catalogue written with 100 node levels parses
    // again. Deeper input fails with too_deep.
    options.max_depth = maxCatalogueJsonDepth;
    auto parser = std::make_unique<boost::json::basic_parser<TreeHandler>>(options);
    const auto size = static_cast<std::size_t>(bytes.size());
    boost::json::error_code error;
    // false means this is the whole input, so an unfinished document is an error. Parsing stops
    // after one complete value, so used < size means trailing bytes, which are reported as
    // extra_data.
    const std::size_t used = parser->write_some(false, bytes.constData(), size, error);
    if (!error && used < size)
        error = boost::json::error::extra_data;
    if (error) {
        problem.message =
            error == boost::json::error::too_deep
                ? translated("nested deeper than %1 levels").arg(maxCatalogueJsonDepth)
                : QString::fromStdString(error.message());
        // The line and column are derived from the byte offset where parsing stopped.
        problem.setPosition(bytes, static_cast<int>(used));
        return ptree();
    }
    if (!parser->handler().objectDocument) {
        problem.message = translated("is not a JSON object");
        problem.setPosition(bytes, 0);
        return ptree();
    }
    return std::move(parser->handler().document);
}

ptree MetaCatalogueReader::read(const QString &path, ReadProblem &problem) {
    // The problem starts with the path and no message, so a missing file leaves no message behind.
    problem = ReadProblem{path, 0, 0, {}};
    QByteArray bytes;
    QString reason;
    switch (velmoric::read_regular_file(path, velmoric::read_limit::catalogue, bytes, &reason)) {
    case velmoric::file_read::read:
        return parse(bytes, problem);
    case velmoric::file_read::missing:
        break;
    case velmoric::file_read::unreadable:
        // An unreadable file keeps its reason, with line and column left at 0.
        problem.message = reason;
        break;
    }
    return ptree();
}
