// The one way a file is read: only a regular file, and only up to a size fit for its kind.
#pragma once

#include <QByteArray>
#include <QString>

namespace velmoric {

// The most bytes a reader takes from one file of each kind. A FIFO or a link to a device would
// otherwise block or grow memory for ever; a file this large is damage, not content.
namespace read_limit {
constexpr qint64 settings = qint64(16) << 20;    // settings stores, private files, window state
constexpr qint64 translation = qint64(16) << 20; // translation descriptions and their includes
constexpr qint64 catalogue = qint64(64) << 20;   // the metatype catalogue
constexpr qint64 picture = qint64(16) << 20;     // a type's picture
constexpr qint64 definition = qint64(1) << 30;   // module and chain files
constexpr qint64 plan = qint64(256) << 20;       // a database plan saved for review
} // namespace read_limit

enum class file_read {
    read,      // content holds the whole file
    missing,   // nothing at all is at the path, not even a link; the reason says so
    unreadable // something is there but was not read; the reason says why
};

// Reads the file at path into content, reusing content's memory. Follows links, but takes only
// a regular file of at most max_size bytes: a directory, FIFO, device, socket, link loop or
// dangling link is unreadable. Opening never blocks. A caller that would write the path must
// not do so unless the result is read or missing: a path that exists in any form and was not
// read is never replaced. *reason (when given) is a translated predicate for "<path> ...".
file_read read_regular_file(const QString &path, qint64 max_size, QByteArray &content,
                            QString *reason = nullptr);

// Whether anything at all is at path, a dangling or looping link included: such a path is never a
// free name for a new file.
bool path_exists(const QString &path);

} // namespace velmoric
