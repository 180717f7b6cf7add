// The changes a push would make, grouped per type, with what it refuses or leaves in place.
#pragma once

#include "plan_step.h"

#include <QList>
#include <QString>
#include <QStringList>

class SchemaPlan {
public:
    struct Group {
        // Empty for the catalogue's own tables, chains and tables left by gone types.
        QString typeName;
        QList<PlanStep> steps;
    };

    // Every type gets a group, even an empty one, so that each is reported done.
    Group &addGroup(const QString &typeName);
    const QList<Group> &groups() const;
    bool isEmpty() const;

    // "[!] ..." lines: a change that would lose data.
    void refuse(const QString &what);
    const QStringList &refusals() const;
    // "[!] ..." lines that do not fail the run.
    void notice(const QString &what);
    const QStringList &notices() const;

private:
    QList<Group> m_groups;
    QStringList m_refusals;
    QStringList m_notices;
};
