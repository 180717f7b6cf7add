// One statement of a plan with the values bound to its placeholders.
#pragma once

#include <QString>
#include <QVariantList>

struct PlanStep {
    QString sql;
    QVariantList values;
    // A statement on the catalogue's own tables, which no table of a type depends on.
    bool catalogue = false;
};
