// A multiset of node names with constant-time lookups and gap-filling generated names.
#include "tree/name_set.h"

void NameSet::clear() {
    m_counts.clear();
    m_hints.clear();
}

void NameSet::insert(const QString &name) {
    ++m_counts[name];
}

void NameSet::remove(const QString &name) {
    const auto it = m_counts.find(name);
    if (it == m_counts.end())
        return;
    if (--it.value() > 0)
        return;
    m_counts.erase(it);
    lowerHints(name);
}

bool NameSet::contains(const QString &name) const {
    return m_counts.contains(name);
}

QStringList NameSet::names() const {
    return m_counts.keys();
}

QString NameSet::firstFree(const QString &pattern,
                           const std::function<bool(const QString &)> &takenOutside) {
    auto it = m_hints.find(pattern);
    if (it == m_hints.end()) {
        const int marker = pattern.indexOf(QLatin1String("%1"));
        it = m_hints.insert(pattern, Hint{pattern.left(marker), pattern.mid(marker + 2), 1});
    }
    Hint &hint = it.value();
    const auto nameFor = [&hint](int number) {
        return QString(hint.prefix % QString::number(number) % hint.suffix);
    };
    while (contains(nameFor(hint.next)))
        ++hint.next;
    // Names taken outside the set do not move the hint: they may be freed without it knowing.
    for (int number = hint.next;; ++number) {
        const QString name = nameFor(number);
        if (!contains(name) && !(takenOutside && takenOutside(name)))
            return name;
    }
}

void NameSet::lowerHints(const QString &removedName) {
    for (Hint &hint : m_hints) {
        if (!removedName.startsWith(hint.prefix) || !removedName.endsWith(hint.suffix))
            continue;
        const QString digits = removedName.mid(
            hint.prefix.size(), removedName.size() - hint.prefix.size() - hint.suffix.size());
        bool ok = false;
        const int number = digits.toInt(&ok);
        // Only the spelling a generated name would have frees a number.
        if (ok && number >= 1 && number < hint.next && QString::number(number) == digits)
            hint.next = number;
    }
}
