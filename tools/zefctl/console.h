// Writing zefctl's messages to the standard streams.
#pragma once

#include <QString>

namespace zefctl {

QString tr(const char *text);

void print_out(const QString &text);
// Prefixes "zefctl: " and ends the line.
void print_error(const QString &text);

} // namespace zefctl
