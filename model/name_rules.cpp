// The character rules the editor applies when a module, chain file or type is renamed.
#include "name_rules.h"

#include <QRegularExpression>

namespace {

// \w as Qt's older QRegExp knew it: Unicode letters and digits, not only ASCII. Compiled once:
// zef.exe checks every name of a large definition directory.
const QRegularExpression &fileNameRefusal() {
    static const QRegularExpression expression(
        QStringLiteral("[^._\\w]|([.])(.+)([.])|([.]){2,}|[-](.+)([-])|([-]){2,}"),
        QRegularExpression::UseUnicodePropertiesOption);
    return expression;
}

const QRegularExpression &typeNameRefusal() {
    static const QRegularExpression expression(
        QStringLiteral("[^._\\w]|([.])(.+)([.])|([.]){1,}|[-](.+)([-])|([-]){2,}"),
        QRegularExpression::UseUnicodePropertiesOption);
    return expression;
}

} // namespace

bool NameRules::isValidFileName(const QString &name) {
    // The loader does not list hidden files: such a file would vanish at the next start.
    return !name.startsWith(QLatin1Char('.')) && !fileNameRefusal().match(name).hasMatch();
}

QString NameRules::completedFileName(const QString &name, const QString &extension) {
    return name.endsWith(extension) ? name : name + extension;
}

bool NameRules::isMakeableFileName(const QString &fileName, const QString &extension) {
    if (!fileName.endsWith(extension))
        return false;
    // Typed either whole or without the extension the editor then adds.
    const QString typed = fileName.left(fileName.size() - extension.size());
    return isValidFileName(fileName) ||
           (isValidFileName(typed) && completedFileName(typed, extension) == fileName);
}

bool NameRules::isValidTypeName(const QString &name) {
    return !typeNameRefusal().match(name).hasMatch();
}
