// Reads a definition file into a JSON value: strict parse, byte order mark skipped, numbers exact.
#include "json_file_reader.h"

#include "exact_number.h"

#include "framework/regular_file.h"

#include <QCoreApplication>

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/monotonic_resource.hpp>
#include <boost/json/value_stack.hpp>

#include <cctype>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// Builds the value as Boost's own parser does, except that a floating-point
// number is taken from its text, where Boost 1.81 can be one unit off.
struct ExactHandler {
    static constexpr std::size_t max_object_size = boost::json::object::max_size();
    static constexpr std::size_t max_array_size = boost::json::array::max_size();
    static constexpr std::size_t max_key_size = boost::json::string::max_size();
    static constexpr std::size_t max_string_size = boost::json::string::max_size();

    // A key met again in the same object, which the value stack would silently drop;
    // ordinal counts the keys of the document from 0 in reading order.
    struct DuplicateKey {
        std::size_t ordinal;
        std::string key;
    };

    boost::json::value_stack stack;
    std::string numberText;
    std::string keyText;
    // Hashing every key is a large part of a parse, and the value stack drops a key met again
    // silently: keys are tracked only in a second parse of a document that lost some.
    bool trackKeys = false;
    // The keys of each open object; sets of closed objects are kept for reuse.
    std::vector<std::unordered_set<std::string>> objectKeys;
    std::size_t openObjects = 0;
    std::size_t keysRead = 0;
    std::vector<DuplicateKey> duplicates;

    explicit ExactHandler(boost::json::storage_ptr storage) : stack(std::move(storage)) {}

    void reset(bool tracking) {
        trackKeys = tracking;
        numberText.clear();
        keyText.clear();
        openObjects = 0;
        keysRead = 0;
        duplicates.clear();
    }

    bool on_document_begin(boost::json::error_code &) { return true; }
    bool on_document_end(boost::json::error_code &) { return true; }
    bool on_object_begin(boost::json::error_code &) {
        if (!trackKeys)
            return true;
        if (objectKeys.size() <= openObjects)
            objectKeys.emplace_back();
        objectKeys[openObjects++].clear();
        return true;
    }
    bool on_object_end(std::size_t n, boost::json::error_code &) {
        if (trackKeys)
            --openObjects;
        stack.push_object(n);
        return true;
    }
    bool on_array_begin(boost::json::error_code &) { return true; }
    bool on_array_end(std::size_t n, boost::json::error_code &) {
        stack.push_array(n);
        return true;
    }
    bool on_key_part(boost::json::string_view s, std::size_t, boost::json::error_code &) {
        if (trackKeys)
            keyText.append(s.data(), s.size());
        stack.push_chars(s);
        return true;
    }
    bool on_key(boost::json::string_view s, std::size_t, boost::json::error_code &) {
        if (trackKeys) {
            keyText.append(s.data(), s.size());
            if (!objectKeys[openObjects - 1].insert(keyText).second)
                duplicates.push_back({keysRead, keyText});
            keyText.clear();
        }
        ++keysRead;
        stack.push_key(s);
        return true;
    }
    bool on_string_part(boost::json::string_view s, std::size_t, boost::json::error_code &) {
        stack.push_chars(s);
        return true;
    }
    bool on_string(boost::json::string_view s, std::size_t, boost::json::error_code &) {
        stack.push_string(s);
        return true;
    }
    bool on_number_part(boost::json::string_view s, boost::json::error_code &) {
        numberText.append(s.data(), s.size());
        return true;
    }
    bool on_int64(std::int64_t i, boost::json::string_view, boost::json::error_code &) {
        numberText.clear();
        stack.push_int64(i);
        return true;
    }
    bool on_uint64(std::uint64_t u, boost::json::string_view, boost::json::error_code &) {
        numberText.clear();
        stack.push_uint64(u);
        return true;
    }
    bool on_double(double d, boost::json::string_view s, boost::json::error_code &) {
        double exact;
        if (numberText.empty()) {
            exact = ExactNumber::parse(std::string_view(s.data(), s.size()), d);
        } else {
            numberText.append(s.data(), s.size());
            exact = ExactNumber::parse(numberText, d);
            numberText.clear();
        }
        stack.push_double(exact);
        return true;
    }
    bool on_bool(bool b, boost::json::error_code &) {
        stack.push_bool(b);
        return true;
    }
    bool on_null(boost::json::error_code &) {
        stack.push_null();
        return true;
    }
    bool on_comment_part(boost::json::string_view, boost::json::error_code &) { return true; }
    bool on_comment(boost::json::string_view, boost::json::error_code &) { return true; }
};

const char byteOrderMark[] = "\xEF\xBB\xBF";

QString translated(const char *text) {
    return QCoreApplication::translate("JsonFileReader", text);
}

// The end of the string whose opening quote is at start (one past its closing quote).
int skipString(const QByteArray &bytes, int start) {
    for (int i = start + 1; i < bytes.size(); ++i) {
        if (bytes.at(i) == '\\')
            ++i;
        else if (bytes.at(i) == '"')
            return i + 1;
    }
    return bytes.size();
}

// Byte offsets of the opening quotes of the keys of a document that parsed, in reading order
// up to the ordinal last; a key is a string followed by a colon.
std::vector<int> keyOffsets(const QByteArray &bytes, int start, std::size_t last) {
    std::vector<int> offsets;
    for (int i = start; i < bytes.size() && offsets.size() <= last;) {
        if (bytes.at(i) != '"') {
            ++i;
            continue;
        }
        const int quote = i;
        i = skipString(bytes, i);
        int next = i;
        while (next < bytes.size() && std::isspace(static_cast<unsigned char>(bytes.at(next))))
            ++next;
        if (next < bytes.size() && bytes.at(next) == ':')
            offsets.push_back(quote);
    }
    return offsets;
}

// The members of every object of a parsed document; fewer than the keys read when one was
// dropped as a duplicate.
std::size_t memberCount(const boost::json::value &value) {
    std::size_t count = 0;
    if (const auto *object = value.if_object()) {
        count = object->size();
        for (const auto &member : *object)
            count += memberCount(member.value());
    } else if (const auto *array = value.if_array()) {
        for (const auto &element : *array)
            count += memberCount(element);
    }
    return count;
}

const std::size_t arenaSize = 4 << 20;

} // namespace

struct JsonFileReader::Impl {
    // Each document is built in an arena that starts in a buffer the next read
    // reuses; a fresh arena per document, as a released one keeps growing.
    std::unique_ptr<unsigned char[]> buffer{new unsigned char[arenaSize]};
    QByteArray bytes;
    std::optional<boost::json::monotonic_resource> memory;
    boost::json::basic_parser<ExactHandler> parser{boost::json::parse_options(),
                                                   boost::json::storage_ptr()};
    std::optional<boost::json::value> document;

    const boost::json::value &result() const {
        static const boost::json::value null;
        return document ? *document : null;
    }
};

JsonFileReader::JsonFileReader(QList<ReadProblem> *problems)
    : m_impl(std::make_unique<Impl>()), m_problems(problems) {}

JsonFileReader::~JsonFileReader() = default;

const boost::json::value &JsonFileReader::read(const QString &path, ReadProblem &problem) {
    problem = ReadProblem{path, 0, 0, {}};
    m_impl->document.reset();
    // The buffer serves every file this reader reads: a fresh one per file would cost a page
    // fault per page of each file.
    if (velmoric::read_regular_file(path, velmoric::read_limit::definition, m_impl->bytes,
                                    &problem.message) != velmoric::file_read::read)
        return m_impl->result();
    return parse(m_impl->bytes, problem);
}

const boost::json::value &JsonFileReader::parse(const QByteArray &bytes, ReadProblem &problem) {
    problem.line = 0;
    problem.column = 0;
    problem.message.clear();
    const int start = bytes.startsWith(byteOrderMark) ? 3 : 0;
    if (!parseDocument(bytes, start, false, problem))
        return m_impl->result();
    if (m_problems && memberCount(*m_impl->document) < m_impl->parser.handler().keysRead) {
        parseDocument(bytes, start, true, problem);
        reportDuplicateKeys(bytes, start, problem.file);
    }
    return m_impl->result();
}

bool JsonFileReader::parseDocument(const QByteArray &bytes, int start, bool trackKeys,
                                   ReadProblem &problem) {
    Impl &impl = *m_impl;
    impl.document.reset();
    impl.parser.reset();
    impl.parser.handler().stack.reset(boost::json::storage_ptr());
    impl.memory.emplace(impl.buffer.get(), arenaSize);
    impl.parser.handler().stack.reset(&*impl.memory);
    impl.parser.handler().reset(trackKeys);

    const std::size_t size = static_cast<std::size_t>(bytes.size() - start);
    boost::json::error_code error;
    const std::size_t used = impl.parser.write_some(false, bytes.constData() + start, size, error);
    if (!error && used < size)
        error = boost::json::error::extra_data;
    if (error) {
        problem.message = QString::fromStdString(error.message());
        problem.setPosition(bytes, start + static_cast<int>(used));
        return false;
    }
    impl.document.emplace(impl.parser.handler().stack.release());
    return true;
}

void JsonFileReader::reportDuplicateKeys(const QByteArray &bytes, int start,
                                         const QString &file) const {
    const auto &duplicates = m_impl->parser.handler().duplicates;
    if (duplicates.empty())
        return;
    const std::vector<int> offsets = keyOffsets(bytes, start, duplicates.back().ordinal);
    for (const auto &duplicate : duplicates) {
        ReadProblem problem{file, 0, 0, {}};
        problem.message = translated("duplicate key \"%1\": only its last value is kept")
                              .arg(QString::fromStdString(duplicate.key));
        if (duplicate.ordinal < offsets.size())
            problem.setPosition(bytes, offsets[duplicate.ordinal]);
        m_problems->append(problem);
    }
}
