// The lines of a file's diff for a view: the line numbers on disk and after the save, then the
// line, tinted by what the save does to it.
#pragma once

#include "app/review/file_diff.h"

#include <QAbstractTableModel>

class DiffLineModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { OldLineColumn, NewLineColumn, TextColumn, ColumnCount };

    explicit DiffLineModel(QObject *parent = nullptr);

    void setDiff(const FileDiff &diff);
    const FileDiff &diff() const;
    // The rows as unified diff text ("-", "+" or " " before each line), for the clipboard.
    QString unifiedText(const QModelIndexList &rows) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    FileDiff m_diff;
};
