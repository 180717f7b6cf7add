// One statement of a plan with the values bound to its placeholders.
#pragma once

#include <QString>
#include <QVariantList>

struct PlanStep {
    QString sql;
    QVariantList values;
};
