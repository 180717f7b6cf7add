// A definition file moved out of the way instead of being removed, so that the step that removed
// it can put it back; it is removed for good when that step is forgotten.
#pragma once

#include <QString>

class SetAsideFile {
public:
    // The file fileName in directory; nothing moves before putAside().
    SetAsideFile(const QString &directory, const QString &fileName);
    ~SetAsideFile();
    SetAsideFile(const SetAsideFile &) = delete;
    SetAsideFile &operator=(const SetAsideFile &) = delete;

    // Moves the file into the workspace's set-aside folder; false when there was no file.
    bool putAside();
    // Moves it back under its name; false when it is not aside or the name is taken meanwhile.
    bool bringBack();
    bool isAside() const;
    const QString &fileName() const;
    // Where the file lies while it is aside; empty otherwise.
    const QString &asidePath() const;
    // Gives the file up where it lies and returns its path: it is no longer removed.
    QString abandon();

    // The folder inside directory that holds the files set aside.
    static QString folderOf(const QString &directory);

private:
    QString m_directory;
    QString m_fileName;
    QString m_asidePath;
};
