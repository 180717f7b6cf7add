// The window state file: INI text whose values are plain strings, so that no value can make its
// reader allocate more than the text itself holds.
#include "app/window_state_file.h"

#include "framework/regular_file.h"
#include "framework/save_file.h"

#include <QList>

bool WindowStateFile::read(const QString &path, QString *reason) {
    // Clearing first means a failed read leaves no sections behind.
    m_sections.clear();
    QByteArray content;
    const velmoric::file_read outcome =
        velmoric::read_regular_file(path, velmoric::read_limit::settings, content, reason);
    // A missing file reads as empty and returns true. Any other outcome that is not a read returns
    // false, keeping the reason set by read_regular_file.
    if (outcome != velmoric::file_read::read)
        return outcome == velmoric::file_read::missing;
    QString section;
    const QList<QByteArray> lines = content.split('\n');
    for (const QByteArray &raw : lines) {
        // Trimming removes a trailing '\r' as well, so CRLF files read the same as LF files.
        // Entries before any header go into the section named "".
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2);
            continue;
        }
        // Anything else, a comment included, is not ours and carries nothing.
        const int equals = line.indexOf(QLatin1Char('='));
        // A line starting with '=' has an empty key and is dropped. A repeated key keeps its last
        // value.
        if (equals > 0)
            m_sections[section].insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return true;
}

bool WindowStateFile::write(const QString &path, QString *reason) const {
    QByteArray text;
    // QMap orders sections and keys, and each section ends with a blank line. Every value read but
    // never set is written back as it was read.
    for (auto section = m_sections.cbegin(); section != m_sections.cend(); ++section) {
        text += '[' + section.key().toUtf8() + "]\n";
        for (auto entry = section->cbegin(); entry != section->cend(); ++entry)
            text += entry.key().toUtf8() + '=' + entry.value().toUtf8() + '\n';
        text += '\n';
    }
    return velmoric::save_file(path, text, reason);
}

QString WindowStateFile::value(const QString &section, const QString &key) const {
    return m_sections.value(section).value(key);
}

bool WindowStateFile::contains(const QString &section, const QString &key) const {
    const auto found = m_sections.constFind(section);
    return found != m_sections.cend() && found->contains(key);
}

// Setting a value creates its section when that section is missing.
void WindowStateFile::setValue(const QString &section, const QString &key, const QString &value) {
    m_sections[section].insert(key, value);
}
