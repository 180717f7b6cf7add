// Notices when definition files change on disk behind the editor's back (a pull, another tool).
#include "tree/saving/disk_watch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

const int settleMs = 100;

} // namespace

// Each directory change restarts the settle timer, so checkAll runs once, 100 ms after the last
// change of a burst; file changes are checked at once.
DiskWatch::DiskWatch(QObject *parent) : QObject(parent) {
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMs);
    connect(&m_settle, &QTimer::timeout, this, &DiskWatch::checkAll);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this,
            &DiskWatch::slotDirectoryChanged);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &DiskWatch::slotFileChanged);
}

bool DiskWatch::Stamp::operator==(const Stamp &other) const {
    return exists == other.exists && size == other.size && inode == other.inode &&
           modified == other.modified;
}

// All earlier paths and stamps are dropped first, so nothing from a previous directory is
// reported; a directory that does not exist is not watched.
void DiskWatch::watch(const QString &directory, const QStringList &fileNames) {
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    m_known.clear();
    m_reported.clear();
    m_directory = directory;
    if (QFileInfo(directory).isDir())
        m_watcher.addPath(directory);
    for (const QString &fileName : fileNames)
        remember(fileName);
}

void DiskWatch::remember(const QString &fileName) {
    m_known.insert(fileName, stampOf(fileName));
    // Clearing the reported stamp lets the next outside change of this file be told even if it
    // reaches a state reported before.
    m_reported.remove(fileName);
    // A file replaced by renaming another over it is a new file to the watcher.
    const QString path = pathOf(fileName);
    if (QFileInfo(path).isFile())
        m_watcher.addPath(path);
}

void DiskWatch::forget(const QString &fileName) {
    m_known.remove(fileName);
    m_reported.remove(fileName);
    m_watcher.removePath(pathOf(fileName));
}

void DiskWatch::beginWrite(const QString &fileName) {
    m_writing.insert(fileName);
}

void DiskWatch::endWrite(const QString &fileName, bool written) {
    m_writing.remove(fileName);
    // A failed write may have left the file altered, so it is checked against the stamp known
    // before the write.
    if (written)
        remember(fileName);
    else
        check(fileName);
}

bool DiskWatch::changedOnDisk(const QString &fileName) const {
    // A name never remembered yields a default stamp with exists false, so any file that exists
    // now counts as changed.
    return stampOf(fileName) != m_known.value(fileName);
}

DiskWatch::Stamp DiskWatch::stampOf(const QString &fileName) const {
    Stamp stamp;
    struct stat status {};
    if (::stat(QFile::encodeName(pathOf(fileName)).constData(), &status) != 0)
        return stamp;
    // The inode tells a file replaced by renaming from one written in place.
    stamp.exists = true;
    stamp.size = status.st_size;
    stamp.inode = status.st_ino;
    // Whole nanoseconds, e.g. 2 s and 5 ns give 2000000005.
    stamp.modified = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return stamp;
}

QString DiskWatch::pathOf(const QString &fileName) const {
    return QDir(m_directory).filePath(fileName);
}

void DiskWatch::check(const QString &fileName) {
    const auto known = m_known.constFind(fileName);
    // Unknown files and files the editor is writing are never reported.
    if (known == m_known.constEnd() || m_writing.contains(fileName))
        return;
    const Stamp now = stampOf(fileName);
    // Reports only a state that differs from the known one and from the one last reported for this
    // file.
    if (now == *known || (m_reported.contains(fileName) && m_reported.value(fileName) == now))
        return;
    m_reported.insert(fileName, now);
    if (now.exists)
        m_watcher.addPath(pathOf(fileName));
    emit signalChangedOnDisk(fileName);
}

void DiskWatch::slotDirectoryChanged() {
    m_settle.start();
}

void DiskWatch::checkAll() {
    // Files appear, vanish and are renamed over: only the directory hears of it.
    const QStringList names = m_known.keys();
    for (const QString &fileName : names)
        check(fileName);
}

void DiskWatch::slotFileChanged(const QString &path) {
    // The watcher passes a full path; the stamps are kept by file name.
    check(QFileInfo(path).fileName());
}
