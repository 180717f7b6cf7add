// Notices when definition files change on disk behind the editor's back (a pull, another tool).
#pragma once

#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

class DiskWatch : public QObject {
    Q_OBJECT
public:
    explicit DiskWatch(QObject *parent = nullptr);

    // Watches directory and remembers the named files in it as they are now.
    void watch(const QString &directory, const QStringList &fileNames);
    // Takes the file as it is now as the one the editor read or wrote.
    void remember(const QString &fileName);
    void forget(const QString &fileName);
    // The editor writes the file: until endWrite no change of it is an outside one.
    void beginWrite(const QString &fileName);
    // The write ended; a written file is taken as it is now.
    void endWrite(const QString &fileName, bool written);
    // True when the file is not as last remembered; a name never remembered stands for a file
    // that did not exist.
    bool changedOnDisk(const QString &fileName) const;

signals:
    // Once for each outside change of a remembered file.
    void signalChangedOnDisk(const QString &fileName);

private:
    struct Stamp {
        bool exists = false;
        qint64 size = 0;
        quint64 inode = 0;
        qint64 modified = 0;
        bool operator==(const Stamp &other) const;
        bool operator!=(const Stamp &other) const { return !(*this == other); }
    };

    Stamp stampOf(const QString &fileName) const;
    QString pathOf(const QString &fileName) const;
    void check(const QString &fileName);
    void slotDirectoryChanged();
    void checkAll();
    void slotFileChanged(const QString &path);

    QString m_directory;
    QFileSystemWatcher m_watcher;
    // A burst of directory changes (a save of many files) is looked at once, when it settles.
    QTimer m_settle;
    QSet<QString> m_writing;
    QHash<QString, Stamp> m_known;
    // The last outside state reported per file, so that one change is told once.
    QHash<QString, Stamp> m_reported;
};
