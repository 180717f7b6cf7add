// The character rules the editor applies when a module, chain file or type is renamed.
#include "name_rules.h"

#include <QRegularExpression>

namespace {

// \w as Qt's older QRegExp knew it: Unicode letters and digits, not only ASCII.
bool containsMatch(const QString &pattern, const QString &name) {
    const QRegularExpression expression(pattern, QRegularExpression::UseUnicodePropertiesOption);
    return expression.match(name).hasMatch();
}

} // namespace

bool NameRules::isValidFileName(const QString &name) {
    return !containsMatch(
        QStringLiteral("[^._\\w]|([.])(.+)([.])|([.]){2,}|[-](.+)([-])|([-]){2,}"), name);
}

bool NameRules::isValidTypeName(const QString &name) {
    return !containsMatch(
        QStringLiteral("[^._\\w]|([.])(.+)([.])|([.]){1,}|[-](.+)([-])|([-]){2,}"), name);
}
