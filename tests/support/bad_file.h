// Things that are not regular files, planted where a reader expects one: the inputs on which a
// reader must neither hang, nor crash, nor take the path for a missing file.
#pragma once

#include <QFile>
#include <QFileInfo>
#include <QMetaType>
#include <QString>
#include <QTest>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

enum class BadFile { Fifo, LinkToDevZero, LinkLoop, DanglingLink, Directory, Oversize };
Q_DECLARE_METATYPE(BadFile)

namespace bad_file {

inline const char *name(BadFile kind) {
    switch (kind) {
    case BadFile::Fifo:
        return "FIFO";
    case BadFile::LinkToDevZero:
        return "link to /dev/zero";
    case BadFile::LinkLoop:
        return "link loop";
    case BadFile::DanglingLink:
        return "dangling link";
    case BadFile::Directory:
        return "directory";
    case BadFile::Oversize:
        return "over the size limit";
    }
    return "?";
}

inline const QList<BadFile> &all() {
    static const QList<BadFile> kinds{BadFile::Fifo,      BadFile::LinkToDevZero,
                                      BadFile::LinkLoop,  BadFile::DanglingLink,
                                      BadFile::Directory, BadFile::Oversize};
    return kinds;
}

// The link a link kind plants at path.
inline QByteArray linkTarget(const QString &path, BadFile kind) {
    switch (kind) {
    case BadFile::LinkToDevZero:
        return "/dev/zero";
    case BadFile::LinkLoop:
        return QFile::encodeName(QFileInfo(path).fileName()); // the link names itself
    case BadFile::DanglingLink:
        return QFile::encodeName(path + QStringLiteral(".missing"));
    default:
        return {};
    }
}

// Puts a thing of this kind at path; an oversize file is a sparse file of limit + 1 bytes.
inline bool plant(const QString &path, BadFile kind, qint64 limit) {
    const QByteArray name = QFile::encodeName(path);
    QFile::remove(path);
    switch (kind) {
    case BadFile::Fifo:
        return ::mkfifo(name.constData(), 0600) == 0;
    case BadFile::LinkToDevZero:
    case BadFile::LinkLoop:
    case BadFile::DanglingLink:
        return ::symlink(linkTarget(path, kind).constData(), name.constData()) == 0;
    case BadFile::Directory:
        return ::mkdir(name.constData(), 0700) == 0;
    case BadFile::Oversize: {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.resize(limit + 1);
    }
    }
    return false;
}

// Whether path still holds what plant put there: nothing replaced it.
inline bool untouched(const QString &path, BadFile kind, qint64 limit) {
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    if (::lstat(name.constData(), &status) != 0)
        return false;
    switch (kind) {
    case BadFile::Fifo:
        return S_ISFIFO(status.st_mode);
    case BadFile::LinkToDevZero:
    case BadFile::LinkLoop:
    case BadFile::DanglingLink: {
        char target[4096];
        const ssize_t length = ::readlink(name.constData(), target, sizeof target);
        return S_ISLNK(status.st_mode) &&
               QByteArray(target, int(qMax<ssize_t>(length, 0))) == linkTarget(path, kind);
    }
    case BadFile::Directory:
        return S_ISDIR(status.st_mode);
    case BadFile::Oversize:
        return S_ISREG(status.st_mode) && status.st_size == limit + 1;
    }
    return false;
}

// Runs work on a thread of its own and waits for it at most seconds, so that a reader that
// blocks fails its test instead of stopping the run; a thread that hangs is left behind, to end
// with the process. work must not touch objects of the test's thread.
template <class Work> bool finishes(Work work, int seconds = 10) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([done, work]() mutable {
        work();
        done->set_value();
    }).detach();
    return finished.wait_for(std::chrono::seconds(seconds)) == std::future_status::ready;
}

} // namespace bad_file
