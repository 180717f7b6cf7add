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
    return !fileNameRefusal().match(name).hasMatch();
}

bool NameRules::isValidTypeName(const QString &name) {
    return !typeNameRefusal().match(name).hasMatch();
}
