// The changes a push would make, grouped per type, with what it refuses or leaves in place.
#pragma once

#include "data_check.h"
#include "plan_step.h"

#include <QList>
#include <QString>
#include <QStringList>

class SchemaPlan {
public:
    // A column of a type's table that is not as the type's fields say.
    struct Difference {
        QString table;
        QString column;
        // The database holds the column and the fields do not; otherwise the column differs from
        // its field.
        bool databaseOnly = false;
    };
    struct Group {
        // Empty for the catalogue's own tables, chains and tables left by gone types.
        QString typeName;
        QList<PlanStep> steps;
        QList<Difference> differences;
        // The catalogue holds the type as the definitions have it: what differs was changed
        // outside zef.exe.
        bool drift = false;
    };

    // Every type gets a group, even an empty one, so that each is reported done.
    Group &addGroup(const QString &typeName);
    const QList<Group> &groups() const;
    bool isEmpty() const;

    // A question the stored data must answer before the plan can be trusted.
    void check(const DataCheck &check);
    const QList<DataCheck> &checks() const;
    // The tables the checks read, sorted, which writers must not change until the push ends.
    QStringList checkedTables() const;
    // Gives the step that changes column of table (or the first one on the table) its risk.
    void mark(const QString &table, const QString &column, PlanStep::Risk risk,
              const QString &reason);

    // "[!] ..." lines: a change that would lose data or fail.
    void refuse(const QString &what);
    const QStringList &refusals() const;
    // "[!] ..." lines that do not fail the run.
    void notice(const QString &what);
    const QStringList &notices() const;

private:
    QList<Group> m_groups;
    QList<DataCheck> m_checks;
    QStringList m_refusals;
    QStringList m_notices;
};
