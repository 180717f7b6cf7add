// The files "Save all files" would write, with what the save does to each: the list of
// "Pending changes". It follows the tree as it is edited, once a burst of edits settles.
#pragma once

#include <QAbstractTableModel>
#include <QPersistentModelIndex>
#include <QString>
#include <QTimer>
#include <QVector>

class ZefTreeModel;

class PendingFileModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { FileColumn, StateColumn, ColumnCount };
    enum class State { Changed, New, Renamed, Deleted };

    struct PendingFile {
        QString name;
        State state = State::Changed;
        // The name the file has on disk, for a renamed file.
        QString oldName;
        // The module or chain file in the tree; invalid for a deleted file.
        QPersistentModelIndex node;
        // Where a deleted file lies until its deletion can no longer be undone.
        QString asidePath;
        bool operator==(const PendingFile &other) const;
    };

    // Edits closer together than this are taken in one look at the tree.
    static const int settleMilliseconds = 150;

    explicit PendingFileModel(ZefTreeModel &tree, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    const PendingFile &file(int row) const;
    // The row of the file named name; -1 when it is not listed.
    int rowOf(const QString &name) const;
    // The path whose bytes a save of the file replaces: its file on disk as it is now.
    QString diskPath(const PendingFile &file) const;
    static QString stateText(const PendingFile &file);

    // Looks at the tree now; rows that stay keep their place in views and selections.
    void refresh();

signals:
    // The list was looked at again: the bytes of a listed file may have changed too.
    void signalRefreshed();

private:
    QVector<PendingFile> collect() const;
    void refreshSoon();

    ZefTreeModel &m_tree;
    QVector<PendingFile> m_files;
    QTimer m_settle;
};
