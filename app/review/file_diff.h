// The unified diff of two versions of a file, line by line, with the line numbers of both sides:
// what a save would change in a file on disk.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QVector>

class FileDiff {
    Q_DECLARE_TR_FUNCTIONS(FileDiff)
public:
    struct Line {
        enum Kind { HunkHeader, Context, Removed, Added, NoNewlineAtEnd };
        Kind kind;
        // 1-based; 0 where the line is not on that side.
        int oldLine;
        int newLine;
        QString text;
    };

    // Lines of context around each change, as in a unified diff.
    static const int contextLines = 3;

    FileDiff() = default;
    // Compares before (the bytes on disk) with after (the bytes a save writes).
    static FileDiff compare(const QByteArray &before, const QByteArray &after);

    bool isEmpty() const;
    const QVector<Line> &lines() const;
    int removedCount() const;
    int addedCount() const;
    // The most columns of a shown line (tabs expanded), so that a view can be made wide enough at
    // once.
    int longestLine() const;
    // The line as shown: tabs to the next multiple of tabWidth columns.
    static QString expandTabs(const QString &text);
    static const int tabWidth = 4;

private:
    QVector<Line> m_lines;
    int m_removed = 0;
    int m_added = 0;
    int m_longest = 0;
};
