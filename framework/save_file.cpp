// Atomic file saving on QSaveFile.
#include "framework/save_file.h"

#include <QSaveFile>

#include <cerrno>

namespace velmoric {

bool save_file(const QString &path, const QByteArray &content, QString *error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // Qt takes a short write, which is how a full disk shows, for an unknown error; the
    // system's reason is still in errno.
    errno = 0;
    const bool saved = file.write(content) == content.size() && file.commit();
    const int reason = errno;
    if (!saved && error)
        *error = reason != 0 ? qt_error_string(reason) : file.errorString();
    return saved;
}

} // namespace velmoric
