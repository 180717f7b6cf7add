// The installation base directory, found from the program's path.
#pragma once

#include <QString>

#include <optional>

// Two levels above the folder that holds the program; empty when one of the
// three steps up does not reach an existing directory.
std::optional<QString> installationBaseDirectory(const QString &programPath);
