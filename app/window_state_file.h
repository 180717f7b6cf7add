// The window state file: INI text whose values are plain strings, so that no value can make its
// reader allocate more than the text itself holds.
#pragma once

#include <QMap>
#include <QString>

class WindowStateFile {
public:
    // Reads the file at path; a missing file reads as empty. False, with *reason saying why,
    // when something is at path that cannot be read: then it must not be written over.
    bool read(const QString &path, QString *reason);
    // Replaces the file at path with this content; false with *reason on failure.
    bool write(const QString &path, QString *reason) const;

    // Empty when absent.
    QString value(const QString &section, const QString &key) const;
    bool contains(const QString &section, const QString &key) const;
    void setValue(const QString &section, const QString &key, const QString &value);

private:
    // Ordered, so that an unchanged state writes the same bytes.
    QMap<QString, QMap<QString, QString>> m_sections;
};
