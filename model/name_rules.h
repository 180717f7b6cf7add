// The character rules the editor applies when a module, chain file or type is renamed.
#pragma once

#include <QString>

class NameRules {
public:
    // Module and chain file names: letters, digits, underscore and at most one full stop.
    static bool isValidFileName(const QString &name);
    // Type names: letters, digits and underscore only.
    static bool isValidTypeName(const QString &name);
};
