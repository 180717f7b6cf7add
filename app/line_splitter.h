// Cuts the text of one output channel of a tool into whole lines, however the chunks fall.
#pragma once

#include <QString>
#include <QStringList>

class LineSplitter {
public:
    // The non-empty lines that text completes, without their line ends; an unfinished last line
    // waits for the next text.
    QStringList take(const QString &text);
    // The unfinished last line once the output has ended, or an empty string.
    QString flush();
    void reset();

private:
    QString m_pending;
};
