// Whether a node's name matches the search field's wildcard pattern, found anywhere in the name
// and ignoring case. Most names are told apart by a literal part of the pattern before the
// pattern itself is run.
#pragma once

#include <QRegExp>
#include <QString>

#include <string>

class NameMatcher {
public:
    // A matcher that accepts every name.
    NameMatcher();
    explicit NameMatcher(const QString &wildcard);

    bool matches(const QString &name) const;

private:
    enum class Found { No, Yes, Unsure };
    // Whether an ASCII name holds the literal; a name outside ASCII is Unsure.
    Found findLiteral(const QString &name) const;

    QRegExp m_pattern;
    // The longest run of plain ASCII characters that every match contains, in lower case; empty
    // when the pattern has none that can be relied on.
    std::u16string m_literal;
    // The pattern is that run alone: for an ASCII name, finding it is the answer.
    bool m_literalOnly = false;
};
