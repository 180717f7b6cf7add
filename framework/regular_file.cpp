// The one way a file is read: only a regular file, and only up to a size fit for its kind.
#include "framework/regular_file.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmoric {

namespace {

QString translated(const char *text) {
    return QCoreApplication::translate("velmoric", text);
}

QString systemReason(int error) {
    return qt_error_string(error);
}

// Why a file of this mode is not read; empty for a regular file.
QString kindReason(mode_t mode) {
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return translated("is a directory");
    if (S_ISFIFO(mode))
        return translated("is a named pipe (FIFO), not a regular file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return translated("is a device, not a regular file");
    if (S_ISSOCK(mode))
        return translated("is a socket, not a regular file");
    return translated("is not a regular file");
}

QString tooLarge(qint64 size, qint64 max_size) {
    return translated("is too large: %1 bytes, more than the %2 bytes allowed for this file")
        .arg(size)
        .arg(max_size);
}

// Closes the descriptor however the read ends.
class descriptor {
public:
    explicit descriptor(int fd) : m_fd(fd) {}
    ~descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    descriptor(const descriptor &) = delete;
    descriptor &operator=(const descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

file_read fail(QString *reason, const QString &why) {
    if (reason)
        *reason = why;
    return file_read::unreadable;
}

} // namespace

file_read read_regular_file(const QString &path, qint64 max_size, QByteArray &content,
                            QString *reason) {
    content.resize(0);
    const QByteArray name = QFile::encodeName(path);
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    descriptor file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        const int error = errno;
        if (!path_exists(path)) {
            if (reason)
                *reason = translated("does not exist");
            return file_read::missing;
        }
        return fail(reason, translated("cannot be opened: %1").arg(systemReason(error)));
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        return fail(reason, translated("cannot be read: %1").arg(systemReason(errno)));
    const QString kind = kindReason(status.st_mode);
    if (!kind.isEmpty())
        return fail(reason, kind);
    if (status.st_size > max_size)
        return fail(reason, tooLarge(status.st_size, max_size));

    // One byte more than expected shows the end; a file that grows meanwhile is read on, up to
    // one byte past the limit.
    const qint64 expected = std::max<qint64>(status.st_size, 0) + 1;
    // Growing at least twofold keeps a reader of many files of rising size from reallocating for
    // each one.
    if (content.capacity() < expected)
        content.reserve(
            int(std::min(std::max(expected, qint64(content.capacity()) * 2), max_size + 1)));
    qint64 total = 0;
    for (;;) {
        if (total == content.capacity()) {
            if (total > max_size) {
                content.resize(0);
                return fail(reason, tooLarge(total, max_size));
            }
            content.reserve(int(std::min(std::max<qint64>(total * 2, 4096), max_size + 1)));
        }
        content.resize(content.capacity());
        const ssize_t read =
            ::read(file.get(), content.data() + total, size_t(content.size() - total));
        if (read < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            content.resize(0);
            return fail(reason, translated("cannot be read: %1").arg(systemReason(error)));
        }
        if (read == 0)
            break;
        total += read;
    }
    if (total > max_size) {
        content.resize(0);
        return fail(reason, tooLarge(total, max_size));
    }
    content.resize(int(total));
    return file_read::read;
}

// An entry that cannot be examined (a folder without permission) counts as there.
bool path_exists(const QString &path) {
    struct stat entry {};
    return ::lstat(QFile::encodeName(path).constData(), &entry) == 0 ||
           (errno != ENOENT && errno != ENOTDIR);
}

} // namespace velmoric
