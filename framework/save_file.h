// The one way files are written: atomic replacement that keeps the old file on failure.
#pragma once

#include <QByteArray>
#include <QString>

namespace velmoric {

// Replaces path's content with content. On failure the old file stays as it was,
// the result is false and *error (when given) holds the reason.
bool save_file(const QString &path, const QByteArray &content, QString *error = nullptr);

} // namespace velmoric
