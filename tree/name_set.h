// A multiset of node names with constant-time lookups and gap-filling generated names.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class NameSet {
public:
    void clear();
    void insert(const QString &name);
    // Removes one occurrence; names loaded twice stay until their last copy goes.
    void remove(const QString &name);
    bool contains(const QString &name) const;
    // Every name once, in no particular order.
    QStringList names() const;

    // The name made of pattern ("type_%1") and the smallest number from 1 upward
    // that gives a name not in the set and not taken outside it.
    QString firstFree(const QString &pattern,
                      const std::function<bool(const QString &)> &takenOutside = {});

private:
    // Every number below the hint is known to be taken, so that generating
    // names in a large workspace does not count up from 1 each time.
    struct Hint {
        QString prefix;
        QString suffix;
        int next = 1;
    };

    void lowerHints(const QString &removedName);

    QHash<QString, int> m_counts;
    QHash<QString, Hint> m_hints;
};
