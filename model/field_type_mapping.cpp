// Which column type each field type becomes in each engine, read either way.
#include "field_type_mapping.h"

namespace {

struct Mapping {
    const char *fieldType;
    const char *sqlite;
    const char *postgres;
};

// In the order a column is read back: the first field type that gives it wins ("string" over
// "nvarchar", which gives the same columns).
const Mapping mappings[] = {
    {"string", "TEXT", "TEXT"},       {"nvarchar", "TEXT", "TEXT"},
    {"integer", "INTEGER", "BIGINT"}, {"double", "REAL", "DOUBLE PRECISION"},
    {"uuid", "TEXT", "UUID"},         {"datetime", "TEXT", "TIMESTAMP"},
    {"binary", "BLOB", "BYTEA"},      {"varbinary", "BLOB", "BYTEA"},
};

} // namespace

bool FieldTypeMapping::columnOf(Engine engine, const QString &fieldType, int fieldLength,
                                QString &base, int &length) {
    const QString type = fieldType.toLower();
    for (const Mapping &mapping : mappings) {
        if (type != QLatin1String(mapping.fieldType))
            continue;
        const bool varchar = takesLength(type) && fieldLength > 0;
        base = varchar
                   ? QStringLiteral("VARCHAR")
                   : QLatin1String(engine == Engine::SQLite ? mapping.sqlite : mapping.postgres);
        length = varchar ? fieldLength : 0;
        return true;
    }
    return false;
}

bool FieldTypeMapping::fieldOf(Engine engine, const QString &base, int length, QString &fieldType,
                               int &fieldLength) {
    for (const Mapping &mapping : mappings) {
        const QString type = QLatin1String(mapping.fieldType);
        // A length only where the field type takes one; the column it gives must be this one.
        const int candidateLength = takesLength(type) ? length : 0;
        QString candidateBase;
        int candidateColumnLength = 0;
        columnOf(engine, type, candidateLength, candidateBase, candidateColumnLength);
        if (candidateBase == base && candidateColumnLength == length) {
            fieldType = type;
            fieldLength = candidateLength;
            return true;
        }
    }
    return false;
}

bool FieldTypeMapping::takesLength(const QString &fieldType) {
    const QString type = fieldType.toLower();
    return type == QLatin1String("string") || type == QLatin1String("nvarchar");
}

QString FieldTypeMapping::spelling(const QString &base, int length) {
    return length > 0 ? base + QStringLiteral("(%1)").arg(length) : base;
}
