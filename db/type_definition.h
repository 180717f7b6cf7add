// A type as zef.exe writes it: its module, settings, metadata text, fields, links and tables.
#pragma once

#include "field_definition.h"

#include "model/zef_type.h"

#include <QByteArray>
#include <QList>
#include <QString>

class TypeDefinition {
public:
    struct Link {
        QString target;
        QString parent;
        int count = 0;
    };
    struct Table {
        QString name;
        QString description;
        bool continuous = false;
        QList<FieldDefinition> fields;
    };

    static TypeDefinition fromType(const QString &moduleName, const ZefType &type);
    // The physical table of one of the type's additional tables.
    static QString tableName(const QString &typeName, const QString &additionalTable);

    // Changes whenever anything written for the type changes, so an unchanged type costs nothing.
    QByteArray digest() const;

    QString module;
    QString name;
    ZefType::Properties properties;
    QString meta;
    QList<FieldDefinition> fields;
    QList<Link> links;
    QList<Table> tables;
};
