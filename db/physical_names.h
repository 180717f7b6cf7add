// Every name a push makes in the database, the tables and what the engine derives from them,
// checked against each other and against what the database holds that zef.exe did not make.
#pragma once

#include "type_definition.h"

#include <QHash>
#include <QString>
#include <QStringList>

class ExistingSchema;
class SqlDialect;

class PhysicalNames {
public:
    PhysicalNames(const SqlDialect &dialect, const ExistingSchema &existing);

    // Claims the names of type's tables, of the indexes and sequences the engine makes for
    // them, and of their columns. False, with errors naming both sides, on a collision.
    bool claim(const TypeDefinition &type, QStringList &errors);

private:
    struct Claim {
        QString name;
        QString typeName;
        // The type's table the name belongs to.
        QString table;
        // The definition as the user reads it: "additional table b of type a".
        QString who;
    };

    bool claimName(const Claim &claim, QStringList &errors);
    bool claimColumns(const QString &typeName, const QString &table,
                      const QList<FieldDefinition> &fields, QStringList &errors) const;
    // What the database holds under the claim's name, when zef.exe did not make it for the
    // claim's type; empty otherwise.
    QString heldBy(const Claim &claim) const;

    const SqlDialect &m_dialect;
    const ExistingSchema &m_existing;
    // By the name in lower case: both engines may take two spellings for one name.
    QHash<QString, Claim> m_claims;
};
