// The unified diff of two versions of a file, line by line.
#include "app/review/file_diff.h"

#include <dtl/dtl.hpp>

#include <string_view>
#include <vector>

namespace {

// The lines of bytes, each with its line feed where it has one, so that a missing line feed at
// the end is a difference too. The views point into bytes.
std::vector<std::string_view> splitLines(const QByteArray &bytes) {
    std::vector<std::string_view> lines;
    const char *data = bytes.constData();
    const int size = bytes.size();
    int start = 0;
    while (start < size) {
        const int end = bytes.indexOf('\n', start);
        const int next = end < 0 ? size : end + 1;
        lines.emplace_back(data + start, std::size_t(next - start));
        start = next;
    }
    return lines;
}

QString shown(std::string_view line) {
    if (!line.empty() && line.back() == '\n')
        line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return QString::fromUtf8(line.data(), int(line.size()));
}

bool endsWithoutNewline(std::string_view line) {
    return line.empty() || line.back() != '\n';
}

// "-a,b": a side of a hunk header. An empty side starts at the line before it, 0.
QString range(long long start, long long count) {
    return QStringLiteral("%1,%2").arg(count == 0 ? 0 : start).arg(count);
}

} // namespace

FileDiff FileDiff::compare(const QByteArray &before, const QByteArray &after) {
    using Lines = std::vector<std::string_view>;
    const Lines beforeLines = splitLines(before);
    const Lines afterLines = splitLines(after);
    dtl::Diff<std::string_view, Lines> diff(beforeLines, afterLines);
    // Large files would otherwise make the search start over from a partial path.
    diff.onHuge();
    diff.compose();
    diff.composeUnifiedHunks();

    FileDiff result;
    for (const auto &hunk : diff.getUniHunks()) {
        result.m_lines.append(
            {Line::HunkHeader, 0, 0,
             QStringLiteral("@@ -%1 +%2 @@").arg(range(hunk.a, hunk.b), range(hunk.c, hunk.d))});
        for (const auto *part : {&hunk.common[0], &hunk.change, &hunk.common[1]}) {
            for (const auto &element : *part) {
                const dtl::elemInfo &info = element.second;
                Line line{Line::Context, 0, 0, shown(element.first)};
                switch (info.type) {
                case dtl::SES_DELETE:
                    line.kind = Line::Removed;
                    line.oldLine = int(info.beforeIdx);
                    ++result.m_removed;
                    break;
                case dtl::SES_ADD:
                    line.kind = Line::Added;
                    line.newLine = int(info.afterIdx);
                    ++result.m_added;
                    break;
                default:
                    line.oldLine = int(info.beforeIdx);
                    line.newLine = int(info.afterIdx);
                    break;
                }
                result.m_longest = qMax(result.m_longest, expandTabs(line.text).size());
                result.m_lines.append(line);
                if (endsWithoutNewline(element.first))
                    result.m_lines.append(
                        {Line::NoNewlineAtEnd, 0, 0, tr("\\ No newline at end of file")});
            }
        }
    }
    return result;
}

QString FileDiff::expandTabs(const QString &text) {
    if (!text.contains(QLatin1Char('\t')))
        return text;
    QString expanded;
    expanded.reserve(text.size() + 4 * tabWidth);
    for (const QChar c : text) {
        if (c == QLatin1Char('\t'))
            expanded += QString(tabWidth - expanded.size() % tabWidth, QLatin1Char(' '));
        else
            expanded += c;
    }
    return expanded;
}

bool FileDiff::isEmpty() const {
    return m_lines.isEmpty();
}

const QVector<FileDiff::Line> &FileDiff::lines() const {
    return m_lines;
}

int FileDiff::removedCount() const {
    return m_removed;
}

int FileDiff::addedCount() const {
    return m_added;
}

int FileDiff::longestLine() const {
    return m_longest;
}
