// Whether a node's name matches the search field's wildcard pattern, found anywhere in the name
// and ignoring case. Most names are told apart by a literal part of the pattern before the
// pattern itself is run.
#include "tree/search/name_matcher.h"

namespace {

bool isAscii(const QString &text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

char16_t asciiLower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// Sets and backslashes change what the characters around them mean; the other characters
// besides * and ? stand for themselves.
QString longestLiteralRun(const QString &wildcard) {
    if (wildcard.contains(QLatin1Char('[')) || wildcard.contains(QLatin1Char(']')) ||
        wildcard.contains(QLatin1Char('\\')))
        return {};
    QString longest;
    int start = 0;
    for (int i = 0; i <= wildcard.size(); ++i) {
        if (i < wildcard.size() && wildcard.at(i) != QLatin1Char('*') &&
            wildcard.at(i) != QLatin1Char('?'))
            continue;
        if (i - start > longest.size())
            longest = wildcard.mid(start, i - start);
        start = i + 1;
    }
    // Where case folding leaves ASCII (a Kelvin sign folds to k) the shortcut is not sure.
    return isAscii(longest) ? longest : QString();
}

} // namespace

NameMatcher::NameMatcher()
    : m_pattern(QStringLiteral(".*"), Qt::CaseInsensitive, QRegExp::RegExp) {}

NameMatcher::NameMatcher(const QString &wildcard)
    : m_pattern(wildcard, Qt::CaseInsensitive, QRegExp::Wildcard) {
    const QString literal = longestLiteralRun(wildcard);
    for (const QChar c : literal)
        m_literal.push_back(asciiLower(c.unicode()));
    m_literalOnly = !m_literal.empty() && literal.size() == wildcard.size();
}

NameMatcher::Found NameMatcher::findLiteral(const QString &name) const {
    // One pass: the search and whether the name is ASCII, on which the answer depends.
    const auto *text = reinterpret_cast<const char16_t *>(name.utf16());
    const int size = name.size();
    const int length = int(m_literal.size());
    const char16_t first = m_literal.front();
    for (int i = 0; i < size; ++i) {
        const char16_t c = text[i];
        if (c >= 0x80)
            return Found::Unsure;
        if (asciiLower(c) != first || size - i < length)
            continue;
        int j = 1;
        while (j < length && text[i + j] < 0x80 && asciiLower(text[i + j]) == m_literal[j])
            ++j;
        if (j == length)
            return isAscii(name) ? Found::Yes : Found::Unsure;
    }
    return Found::No;
}

bool NameMatcher::matches(const QString &name) const {
    if (!m_literal.empty()) {
        // Between ASCII texts case folding is the pattern's own comparison.
        switch (findLiteral(name)) {
        case Found::No:
            return false;
        case Found::Yes:
            if (m_literalOnly)
                return true;
            break;
        case Found::Unsure:
            break;
        }
    }
    return m_pattern.indexIn(name) >= 0;
}
