// A column's type as an engine spells it, and whether changing one type into another keeps values.
#include "column_type.h"

#include <QRegularExpression>

namespace {

const QString varchar = QStringLiteral("VARCHAR");
const QString text = QStringLiteral("TEXT");

} // namespace

QString ColumnType::sql() const {
    return length > 0 ? base + QStringLiteral("(%1)").arg(length) : base;
}

ColumnType ColumnType::fromDeclared(const QString &declared, int length) {
    static const QRegularExpression sized(
        QStringLiteral("^\\s*(.*?)\\s*\\(\\s*(\\d+)\\s*\\)\\s*$"));
    const QRegularExpressionMatch match = sized.match(declared);
    if (match.hasMatch())
        return {match.captured(1).toUpper(), match.captured(2).toInt()};
    return {declared.trimmed().toUpper(), length};
}

bool ColumnType::fitsInto(const ColumnType &target) const {
    if (target.base == text)
        return true;
    if (base == varchar && target.base == varchar)
        return target.length >= length;
    return *this == target;
}

bool ColumnType::operator==(const ColumnType &other) const {
    return base == other.base && length == other.length;
}

bool ColumnType::operator!=(const ColumnType &other) const {
    return !(*this == other);
}
