// One statement of a plan with the values bound to its placeholders, and what it does to which
// table.
#pragma once

#include "model/plan_document.h"

#include <QString>
#include <QVariantList>

struct PlanStep {
    enum class Risk { None, DataLoss, Fails };

    QString sql;
    QVariantList values;
    // A statement on the catalogue's own tables, which no table of a type depends on.
    bool catalogue = false;
    // For readers of the plan: the table and column the step changes (empty for the catalogue's
    // rows and for a whole table) and the kind of change.
    QString table;
    QString column;
    PlanDocument::Kind kind = PlanDocument::Kind::Catalogue;
    // Found from the stored data: whether the step would lose data or fail, and on what.
    Risk risk = Risk::None;
    QString reason;
    // The table was changed outside zef.exe since its type was pushed: the step undoes that.
    bool drift = false;

    // A statement on the catalogue's rows.
    static PlanStep row(const QString &sql, const QVariantList &values = {}) {
        PlanStep step;
        step.sql = sql;
        step.values = values;
        step.catalogue = true;
        return step;
    }
    // A statement on a type's table; column is empty when it concerns the whole table.
    static PlanStep change(const QString &sql, const QString &table, const QString &column,
                           PlanDocument::Kind kind) {
        PlanStep step;
        step.sql = sql;
        step.table = table;
        step.column = column;
        step.kind = kind;
        return step;
    }
};
