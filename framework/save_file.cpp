// Atomic file saving on QSaveFile.
#include "framework/save_file.h"

#include <QSaveFile>

namespace velmoric {

bool save_file(const QString &path, const QByteArray &content, QString *error) {
    QSaveFile file(path);
    const bool saved =
        file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
    if (!saved && error)
        *error = file.errorString();
    return saved;
}

} // namespace velmoric
