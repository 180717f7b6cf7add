// The installation base directory, found from the program's path.
#include "app/installation_base.h"

#include <QDir>
#include <QFileInfo>

std::optional<QString> installationBaseDirectory(const QString &programPath) {
    QDir directory(QFileInfo(programPath).absoluteFilePath());
    for (int step = 0; step < 3; ++step) {
        if (!directory.cdUp())
            return std::nullopt;
    }
    return directory.absolutePath();
}
