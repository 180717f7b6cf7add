// Where the translation descriptions of a program live, derived from the program's path.
#pragma once

#include <QString>

namespace velmoric {

// A language is a short name of letters, digits, "_" and "-": as a path component it can only
// name a folder right under the installation's locale/.
bool is_language_name(const QString &language);

class description_location {
public:
    // How far above the program's own directory the ".root" marker is looked for.
    static constexpr int maxRootLevels = 10;

    explicit description_location(const QString &programPath);

    // Without a ".root" the program's directory stands in as the root.
    bool rootFound() const { return m_rootFound; }
    QString root() const { return m_root; }
    QString relativeDirectory() const { return m_relativeDirectory; }
    QString fileName() const { return m_fileName; }

    QString primaryPath(const QString &language) const;
    // Same as primaryPath unless the program's name ends in ".bin", which becomes ".exe".
    QString fallbackPath(const QString &language) const;

private:
    QString pathFor(const QString &language, const QString &fileName) const;

    QString m_root;
    QString m_relativeDirectory;
    QString m_fileName;
    bool m_rootFound = false;
};

} // namespace velmoric
