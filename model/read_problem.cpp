// Why a definition file, or a part of it, was not taken as written; kept for the log and `zefctl
// check`.
#include "read_problem.h"

QString ReadProblem::toString() const {
    if (line > 0)
        return QStringLiteral("%1:%2:%3: %4").arg(file).arg(line).arg(column).arg(message);
    return QStringLiteral("%1: %2").arg(file, message);
}

void ReadProblem::setPosition(const QByteArray &bytes, int offset) {
    line = 1;
    column = 1;
    for (int i = 0; i < offset && i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes.at(i));
        if (byte == '\n') {
            ++line;
            column = 1;
        } else if ((byte & 0xC0) != 0x80) {
            ++column;
        }
    }
}
