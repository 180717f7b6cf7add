// Cuts the text of one output channel of a tool into whole lines, however the chunks fall.
#include "app/line_splitter.h"

namespace {

QString withoutCarriageReturn(QString line) {
    while (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

} // namespace

QStringList LineSplitter::take(const QString &text) {
    m_pending += text;
    const int end = m_pending.lastIndexOf(QLatin1Char('\n'));
    if (end < 0)
        return {};
    QStringList lines;
    const QStringList parts = m_pending.left(end).split(QLatin1Char('\n'));
    for (const QString &part : parts) {
        const QString line = withoutCarriageReturn(part);
        if (!line.isEmpty())
            lines << line;
    }
    m_pending.remove(0, end + 1);
    return lines;
}

QString LineSplitter::flush() {
    const QString line = withoutCarriageReturn(m_pending);
    m_pending.clear();
    return line;
}

void LineSplitter::reset() {
    m_pending.clear();
}
