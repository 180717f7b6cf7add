// Files the editor keeps per user, beside the user's system.json.
#include "app/user_settings_file.h"

#include "framework/user_paths.h"

QString userSettingsFile(const QString &fileName) {
    const std::filesystem::path directory = velmoric::user_settings_directory();
    if (directory.empty())
        return {};
    return QString::fromStdString((directory / fileName.toStdString()).string());
}
