// One field of a type or an additional table as the database sees it.
#pragma once

#include <QString>

struct FieldDefinition {
    QString name;
    QString type;
    int length = 0;
    QString description;
    bool isNull = true;
    QString defaultValue;
};
