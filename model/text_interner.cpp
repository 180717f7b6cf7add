// One shared copy of each text met again while definition files are read.
#include "text_interner.h"

#include "json_conversions.h"

const QString &TextInterner::text(std::string_view utf8) {
    const auto found = m_texts.find(utf8);
    if (found != m_texts.end())
        return found->second;
    const std::string &key = m_keys.emplace_back(utf8);
    return m_texts
        .emplace(std::string_view(key), JsonConversions::fromUtf8(key.data(), int(key.size())))
        .first->second;
}
