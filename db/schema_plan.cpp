// The changes a push would make, grouped per type, with what it refuses or leaves in place.
#include "schema_plan.h"

#include <QSet>

#include <algorithm>

SchemaPlan::Group &SchemaPlan::addGroup(const QString &typeName) {
    m_groups.append(Group());
    m_groups.last().typeName = typeName;
    return m_groups.last();
}

const QList<SchemaPlan::Group> &SchemaPlan::groups() const {
    return m_groups;
}

bool SchemaPlan::isEmpty() const {
    for (const Group &group : m_groups) {
        if (!group.steps.isEmpty())
            return false;
    }
    return true;
}

void SchemaPlan::check(const DataCheck &check) {
    m_checks.append(check);
}

const QList<DataCheck> &SchemaPlan::checks() const {
    return m_checks;
}

QStringList SchemaPlan::checkedTables() const {
    QSet<QString> tables;
    for (const DataCheck &check : m_checks)
        tables.insert(check.table);
    QStringList sorted(tables.cbegin(), tables.cend());
    // One order for every push, so that two sessions never wait for each other's tables.
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

void SchemaPlan::mark(const QString &table, const QString &column, PlanStep::Risk risk,
                      const QString &reason) {
    PlanStep *marked = nullptr;
    for (Group &group : m_groups) {
        for (PlanStep &step : group.steps) {
            if (step.catalogue || step.table != table)
                continue;
            if (!marked || (step.column == column && marked->column != column))
                marked = &step;
        }
    }
    // A step keeps its worst risk: failing outweighs losing data.
    if (!marked || int(risk) < int(marked->risk))
        return;
    const bool another = risk == marked->risk && !marked->reason.isEmpty();
    marked->reason = another ? marked->reason + QStringLiteral("; ") + reason : reason;
    marked->risk = risk;
}

void SchemaPlan::refuse(const QString &what) {
    m_refusals.append(what);
}

const QStringList &SchemaPlan::refusals() const {
    return m_refusals;
}

void SchemaPlan::notice(const QString &what) {
    m_notices.append(what);
}

const QStringList &SchemaPlan::notices() const {
    return m_notices;
}
