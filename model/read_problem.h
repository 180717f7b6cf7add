// Why a definition file, or a part of it, was not taken as written; kept for the log and `zefctl
// check`.
#pragma once

#include <QByteArray>
#include <QString>

struct ReadProblem {
    QString file;
    // 1-based position of a parse error; 0 when the problem has no position.
    int line = 0;
    int column = 0;
    QString message;
    // True when the whole file was not taken (it stays as it is on disk), false
    // for a skipped element or value inside a file that was read.
    bool wholeFile = false;

    bool isNull() const { return message.isEmpty(); }
    // Sets line and column (in characters) from a byte offset into the text that was parsed.
    void setPosition(const QByteArray &bytes, int offset);
    // "FILE:LINE:COLUMN: message", or "FILE: message" without a position.
    QString toString() const;
};
