// A question about stored data that decides whether a planned change loses data or fails: rows of
// a table that match a condition.
#pragma once

#include "plan_step.h"

#include <QString>

struct DataCheck {
    // What a matching row holds.
    enum class Unit { Values, Nulls, Rows };

    QString table;
    QString column;
    // A condition over the table's quoted columns; empty matches every row.
    QString condition;
    PlanStep::Risk risk = PlanStep::Risk::DataLoss;
    Unit unit = Unit::Values;
    // The change as the user reads it: "drop column load of table truck".
    QString what;
};
