// The files "Save all files" would write, with what the save does to each: the list of
// "Pending changes". It follows the tree as it is edited, once a burst of edits settles.
#pragma once

#include <QAbstractTableModel>
#include <QPersistentModelIndex>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QVector>

class TreeObject;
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
    // Whether the list follows the edits of the tree (it does from the start); taken up again,
    // it looks at the tree at once.
    void setFollowing(bool following);
    // Whether the edits taken in by the latest refresh may have changed the bytes a save writes
    // into the module or chain file at index.
    bool wasTouched(const QModelIndex &file) const;

signals:
    // The list was looked at again: the bytes of a listed file may have changed too.
    void signalRefreshed();

private:
    QVector<PendingFile> collect() const;
    void refreshSoon();
    // Notes the file that holds the node at index as edited; the root stands for every file.
    void touch(const QModelIndex &index);
    void touchAll();

    ZefTreeModel &m_tree;
    QVector<PendingFile> m_files;
    QTimer m_settle;
    bool m_following = true;
    // The files edited since the last refresh, and those the last refresh took in.
    QSet<const TreeObject *> m_touched;
    bool m_touchedAll = true;
    QSet<const TreeObject *> m_refreshedTouched;
    bool m_refreshedAll = true;
};
