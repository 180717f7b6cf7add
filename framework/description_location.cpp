// Where the translation descriptions of a program live, derived from the program's path.
#include "framework/description_location.h"

#include "framework/root_locator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velmoric {

namespace {

// Appended to the program's full file name: "prog" looks for "prog.tr", and "prog.bin" for
// "prog.bin.tr".
const QLatin1String descriptionSuffix(".tr");
constexpr int maxLanguageLength = 32;

} // namespace

bool is_language_name(const QString &language) {
    // Besides the character check, the length cap keeps the path component short.
    if (language.isEmpty() || language.size() > maxLanguageLength)
        return false;
    for (const QChar c : language) {
        const bool allowed = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                             (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                             (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                             c == QLatin1Char('_') || c == QLatin1Char('-');
        if (!allowed)
            return false;
    }
    return true;
}

description_location::description_location(const QString &programPath) {
    const QFileInfo program(programPath);
    const QString programDirectory = QDir::cleanPath(program.absolutePath());
    m_fileName = program.fileName() + descriptionSuffix;

    // Walks the path by name: directories below the root need not exist yet.
    QString candidate = programDirectory;
    // Checks the program's directory and up to maxRootLevels parents, eleven candidates in all.
    for (int level = 0; level <= maxRootLevels; ++level) {
        if (holds_root_marker(QFile::encodeName(candidate).constData())) {
            m_rootFound = true;
            break;
        }
        const QString parent = QFileInfo(candidate).path();
        // At the filesystem root the parent equals the path itself, so the walk stops early.
        if (parent == candidate)
            break;
        candidate = parent;
    }
    m_root = m_rootFound ? candidate : programDirectory;
    if (m_rootFound && m_root != programDirectory)
        m_relativeDirectory = QDir(m_root).relativeFilePath(programDirectory);
}

QString description_location::primaryPath(const QString &language) const {
    return pathFor(language, m_fileName);
}

QString description_location::fallbackPath(const QString &language) const {
    const QLatin1String bin(".bin.tr");
    // Example: "prog.bin.tr" becomes "prog.exe.tr"; any other name keeps the primary path.
    if (!m_fileName.endsWith(bin))
        return primaryPath(language);
    return pathFor(language, m_fileName.left(m_fileName.size() - bin.size()) +
                                 QLatin1String(".exe") + descriptionSuffix);
}

QString description_location::pathFor(const QString &language, const QString &fileName) const {
    // Continuing the example, language eng gives /opt/x/locale/eng/bin/tools/prog.tr. Without a
    // relative directory the file sits directly under the language folder.
    QString path = m_root + QLatin1String("/locale/") + language + QLatin1Char('/');
    if (!m_relativeDirectory.isEmpty())
        path += m_relativeDirectory + QLatin1Char('/');
    return QDir::cleanPath(path + fileName);
}

} // namespace velmoric
