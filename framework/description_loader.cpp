// Reads translation description files (JSON) into a lookup core.
#include "framework/description_loader.h"

#include "framework/bounded_json.h"
#include "framework/regular_file.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <sstream>

namespace velmoric {

namespace {

using boost::property_tree::ptree;

// QByteArray takes an int length.
QByteArray bytes(const std::string &text) {
    return QByteArray(text.data(), int(text.size()));
}

// Only a member without children holds a text; objects and arrays stand for nothing here.
std::optional<QByteArray> textOf(const ptree &node) {
    // An empty object or array also has no children and so yields an empty text, which callers
    // skip.
    if (!node.empty())
        return std::nullopt;
    return bytes(node.data());
}

// Any failure, whether the file is missing, over the size limit, unreadable or malformed JSON, is
// logged and returns nullopt, so the file adds nothing.
std::optional<ptree> readDescription(const QString &path) {
    QByteArray content;
    QString reason;
    if (read_regular_file(path, read_limit::translation, content, &reason) != file_read::read) {
        qDebug() << "translation description" << path << "not read:" << reason;
        return std::nullopt;
    }
    std::istringstream stream(content.toStdString());
    ptree description;
    try {
        read_bounded_json(stream, description, path.toStdString());
    } catch (const boost::property_tree::json_parser_error &error) {
        qDebug() << "translation description" << path << "line" << error.line() << ":"
                 << QString::fromStdString(error.message());
        return std::nullopt;
    }
    return description;
}

} // namespace

description_loader::description_loader(quick_translator_t<QString> &target) : m_target(target) {}

void description_loader::load(const QString &path, int depth) {
    const QFileInfo file(path);
    const QString canonical = file.canonicalFilePath();
    // Keying on the canonical path lets different spellings of one file share an entry; a file
    // that does not exist has no canonical path, so its absolute path is used.
    const QString key = canonical.isEmpty() ? file.absoluteFilePath() : canonical;
    // m_loading holds the files on the current include chain: with A including B including A, the
    // second A returns here.
    if (m_loading.contains(key))
        return;
    // Failed reads are cached as nullopt too, so a bad file is read only once per loader.
    const auto &description = document(key);
    if (!description)
        return;
    // Loading again only helps where a deeper reach now follows includes cut off before.
    const auto loaded = m_loadedDepth.constFind(key);
    // Example: a file first loaded at depth 1 and now asked for at depth 3 is loaded again if it
    // has an "include"; asked for at depth 0 or 1, it is skipped.
    if (loaded != m_loadedDepth.constEnd() &&
        (*loaded >= depth || !description->get_child_optional("include")))
        return;
    m_loading.insert(key);
    loadDescription(*description, file.absolutePath(), depth);
    m_loading.remove(key);
    // The depth is recorded only after the includes are done, so m_loadedDepth gives the deepest
    // reach completed.
    m_loadedDepth.insert(key, depth);
}

const std::optional<ptree> &description_loader::document(const QString &key) {
    auto found = m_documents.find(key);
    // The read result is cached whether or not it succeeded.
    if (found == m_documents.end())
        found = m_documents.emplace(key, readDescription(key)).first;
    return found->second;
}

QByteArray description_loader::placeholder(const QByteArray &source) {
    return QByteArrayLiteral("*** ") + source;
}

void description_loader::loadDescription(const ptree &description, const QString &directory,
                                         int depth) {
    // Includes come first so that this file's own entries replace theirs.
    if (depth >= 1) {
        // At depth 0 includes are not followed at all.
        if (const auto includes = description.get_child_optional("include")) {
            for (const auto &element : *includes) {
                const auto include = textOf(element.second);
                if (!include || include->isEmpty())
                    continue;
                // Include paths are resolved against the including file's directory.
                load(QDir(directory).filePath(QString::fromUtf8(*include)), depth - 1);
            }
        }
    }

    // context stays nullopt when it is missing or is not a plain text.
    std::optional<QByteArray> context;
    if (const auto node = description.get_child_optional("context"))
        context = textOf(*node);

    if (const auto content = description.get_child_optional("content"))
        loadContent(*content, context);

    if (const auto contexts = description.get_child_optional("contexts")) {
        for (const auto &element : *contexts)
            loadDescription(element.second, directory, 0);
    }
}

void description_loader::loadContent(const ptree &content,
                                     const std::optional<QByteArray> &context) {
    // Each member name is a source text; its children map a disambiguation name, or "_" for none,
    // to the translated text.
    for (const auto &entry : content) {
        const QByteArray source = bytes(entry.first);
        for (const auto &translation : entry.second) {
            const auto text = textOf(translation.second);
            // An empty text would blank the interface; a placeholder marks an untranslated entry.
            if (!text || text->isEmpty() || *text == placeholder(source))
                continue;
            const bool plain = translation.first == "_";
            // "_" passes a null disambiguation, so the entry key is built from the source alone.
            const QByteArray key = quick_translator_t<QString>::entryKey(
                source.constData(), plain ? nullptr : translation.first.c_str());
            m_target.insert(context, key, *text);
        }
    }
}

} // namespace velmoric
