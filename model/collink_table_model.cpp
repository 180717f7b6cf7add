// The editable fields or links grid of a type or table, with its trailing input row.
#include "collink_table_model.h"

#include "tree_object.h"
#include "user_warning.h"
#include "zef_column.h"
#include "zef_files.h"
#include "zef_link.h"

#include <algorithm>

namespace {

// Only these three names carry a size; the match is exact and case-sensitive, so "NVARCHAR" has
// none.
bool isSizedType(const QVariant &type) {
    const QString name = type.toString();
    return name == QLatin1String("nvarchar") || name == QLatin1String("varbinary") ||
           name == QLatin1String("string");
}

// The first type of that name in module order, as link resolution finds it.
QSharedPointer<TreeObject> findType(const QString &name) {
    // The search covers two levels: the root's children, then their direct children. Deeper nodes
    // are never visited.
    const auto root = ZefFiles::instance();
    for (int m = 0; m < root->childCount(); ++m) {
        const auto topLevel = root->child(m);
        for (int t = 0; t < topLevel->childCount(); ++t) {
            const auto node = topLevel->child(t);
            if (node->kind() == TreeObject::TypeKind && node->name() == name)
                return node;
        }
    }
    return {};
}

} // namespace

// Rows are copied from the owner once, so edits change only m_rows until columnsToWrite or
// linksToWrite reads them back out.
collinkTableModel::collinkTableModel(const TreeObject &owner, int mode) : m_mode(mode) {
    if (m_mode == LinksMode) {
        ZefLinks links;
        owner.links(links);
        // One extra slot is reserved for the input row appended at the end.
        m_rows.reserve(links.size() + 1);
        for (const auto &link : qAsConst(links))
            m_rows.append(link->toRow());
    } else {
        ZefColumns columns;
        owner.columns(columns);
        m_rows.reserve(columns.size() + 1);
        for (const auto &column : qAsConst(columns))
            m_rows.append(column->toRow());
    }
    // The input row is always last, and no method removes it, so m_rows is never empty and
    // columnCount can read m_rows.first().
    m_rows.append(inputRow());
}

int collinkTableModel::mode() const {
    return m_mode;
}

QColor collinkTableModel::missingValueColor() {
    return QColor(255, 0, 0, 70);
}

QColor collinkTableModel::fixedCellColor() {
    return QColor(Qt::darkGray);
}

QVector<QVariant> collinkTableModel::inputRow() const {
    // A link row has three cells and a field row six; the typed null variants fix each cell's type
    // without giving it a value.
    if (m_mode == LinksMode)
        return {TreeObject::toVariant({}), QVariant(QVariant::Bool), QVariant(QVariant::Int)};
    return {QVariant(QString()), QVariant(QString()), QVariant(QVariant::Int),
            QVariant(QString()), QVariant(true),      QVariant(QString())};
}

// A table has no children: a valid parent has no rows, or views would recurse.
int collinkTableModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : m_rows.size();
}

int collinkTableModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : m_rows.first().size();
}

bool collinkTableModel::isInputRow(int row) const {
    // m_inputRowTaken is set only inside appendInputRow, so while that method runs the last row
    // counts as an ordinary row.
    return !m_inputRowTaken && row == m_rows.size() - 1;
}

bool collinkTableModel::isBooleanColumn(int column) const {
    return m_mode == LinksMode ? column == ParentColumn : column == IsNullColumn;
}

bool collinkTableModel::isSizeEditable(int row) const {
    // Column 1 decides: for a link its text must be exactly "true", and for a field it must be a
    // sized type name.
    const QVariant &rule = m_rows.at(row).at(1);
    if (m_mode == LinksMode)
        return rule.toString() == QLatin1String("true");
    return isSizedType(rule);
}

QSharedPointer<TreeObject> collinkTableModel::liveTarget(int row) const {
    // The result may be null, which callers treat as a link without a resolved type.
    return TreeObject::liveNode(TreeObject::fromVariant(m_rows.at(row).at(TargetColumn)));
}

Qt::ItemFlags collinkTableModel::flags(const QModelIndex &index) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    const Qt::ItemFlags fixed = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // Only the size cell can be locked; every other valid cell is editable, the input row's
    // included.
    if (index.column() == SizeColumn && !isSizeEditable(index.row()))
        return fixed;
    return fixed | Qt::ItemIsEditable;
}

QVariant collinkTableModel::displayName(int row) const {
    const QVariant &cell = m_rows.at(row).at(0);
    if (m_mode == FieldsMode) {
        if (!isInputRow(row) && cell.toString().isEmpty())
            return tr("Input name");
        return cell;
    }
    // A resolved target's name is read at display time instead of being copied into the row.
    if (const auto target = liveTarget(row))
        return target->name();
    if (isInputRow(row))
        return {};
    // A link whose type was never found keeps showing the name read from the file.
    const QString unresolvedName =
        cell.userType() == QMetaType::QString ? cell.toString() : QString();
    return unresolvedName.isEmpty() ? tr("Select type") : unresolvedName;
}

QVariant collinkTableModel::background(const QModelIndex &index) const {
    if (isInputRow(index.row()))
        return {};
    if (index.column() == 0) {
        // The first column is tinted when a field has no name or a link has no live target.
        const bool missing = m_mode == FieldsMode
                                 ? m_rows.at(index.row()).at(0).toString().isEmpty()
                                 : liveTarget(index.row()).isNull();
        return missing ? QVariant(missingValueColor()) : QVariant();
    }
    if (index.column() == SizeColumn && !isSizeEditable(index.row()))
        return fixedCellColor();
    return {};
}

QVariant collinkTableModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        if (index.column() == 0)
            return displayName(index.row());
        return m_rows.at(index.row()).at(index.column());
    case Qt::EditRole:
        if (m_mode == LinksMode && index.column() == TargetColumn) {
            if (const auto target = liveTarget(index.row()))
                return target->name();
            const QVariant &cell = m_rows.at(index.row()).at(TargetColumn);
            // The editor starts from the live name, else from a non-empty name read from the file,
            // else from nothing.
            return cell.userType() == QMetaType::QString && !cell.toString().isEmpty() ? cell
                                                                                       : QVariant();
        }
        return m_rows.at(index.row()).at(index.column());
    case Qt::BackgroundRole:
        return background(index);
    default:
        return {};
    }
}

QVariant collinkTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (m_mode == LinksMode) {
        switch (section) {
        case TargetColumn:
            return tr("Type");
        case ParentColumn:
            return tr("Parent");
        case CountColumn:
            return tr("Count");
        default:
            return {};
        }
    }
    switch (section) {
    case NameColumn:
        return tr("Name");
    case TypeColumn:
        return tr("Type");
    case SizeColumn:
        return tr("Field size");
    case DescriptionColumn:
        return tr("Description");
    case IsNullColumn:
        return tr("isNULL");
    case DefaultColumn:
        return tr("Default value");
    default:
        return {};
    }
}

void collinkTableModel::refuseDuplicate() const {
    UserWarning::show(tr("Wrong name"), tr("Element already exists"));
}

// Fields compare raw names against every other row, the input row included; links compare only
// resolved targets, so two unresolved links never clash.
bool collinkTableModel::isDuplicateName(int row, const QString &name) const {
    for (int other = 0; other < m_rows.size(); ++other) {
        if (other == row)
            continue;
        if (m_mode == FieldsMode) {
            if (m_rows.at(other).at(0).toString() == name)
                return true;
        } else if (!isInputRow(other)) {
            const auto target = liveTarget(other);
            if (target && target->name() == name)
                return true;
        }
    }
    return false;
}

bool collinkTableModel::setName(int row, const QVariant &value) {
    // Field names are lowercased before the check, so "Id" is stored as "id" and is refused when
    // "id" exists.
    const QString name = value.toString().toLower();
    if (isDuplicateName(row, name)) {
        refuseDuplicate();
        return false;
    }
    m_rows[row][NameColumn] = name;
    return true;
}

bool collinkTableModel::setTarget(int row, const QVariant &value) {
    const QString name = value.toString();
    if (isDuplicateName(row, name)) {
        refuseDuplicate();
        return false;
    }
    // If no type has that name, the cell keeps its old value while the edit still counts as made.
    if (const auto type = findType(name))
        m_rows[row][TargetColumn] = TreeObject::toVariant(type);
    return true;
}

bool collinkTableModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    const int row = index.row();
    const int column = index.column();
    // An empty string is refused in every column except the boolean one, so a name or type cannot
    // be cleared.
    if (!isBooleanColumn(column) && value == QVariant(QString()))
        return false;
    // A link's type is compared by the name its editor starts from, which for
    // a link whose type was never found is the name read from the file.
    const QVariant current = m_mode == LinksMode && column == TargetColumn
                                 ? data(index, Qt::EditRole)
                                 : m_rows.at(row).at(column);
    // Writing an unchanged value does nothing and sends no signal.
    if (value == current)
        return false;

    // The whole row is copied before any cell changes, so signalRowEdited carries the complete
    // previous cells.
    const QVector<QVariant> before = m_rows.at(row);
    // The type and size cells changed beside the edited one.
    bool filledType = false;
    if (column == 0) {
        if (!(m_mode == FieldsMode ? setName(row, value) : setTarget(row, value)))
            return false;
        // Naming a field whose type is still empty fills in integer with size 0; typing a name
        // into the input row does this at once.
        if (m_mode == FieldsMode && m_rows.at(row).at(TypeColumn) == QVariant(QString())) {
            m_rows[row][TypeColumn] = QStringLiteral("integer");
            m_rows[row][SizeColumn] = 0;
            filledType = true;
        }
    } else {
        m_rows[row][column] = value;
        // A size the new type does not have would still be written; it goes back to the
        // default in the same edit, so that one undo brings both back.
        if (m_mode == FieldsMode && column == TypeColumn && !isSizedType(value) &&
            m_rows.at(row).at(SizeColumn) != QVariant(0)) {
            m_rows[row][SizeColumn] = 0;
            filledType = true;
        }
    }

    emit dataChanged(index, index);
    // A second signal spans the type through size cells, so views repaint what changed beside the
    // edited cell.
    if (filledType)
        emit dataChanged(this->index(row, TypeColumn), this->index(row, SizeColumn));
    // Editing the input row makes it an ordinary row, and a new input row is added before
    // signalRowEdited reports that with its flag.
    const bool appended = isInputRow(row);
    if (appended)
        appendInputRow();
    emit signalRowEdited(row, before, appended);
    return true;
}

// The former input row gains its placeholder texts and colours; views and
// proxies hear of that before the insertion, so no cell changes unannounced.
void collinkTableModel::appendInputRow() {
    // row is the old input row's position, and the new input row goes at row + 1.
    const int row = m_rows.size() - 1;
    m_inputRowTaken = true;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    beginInsertRows(QModelIndex(), row + 1, row + 1);
    m_rows.append(inputRow());
    // The flag is cleared before endInsertRows, so views that react to the insertion already see
    // the new last row as the input row.
    m_inputRowTaken = false;
    endInsertRows();
}

// Removing the input row, or a range reaching it, is refused; callers remove one row.
bool collinkTableModel::removeRows(int row, int count, const QModelIndex &parent) {
    // The range must end before the input row: with three rows plus the input row (size 4),
    // removeRows(2, 1) passes and removeRows(2, 2) fails.
    if (parent.isValid() || row < 0 || count < 1 || row + count > m_rows.size() - 1)
        return false;
    // The rows are copied before removal so their cells can still be reported afterwards.
    const QVector<QVector<QVariant>> removed = m_rows.mid(row, count);
    beginRemoveRows(parent, row, row + count - 1);
    m_rows.remove(row, count);
    endRemoveRows();
    // The tab widget learns of edits through dataChanged only; the row now at
    // this position (at worst the input row) shows different cells.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    for (const auto &cells : removed)
        emit signalRowRemoved(row, cells);
    return true;
}

QVector<QVariant> collinkTableModel::rowCells(int row) const {
    // value() returns an empty vector for an out-of-range row instead of failing.
    return m_rows.value(row);
}

void collinkTableModel::setRowCells(int row, const QVector<QVariant> &cells) {
    // A row of the wrong width is ignored; the input row itself can be replaced.
    if (row < 0 || row >= m_rows.size() || cells.size() != columnCount())
        return;
    m_rows[row] = cells;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void collinkTableModel::insertRowCells(int row, const QVector<QVariant> &cells) {
    // The input row stays last.
    if (row < 0 || row >= m_rows.size() || cells.size() != columnCount())
        return;
    beginInsertRows(QModelIndex(), row, row);
    m_rows.insert(row, cells);
    endInsertRows();
}

void collinkTableModel::takeRow(int row) {
    // The input row cannot be taken, and unlike removeRows no signal carries the removed cells.
    if (row < 0 || row >= m_rows.size() - 1)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.remove(row);
    endRemoveRows();
}

ZefColumns collinkTableModel::columnsToWrite(const collinkTableModel *model,
                                             const ZefColumns &columns) {
    ZefColumns result;
    if (model) {
        // The last row, always the input row, is skipped, and rows without a name are left out.
        for (int row = 0; row < model->m_rows.size() - 1; ++row) {
            if (!model->m_rows.at(row).at(NameColumn).toString().isEmpty())
                result.append(ZefColumn::fromRow(model->m_rows.at(row)));
        }
        return result;
    }
    // Without a model, the given columns are filtered directly by their stored name.
    const auto unnamed = [](const QSharedPointer<ZefColumn> &column) {
        return column->m_name.isEmpty();
    };
    // Usually nothing is dropped and the list is shared, not copied.
    if (std::none_of(columns.cbegin(), columns.cend(), unnamed))
        return columns;
    for (const auto &column : columns) {
        if (!unnamed(column))
            result.append(column);
    }
    return result;
}

ZefLinks collinkTableModel::linksToWrite(const collinkTableModel *model, const ZefLinks &links) {
    ZefLinks result;
    if (model) {
        for (int row = 0; row < model->m_rows.size() - 1; ++row) {
            // fromRow decides which rows become links; a null result drops the row.
            if (auto link = ZefLink::fromRow(model->m_rows.at(row)))
                result.append(link);
        }
        return result;
    }
    const auto lost = [](const QSharedPointer<ZefLink> &link) { return link->isLost(); };
    // Links marked lost are dropped, and the rest are kept in order.
    if (std::none_of(links.cbegin(), links.cend(), lost))
        return links;
    for (const auto &link : links) {
        if (!lost(link))
            result.append(link);
    }
    return result;
}
