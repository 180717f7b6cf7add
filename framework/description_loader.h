// Reads translation description files (JSON) into a lookup core.
#pragma once

#include "framework/quick_translator_t.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <QString>

namespace velmoric {

class description_loader {
public:
    explicit description_loader(quick_translator_t<QString> &target);

    // Loads the file and, while depth is at least 1, its includes with one level less.
    // A file that cannot be opened or parsed adds nothing.
    void load(const QString &path, int depth);

    // An untranslated entry carries this marker followed by its source text.
    static QByteArray placeholder(const QByteArray &source);

private:
    void loadDescription(const boost::property_tree::ptree &description, const QString &directory,
                         int depth);
    void loadContent(const boost::property_tree::ptree &content,
                     const std::optional<QByteArray> &context);

    quick_translator_t<QString> &m_target;
};

} // namespace velmoric
