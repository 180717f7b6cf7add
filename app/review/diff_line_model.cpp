// The lines of a file's diff for a view.
#include "app/review/diff_line_model.h"

#include <QBrush>
#include <QColor>

#include <algorithm>

namespace {

// Light tints with dark text: readable whatever the palette, and a selected row takes the
// palette's own highlight over them.
const QColor removedTint(255, 221, 221);
const QColor addedTint(216, 248, 216);
const QColor hunkTint(228, 234, 246);
const QColor hunkText(40, 60, 120);

// Returns the unified-diff prefix of a line kind. Hunk headers and the "no newline" note get a
// null QChar, so callers show and copy them with no prefix.
QChar marker(FileDiff::Line::Kind kind) {
    switch (kind) {
    case FileDiff::Line::Removed:
        return QLatin1Char('-');
    case FileDiff::Line::Added:
        return QLatin1Char('+');
    case FileDiff::Line::Context:
        return QLatin1Char(' ');
    default:
        return QChar();
    }
}

} // namespace

DiffLineModel::DiffLineModel(QObject *parent) : QAbstractTableModel(parent) {}

void DiffLineModel::setDiff(const FileDiff &diff) {
    // The reset around the swap makes views drop every row and selection of the old diff, whose
    // row count may differ from the new one.
    beginResetModel();
    m_diff = diff;
    endResetModel();
}

const FileDiff &DiffLineModel::diff() const {
    return m_diff;
}

// Sorting also puts the rows back in diff order, whatever order they were picked in. For example,
// rows 7 and 2 picked across three columns arrive as 7,7,7,2,2,2 and come out as 2,7.
QString DiffLineModel::unifiedText(const QModelIndexList &rows) const {
    // A selection names each row once per column.
    QVector<int> numbers;
    for (const QModelIndex &index : rows) {
        if (index.isValid())
            numbers.append(index.row());
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    QString text;
    for (int row : qAsConst(numbers)) {
        const FileDiff::Line &line = m_diff.lines().at(row);
        const QChar prefix = marker(line.kind);
        // Unlike the display, the copied text keeps its tabs and puts no space after the marker.
        // Every line ends with '\n', so an empty selection gives an empty string.
        text += (prefix.isNull() ? line.text : QString(prefix % line.text)) % QLatin1Char('\n');
    }
    return text;
}

int DiffLineModel::rowCount(const QModelIndex &parent) const {
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : m_diff.lines().size();
}

int DiffLineModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DiffLineModel::data(const QModelIndex &index, int role) const {
    // Refuses indexes of another row range and any child index, so the at() below only sees rows
    // of the current diff.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const FileDiff::Line &line = m_diff.lines().at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case OldLineColumn:
            // A number of 0 means the line is not on that side: a removed line has no new number,
            // and a hunk header has neither. Either case shows as an empty cell.
            return line.oldLine > 0 ? QVariant(line.oldLine) : QVariant();
        case NewLineColumn:
            return line.newLine > 0 ? QVariant(line.newLine) : QVariant();
        // This is the text column. Tabs are expanded as FileDiff::longestLine counts them, and the
        // marker plus a space adds the two columns that the view's width allows for.
        default: {
            const QChar prefix = marker(line.kind);
            const QString text = FileDiff::expandTabs(line.text);
            return prefix.isNull() ? text : QString(prefix % QLatin1Char(' ') % text);
        }
        }
    case Qt::TextAlignmentRole:
        // Numbers are right-aligned so their digits line up, and text is left-aligned.
        return index.column() == TextColumn ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                            : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // Context lines and the "no newline" note get no tint, so they keep the view's own
        // background and text colour.
        switch (line.kind) {
        case FileDiff::Line::Removed:
            return QBrush(removedTint);
        case FileDiff::Line::Added:
            return QBrush(addedTint);
        case FileDiff::Line::HunkHeader:
            return QBrush(hunkTint);
        default:
            return {};
        }
    case Qt::ForegroundRole:
        switch (line.kind) {
        case FileDiff::Line::Removed:
        case FileDiff::Line::Added:
            return QBrush(Qt::black);
        case FileDiff::Line::HunkHeader:
            return QBrush(hunkText);
        default:
            return {};
        }
    default:
        return {};
    }
}

QVariant DiffLineModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only the horizontal display titles are set here; row headers and other roles fall back to
    // the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case OldLineColumn:
        // The two number columns are the two sides of the compare: the bytes on disk and the bytes
        // the save writes.
        return tr("On disk");
    case NewLineColumn:
        return tr("Saved");
    case TextColumn:
        return tr("Line");
    default:
        return {};
    }
}
