// The character rules the editor applies when a module, chain file or type is renamed.
#pragma once

#include <QString>

class NameRules {
public:
    // Module and chain file names: letters, digits, underscore and at most one full stop.
    static bool isValidFileName(const QString &name);
    // A typed module or chain file name completed with its extension (".zef", ".zeflcs"),
    // unless it already ends with it.
    static QString completedFileName(const QString &name, const QString &extension);
    // Whether the editor can give a file this name: some name it accepts (isValidFileName),
    // completed with extension, gives fileName.
    static bool isMakeableFileName(const QString &fileName, const QString &extension);
    // Type names: letters, digits and underscore only.
    static bool isValidTypeName(const QString &name);
};
