// What a database holds that the definitions do not say, as programs read it: written by
// zef.exe --compare and read by the editor's "Compare with database" window.
#pragma once

#include "field_type_mapping.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class DatabaseComparison {
public:
    // Raised when a field changes its meaning.
    static const int currentFormat = 1;

    // A column as the database has it, or as a field's definition would make it.
    struct Column {
        // As the engine spells it: "VARCHAR(40)".
        QString sqlType;
        // The field type and length that make exactly this column; empty when none does.
        QString fieldType;
        int length = 0;
        bool isNull = true;
        bool hasDefault = false;
        // Without quotes or casts.
        QString defaultValue;

        // True when the database computes the default (now(), nextval('s'), CURRENT_TIMESTAMP)
        // rather than holding a value a field's default can say.
        bool defaultIsComputed() const;
    };

    struct Finding {
        enum class Kind {
            // A column of a type's table that the type has no field for.
            AddedColumn,
            // A column that differs from its field.
            ChangedColumn,
            // The table of a type the definitions no longer hold.
            GoneType,
            // A type recorded in a module the definitions do not hold it in.
            OtherModule
        };

        Kind kind = Kind::AddedColumn;
        QString type;
        // The module the database records the type in.
        QString module;
        // The module the definitions hold the type in; empty for a type they do not hold.
        QString definitionModule;
        QString table;
        // The additional table the physical table belongs to; empty for the type's own table.
        QString additionalTable;
        // Empty for a finding about a whole table.
        QString column;
        Column database;
        // For a changed column: the field as the definitions have it.
        Column definition;

        // True for a column whose field can be taken into the definitions as the database has it.
        bool takeable() const;
    };

    // The database, without its password.
    QString database;
    FieldTypeMapping::Engine engine = FieldTypeMapping::Engine::SQLite;
    QStringList errors;
    // Types whose definitions changed since they were last pushed: what their tables hold that
    // the definitions do not say may be the definitions' change, so it is not reported.
    QStringList notCompared;
    QList<Finding> findings;

    QByteArray toJson() const;
    // False, with error set, for anything but a comparison of the current format.
    static bool fromJson(const QByteArray &json, DatabaseComparison &out, QString &error);
    // One line for a reader: "column note of table truck: added outside zef.exe".
    static QString describe(const Finding &finding);
    // "VARCHAR(40) NOT NULL DEFAULT 'x'".
    static QString describe(const Column &column);
};
