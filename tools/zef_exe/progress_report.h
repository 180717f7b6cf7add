// The sink that tells the editor a type is finished: one "[V]" line per type on standard output.
#pragma once

#include "type_sink.h"

#include <cstdio>

class ProgressReport : public TypeSink {
public:
    explicit ProgressReport(std::FILE *out = stdout);

    bool take(const QString &moduleName, const ZefType &type, QString &error) override;

private:
    std::FILE *m_out;
};
