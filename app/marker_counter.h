// Counts the "[V]" markers of a tool's output however the operating system cuts it into chunks.
#pragma once

#include <QString>

class MarkerCounter {
public:
    // The markers completed by text, including one begun at the end of the previous chunk.
    int count(const QString &text);
    void reset();

private:
    // The end of the previous chunk when it is the beginning of a marker.
    QString m_tail;
};
