// The reference for saving: the same bytes written as durably as the editor writes them, with
// nothing of the editor in between.
#include "durable_write.h"

#include <QFile>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

bool writeDurably(const QString &path, const QByteArray &content) {
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = target + ".reference";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    qint64 written = 0;
    while (written < content.size()) {
        const ssize_t chunk = ::write(fd, content.constData() + written, content.size() - written);
        if (chunk <= 0)
            break;
        written += chunk;
    }
    const bool synced = written == content.size() && ::fdatasync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    return synced && closed && std::rename(temporary.constData(), target.constData()) == 0;
}
