// The changes a push would make, grouped per type, with what it refuses or leaves in place.
#include "schema_plan.h"

SchemaPlan::Group &SchemaPlan::addGroup(const QString &typeName) {
    m_groups.append({typeName, {}});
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
