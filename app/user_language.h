// The user's interface language as the per-user system.json keeps it for the next start.
#pragma once

#include <QString>

class UserLanguage {
public:
    // Sets "locale" in the settings file, creating it when missing and keeping every other
    // key. A file that holds no JSON object is left alone: false, with the reason in *error.
    static bool write(const QString &settingsFile, const QString &language, QString *error);
};
