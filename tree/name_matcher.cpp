// Whether a node's name matches the search field's wildcard pattern, found anywhere in the name
// and ignoring case. Most names are told apart by a literal part of the pattern before the
// pattern itself is run.
#include "name_matcher.h"

namespace {

bool isAscii(const QString &text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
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
    m_hasLiteral = !literal.isEmpty();
    m_literalOnly = m_hasLiteral && literal.size() == wildcard.size();
    if (m_hasLiteral)
        m_literal = QStringMatcher(literal, Qt::CaseInsensitive);
}

bool NameMatcher::matches(const QString &name) const {
    if (m_hasLiteral) {
        // Between ASCII texts case folding is the pattern's own comparison.
        if (m_literal.indexIn(name) < 0) {
            if (isAscii(name))
                return false;
        } else if (m_literalOnly) {
            if (isAscii(name))
                return true;
        }
    }
    return m_pattern.indexIn(name) >= 0;
}
