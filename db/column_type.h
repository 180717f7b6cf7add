// A column's type as an engine spells it, and whether changing one type into another keeps values.
#pragma once

#include <QString>

struct ColumnType {
    // Upper-case engine type without its length ("VARCHAR", "BIGINT").
    QString base;
    // The VARCHAR length; 0 for types without one.
    int length = 0;

    QString sql() const;
    // Reads the spelling a table definition or the server reports ("VARCHAR(16)").
    static ColumnType fromDeclared(const QString &declared, int length = 0);
    // True when every value of this type fits into target unchanged.
    bool fitsInto(const ColumnType &target) const;
    bool operator==(const ColumnType &other) const;
    bool operator!=(const ColumnType &other) const;
};
