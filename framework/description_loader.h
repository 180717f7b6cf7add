// Reads translation description files (JSON) into a lookup core.
#pragma once

#include "framework/quick_translator_t.h"

#include <boost/property_tree/ptree.hpp>

#include <QHash>
#include <QSet>
#include <QString>

#include <map>
#include <optional>

namespace velmoric {

class description_loader {
public:
    explicit description_loader(quick_translator_t<QString> &target);

    // Loads the file and, while depth is at least 1, its includes with one level less.
    // A file that cannot be opened or parsed adds nothing. Each file is read once per
    // loader and loaded once, again only when a deeper reach follows includes it cut off
    // before; a file met again below itself (an include cycle) is skipped.
    void load(const QString &path, int depth);

    // How many distinct files this loader has read.
    int filesRead() const { return int(m_documents.size()); }

    // An untranslated entry carries this marker followed by its source text.
    static QByteArray placeholder(const QByteArray &source);

private:
    void loadDescription(const boost::property_tree::ptree &description, const QString &directory,
                         int depth);
    void loadContent(const boost::property_tree::ptree &content,
                     const std::optional<QByteArray> &context);

    const std::optional<boost::property_tree::ptree> &document(const QString &key);

    quick_translator_t<QString> &m_target;
    std::map<QString, std::optional<boost::property_tree::ptree>> m_documents;
    QHash<QString, int> m_loadedDepth;
    QSet<QString> m_loading;
};

} // namespace velmoric
