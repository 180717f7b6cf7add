// Counts the "[V]" markers of a tool's output however the operating system cuts it into chunks.
#include "marker_counter.h"

namespace {

const QLatin1String marker("[V]");

} // namespace

int MarkerCounter::count(const QString &text) {
    const QString joined = m_tail + text;
    m_tail.clear();
    const int found = joined.count(marker);
    for (int length = marker.size() - 1; length > 0; --length) {
        if (joined.endsWith(marker.left(length))) {
            m_tail = joined.right(length);
            break;
        }
    }
    return found;
}

void MarkerCounter::reset() {
    m_tail.clear();
}
