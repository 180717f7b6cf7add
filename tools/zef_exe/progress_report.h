// What zef.exe prints on standard output: the plan, one "[V]" line per finished type and "[!]"
// lines.
#pragma once

#include "db/push_report.h"

#include <cstdio>

class ProgressReport : public PushReport {
public:
    explicit ProgressReport(std::FILE *out = stdout);

    void statement(const QString &sql) override;
    void typeDone(const QString &typeName) override;
    void line(const QString &text) override;

private:
    std::FILE *m_out;
};
