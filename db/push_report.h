// Where a push tells what it plans, what it finished and what it refused.
#pragma once

#include <QString>

class PushReport {
public:
    virtual ~PushReport() = default;

    // A statement of the plan, with its values shown as the driver writes literals.
    virtual void statement(const QString &sql) = 0;
    virtual void typeDone(const QString &typeName) = 0;
    // A "[!]" line or where the push goes.
    virtual void line(const QString &text) = 0;
};
