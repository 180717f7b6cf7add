// A definition file moved out of the way instead of being removed.
#include "tree/saving/set_aside_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

SetAsideFile::SetAsideFile(const QString &directory, const QString &fileName)
    : m_directory(directory), m_fileName(fileName) {}

SetAsideFile::~SetAsideFile() {
    if (!isAside())
        return;
    QFile::remove(m_asidePath);
    // Left behind only while other steps still keep files in it.
    QDir(m_directory).rmdir(folderOf(m_directory));
}

QString SetAsideFile::folderOf(const QString &directory) {
    // Hidden and inside the definition directory: the move is a rename on one file system, and
    // the name patterns of the loader never list it.
    return QDir(directory).filePath(QStringLiteral(".zef_editor_set_aside"));
}

bool SetAsideFile::putAside() {
    const QString path = QDir(m_directory).filePath(m_fileName);
    if (isAside() || !QFileInfo(path).isFile())
        return false;
    const QString folder = folderOf(m_directory);
    if (!QDir().mkpath(folder))
        return false;
    // A fresh name per step: the same file name may be set aside by several steps.
    QTemporaryFile slot(QDir(folder).filePath(m_fileName % QStringLiteral(".XXXXXX")));
    if (!slot.open())
        return false;
    const QString asidePath = slot.fileName();
    slot.close();
    slot.remove();
    if (!QFile::rename(path, asidePath))
        return false;
    m_asidePath = asidePath;
    return true;
}

bool SetAsideFile::bringBack() {
    if (!isAside())
        return false;
    if (!QFile::rename(m_asidePath, QDir(m_directory).filePath(m_fileName)))
        return false;
    m_asidePath.clear();
    QDir(m_directory).rmdir(folderOf(m_directory));
    return true;
}

bool SetAsideFile::isAside() const {
    return !m_asidePath.isEmpty();
}

const QString &SetAsideFile::fileName() const {
    return m_fileName;
}

const QString &SetAsideFile::asidePath() const {
    return m_asidePath;
}

QString SetAsideFile::abandon() {
    QString path;
    path.swap(m_asidePath);
    return path;
}
