// Which column type each field type becomes in each engine, read either way: the push makes
// columns from fields, and the comparison with a database takes fields back from columns.
#pragma once

#include <QString>

class FieldTypeMapping {
public:
    enum class Engine { SQLite, PostgreSQL };

    // The longest VARCHAR a field may ask for: PostgreSQL's limit, which SQLite does not check.
    static const int maxLength = 10485760;

    // The engine's upper-case base type ("VARCHAR") and length (0 for none) of a field; false for
    // an unknown field type.
    static bool columnOf(Engine engine, const QString &fieldType, int fieldLength, QString &base,
                         int &length);
    // The field type and length whose column is exactly base and length; false when no field
    // gives that column.
    static bool fieldOf(Engine engine, const QString &base, int length, QString &fieldType,
                        int &fieldLength);
    // True for the field types whose length makes a VARCHAR of that length.
    static bool takesLength(const QString &fieldType);
    // A column type as the engines report it: "VARCHAR(40)", "BIGINT".
    static QString spelling(const QString &base, int length);
};
