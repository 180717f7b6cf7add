// The files "Save all files" would write, with what the save does to each.
#include "app/review/pending_file_model.h"

#include "tree/saving/set_aside_file.h"
#include "tree/zef_tree_model.h"

#include "framework/regular_file.h"
#include "model/tree_object.h"
#include "model/workspace.h"

#include <QDir>
#include <QSet>

#include <algorithm>

// Two entries are equal only when every field matches, so refresh emits dataChanged for a row
// whenever its state, old name, tree index or aside path differs from the fresh look.
bool PendingFileModel::PendingFile::operator==(const PendingFile &other) const {
    return name == other.name && state == other.state && oldName == other.oldName &&
           node == other.node && asidePath == other.asidePath;
}

PendingFileModel::PendingFileModel(ZefTreeModel &tree, QObject *parent)
    : QAbstractTableModel(parent), m_tree(tree) {
    // The timer is single-shot and each edit restarts it, so a burst of edits less than
    // settleMilliseconds apart ends in one refresh, 150 ms after the last edit.
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMilliseconds);
    connect(&m_settle, &QTimer::timeout, this, &PendingFileModel::refresh);
    // Which files an edit touched, so that a file no edit touched is not written out again.
    connect(&tree, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft) { touch(topLeft); });
    // An insert or removal is noted at the parent, since the rows themselves are new or gone;
    // touch walks up from the parent to its file.
    const auto rowsChanged = [this](const QModelIndex &parent) { touch(parent); };
    connect(&tree, &QAbstractItemModel::rowsInserted, this, rowsChanged);
    connect(&tree, &QAbstractItemModel::rowsRemoved, this, rowsChanged);
    // A move between parents can change two files, so both the source and the destination parent
    // are noted.
    connect(&tree, &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex &from, int, int, const QModelIndex &to) {
                touch(from);
                touch(to);
            });
    // A layout change or a reset names no single index, so every file counts as edited.
    connect(&tree, &QAbstractItemModel::layoutChanged, this, &PendingFileModel::touchAll);
    connect(&tree, &QAbstractItemModel::modelReset, this, &PendingFileModel::touchAll);
    // An undo or redo may bring a set-aside file back without a row of the tree changing.
    connect(&tree.history(), &EditHistory::signalReplayed, this, &PendingFileModel::refreshSoon);
    // The first look is taken at once rather than after the settle delay, and m_touchedAll starts
    // true, so wasTouched reports every file after it.
    refresh();
}

int PendingFileModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : m_files.size();
}

int PendingFileModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PendingFileModel::data(const QModelIndex &index, int role) const {
    // Only top-level indexes in range give data; any other index gives an empty value.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PendingFile &entry = m_files.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return index.column() == FileColumn ? entry.name : stateText(entry);
    case Qt::ToolTipRole:
        return QDir::toNativeSeparators(diskPath(entry));
    case Qt::DecorationRole:
        // A deleted entry has an invalid node, so it gets no icon.
        return index.column() == FileColumn && entry.node.isValid()
                   ? entry.node.data(Qt::DecorationRole)
                   : QVariant();
    default:
        return {};
    }
}

QVariant PendingFileModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case FileColumn:
        return tr("File");
    case StateColumn:
        return tr("State");
    default:
        return {};
    }
}

const PendingFileModel::PendingFile &PendingFileModel::file(int row) const {
    return m_files.at(row);
}

// A linear search on the exact name; refresh calls it once per fresh row, so a refresh costs about
// rows times rows comparisons.
int PendingFileModel::rowOf(const QString &name) const {
    for (int row = 0; row < m_files.size(); ++row) {
        if (m_files.at(row).name == name)
            return row;
    }
    return -1;
}

QString PendingFileModel::diskPath(const PendingFile &file) const {
    // A deleted file has no node in the tree, so its bytes are read from where it was set aside.
    return file.state == State::Deleted ? file.asidePath : m_tree.diskPath(file.node);
}

QString PendingFileModel::stateText(const PendingFile &file) {
    switch (file.state) {
    case State::New:
        return tr("new");
    case State::Renamed:
        return tr("renamed from %1").arg(file.oldName);
    case State::Deleted:
        return tr("deleted");
    case State::Changed:
        break;
    }
    return tr("changed");
}

QVector<PendingFileModel::PendingFile> PendingFileModel::collect() const {
    QVector<PendingFile> files;
    QSet<QString> inTree;
    const QDir directory(definitionDirectory());
    // Changed top-level nodes come first, in tree order: a node with a non-empty written name
    // unlike its name is Renamed, one with no file under its name in the definition directory is
    // New, and any other stays Changed.
    for (int row = 0; row < m_tree.rowCount(); ++row) {
        const QModelIndex index = m_tree.index(row, 0);
        const auto node = m_tree.node(index);
        // Every tree name is recorded, changed or not, so a set-aside file whose name is back in
        // the tree is not also listed as deleted.
        inTree.insert(node->name());
        if (!node->isChanged())
            continue;
        PendingFile entry;
        entry.name = node->name();
        entry.node = index;
        const QString written = node->writtenName();
        if (!written.isEmpty() && written != entry.name) {
            entry.state = State::Renamed;
            entry.oldName = written;
        } else if (!velmoric::path_exists(directory.filePath(entry.name))) {
            entry.state = State::New;
        }
        files.append(entry);
    }
    // The latest deletion of a name holds the bytes last on disk under it.
    QVector<PendingFile> deleted;
    const auto aside = m_tree.history().filesSetAside();
    // Walking from the newest set-aside entry back, the first entry seen for a name wins and adds
    // the name to inTree; with entries [a1, a2] for one name, a2 is listed and a1 skipped.
    for (auto it = aside.crbegin(); it != aside.crend(); ++it) {
        const QString &name = (*it)->fileName();
        if (inTree.contains(name))
            continue;
        inTree.insert(name);
        PendingFile entry;
        entry.name = name;
        entry.state = State::Deleted;
        entry.asidePath = (*it)->asidePath();
        deleted.append(entry);
    }
    // Deleted files are sorted case-insensitively and come after all the tree files.
    std::sort(deleted.begin(), deleted.end(), [](const PendingFile &a, const PendingFile &b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return files + deleted;
}

void PendingFileModel::refreshSoon() {
    // Closed, the window does no work on edits; it looks at the whole tree when it opens again.
    if (m_following)
        m_settle.start();
}

void PendingFileModel::touch(const QModelIndex &index) {
    if (!m_following)
        return;
    if (!index.isValid()) {
        touchAll();
        return;
    }
    auto file = m_tree.node(index);
    // The walk stops at a child of the root: from a field under root > file > section > field it
    // steps to section, then to file, whose parent is the root.
    while (file && file->parent() && file->parent()->parent())
        file = file->parent();
    m_touched.insert(file.data());
    refreshSoon();
}

void PendingFileModel::touchAll() {
    if (!m_following)
        return;
    m_touchedAll = true;
    refreshSoon();
}

// Edits made while not following are unknown, so the next refresh is told that every file may have
// changed; switching off also drops a pending refresh and the notes so far.
void PendingFileModel::setFollowing(bool following) {
    if (following == m_following)
        return;
    m_following = following;
    m_settle.stop();
    m_touched.clear();
    m_touchedAll = true;
    if (following)
        refresh();
}

bool PendingFileModel::wasTouched(const QModelIndex &file) const {
    // Answers from the sets the latest refresh swapped in, not from edits noted since.
    return m_refreshedAll || m_refreshedTouched.contains(m_tree.node(file).data());
}

void PendingFileModel::refresh() {
    m_settle.stop();
    m_refreshedTouched.clear();
    // The notes move out and the collecting set is left empty, so edits arriving after this point
    // count for the next refresh.
    m_refreshedTouched.swap(m_touched);
    m_refreshedAll = m_touchedAll;
    m_touchedAll = false;
    const QVector<PendingFile> fresh = collect();
    QSet<QString> freshNames;
    for (const PendingFile &entry : fresh)
        freshNames.insert(entry.name);
    // Rows are removed from the bottom up so that the indexes of rows not yet checked stay valid.
    for (int row = m_files.size() - 1; row >= 0; --row) {
        if (!freshNames.contains(m_files.at(row).name)) {
            beginRemoveRows({}, row, row);
            m_files.remove(row);
            endRemoveRows();
        }
    }
    // Every name left is in fresh: each row is then in place, further down, or missing.
    for (int row = 0; row < fresh.size(); ++row) {
        const PendingFile &entry = fresh.at(row);
        const int at = rowOf(entry.name);
        if (at < 0) {
            beginInsertRows({}, row, row);
            m_files.insert(row, entry);
            endInsertRows();
            continue;
        }
        if (at != row) {
            beginMoveRows({}, at, at, {}, row);
            m_files.move(at, row);
            endMoveRows();
        }
        if (!(m_files.at(row) == entry)) {
            m_files[row] = entry;
            emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
        }
    }
    // Emitted even when no row changed, since the bytes of a listed file can change while its
    // entry stays the same.
    emit signalRefreshed();
}
