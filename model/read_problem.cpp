// Why a definition file, or a part of it, was not taken as written; kept for the log and `zefctl
// check`.
#include "read_problem.h"

QString ReadProblem::toString() const {
    if (line > 0)
        return QStringLiteral("%1:%2:%3: %4").arg(file).arg(line).arg(column).arg(message);
    return QStringLiteral("%1: %2").arg(file, message);
}
