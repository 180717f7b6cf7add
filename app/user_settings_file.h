// Files the editor keeps per user, beside the user's system.json.
#pragma once

#include <QString>

// <home>/.narov/velmoric/<name>/<type>/settings/<fileName>; empty without a home directory.
QString userSettingsFile(const QString &fileName);
