// Takes a column that a comparison found in the database into the definitions.
#include "app/review/field_taker.h"

#include "tree/history/table_row_step.h"
#include "tree/node_path.h"
#include "tree/zef_tree_model.h"

#include "model/collink_table_model.h"
#include "model/name_rules.h"
#include "model/tree_object.h"

#include <QCoreApplication>

namespace {

// FieldTaker is not a QObject and has no tr(), so its texts are translated under its own context
// name.
QString translated(const char *text) {
    return QCoreApplication::translate("FieldTaker", text);
}

} // namespace

FieldTaker::FieldTaker(ZefTreeModel &model) : m_model(model) {
    // Any change of rows or layout may add, remove or move types, so the next lookup walks the
    // tree again.
    const auto stale = [this] { m_typesStale = true; };
    m_connections = {QObject::connect(&m_model, &QAbstractItemModel::rowsInserted, stale),
                     QObject::connect(&m_model, &QAbstractItemModel::rowsRemoved, stale),
                     QObject::connect(&m_model, &QAbstractItemModel::rowsMoved, stale),
                     QObject::connect(&m_model, &QAbstractItemModel::modelReset, stale),
                     QObject::connect(&m_model, &QAbstractItemModel::layoutChanged, stale),
                     QObject::connect(&m_model, &QAbstractItemModel::dataChanged, [this] {
                         // A rename of a type that was found is caught by typeIndex checking the
                         // name again. Only a name that was missed needs a new walk, since a
                         // rename may now give that name to a type.
                         if (m_missed)
                             m_typesStale = true;
                     })};
}

FieldTaker::~FieldTaker() {
    // The lambdas capture this and are connected without a context object, so they stay connected
    // to the model until they are removed here.
    for (const QMetaObject::Connection &connection : qAsConst(m_connections))
        QObject::disconnect(connection);
}

bool FieldTaker::canTake(const DatabaseComparison &comparison,
                         const DatabaseComparison::Finding &finding, QString &reason) const {
    using Kind = DatabaseComparison::Finding::Kind;
    // Removed tables, removed columns and other kinds have nothing to bring into the definitions.
    if (finding.kind != Kind::AddedColumn && finding.kind != Kind::ChangedColumn) {
        reason = translated("Only a column can be taken into the definitions.");
        return false;
    }
    const DatabaseComparison::Column &column = finding.database;
    // An empty field type means no field type maps the column's SQL type.
    if (column.fieldType.isEmpty()) {
        reason = translated("No field type makes a column of type %1.").arg(column.sqlType);
        return false;
    }
    // The comparison comes from another program: what goes into the definitions must be a field
    // that makes this very column again.
    if (column.length < 0 || column.length > FieldTypeMapping::maxLength) {
        reason = translated("A field's length is between 0 and %1, not %2.")
                     .arg(FieldTypeMapping::maxLength)
                     .arg(column.length);
        return false;
    }
    QString base;
    int length = 0;
    // A round trip: the field type with this length must map to a base and length whose spelling
    // equals the SQL type the database reported, ignoring case. If it spells any other column
    // type, the finding is refused.
    if (!FieldTypeMapping::columnOf(comparison.engine, column.fieldType, column.length, base,
                                    length) ||
        FieldTypeMapping::spelling(base, length).compare(column.sqlType, Qt::CaseInsensitive) !=
            0) {
        reason = translated("A field of type %1 does not make a column of type %2.")
                     .arg(column.fieldType, column.sqlType);
        return false;
    }
    // Taken as a text, it would be pushed back as a constant: DEFAULT 'now()'.
    if (column.defaultIsComputed()) {
        reason = translated("The database computes the default %1; a field's default is a value.")
                     .arg(column.defaultValue);
        return false;
    }
    // Field names follow the same rule as type names.
    if (!NameRules::isValidTypeName(finding.column)) {
        reason = translated("\"%1\" is not a name a field can have.").arg(finding.column);
        return false;
    }
    // Null when the tree has no such type, or the type has no child table of that name.
    const auto node = owner(finding);
    if (!node) {
        reason = finding.additionalTable.isEmpty()
                     ? translated("The definitions hold no type %1.").arg(finding.type)
                     : translated("The definitions hold no table %1 of type %2.")
                           .arg(finding.additionalTable, finding.type);
        return false;
    }
    const int row = fieldRow(*node, finding.column);
    // An added column that already has a field was taken before, or was added by hand since the
    // comparison.
    if (finding.kind == Kind::AddedColumn && row >= 0) {
        reason = translated("The definitions have a field %1 now.").arg(finding.column);
        return false;
    }
    if (finding.kind == Kind::ChangedColumn) {
        if (row < 0) {
            reason = translated("The definitions have no field %1 now.").arg(finding.column);
            return false;
        }
        const QVector<QVariant> cells = node->fieldsModel()->rowCells(row);
        // When the cells would not change, there is nothing to take. This also makes a second take
        // of the same finding fail.
        if (takenCells(comparison, finding, cells) == cells) {
            reason = translated("The field %1 is as the database has it.").arg(finding.column);
            return false;
        }
    }
    return true;
}

bool FieldTaker::isTaken(const DatabaseComparison &comparison,
                         const DatabaseComparison::Finding &finding) const {
    // A finding with no field type could never have been taken, so the tree is not searched. For
    // both kinds, the finding counts as taken once a field with the column's name holds exactly
    // the cells takenCells would write.
    const auto node = finding.database.fieldType.isEmpty() ? nullptr : owner(finding);
    const int row = node ? fieldRow(*node, finding.column) : -1;
    if (row < 0)
        return false;
    const QVector<QVariant> cells = node->fieldsModel()->rowCells(row);
    return takenCells(comparison, finding, cells) == cells;
}

bool FieldTaker::take(const DatabaseComparison &comparison,
                      const DatabaseComparison::Finding &finding) {
    QString reason;
    // Every check of canTake runs again here, so take never writes a field that canTake would
    // refuse.
    if (!canTake(comparison, finding, reason))
        return false;
    const auto node = owner(finding);
    collinkTableModel &fields = *node->fieldsModel();
    const bool added = finding.kind == DatabaseComparison::Finding::Kind::AddedColumn;
    // A new field goes last, before the input row, as the column is last in its table.
    const int row = added ? fields.rowCount() - 1 : fieldRow(*node, finding.column);
    // Empty before-cells for an added field make takenCells start from a new field's cells.
    const QVector<QVariant> before = added ? QVector<QVariant>() : fields.rowCells(row);
    const QVector<QVariant> after = takenCells(comparison, finding, before);
    if (added)
        fields.insertRowCells(row, after);
    else
        fields.setRowCells(row, after);
    // The step's files are those the change marks.
    m_model.markChanged(m_model.indexOf(node.data()));
    // The step records the row with its before and after cells, marking an added row or an edited
    // one.
    m_model.history().push(new TableRowStep(
        m_model, NodePath::of(*node), collinkTableModel::FieldsMode,
        added ? TableRowStep::AddedRow : TableRowStep::EditedRow, row, before, after));
    return true;
}

QSharedPointer<TreeObject> FieldTaker::owner(const DatabaseComparison::Finding &finding) const {
    // For an additional table, the owner is the type's child of table kind named like the table.
    const QSharedPointer<TreeObject> type = m_model.node(typeIndex(finding.type));
    if (!type || finding.additionalTable.isEmpty())
        return type;
    return type->childNamed(finding.additionalTable, TreeObject::TableKind);
}

QModelIndex FieldTaker::typeIndex(const QString &name) const {
    // Checks that an index still points at a type of that name; a rename keeps the index but
    // changes the name.
    const auto named = [this, &name](const QModelIndex &index) {
        const auto node = m_model.node(index);
        return node && node->kind() == TreeObject::TypeKind && node->name() == name;
    };
    QModelIndex found = m_types.value(name);
    // A rename leaves the rows as they are.
    if (!m_typesStale && (found.isValid() ? named(found) : !m_types.contains(name))) {
        // Remembers a miss, so a later dataChanged marks the cache stale.
        m_missed = m_missed || !found.isValid();
        return found;
    }
    m_types.clear();
    // Type names are unique in the system; the type may have moved to another module since.
    for (int row = 0; row < m_model.rowCount(); ++row) {
        const QModelIndex file = m_model.index(row, 0);
        for (int typeRow = 0; typeRow < m_model.rowCount(file); ++typeRow) {
            const QModelIndex type = m_model.index(typeRow, 0, file);
            const auto node = m_model.node(type);
            // If a name occurs twice, the first type found is kept.
            if (node && node->kind() == TreeObject::TypeKind && !m_types.contains(node->name()))
                m_types.insert(node->name(), type);
        }
    }
    m_typesStale = false;
    found = m_types.value(name);
    // After a walk, m_missed reflects only this lookup.
    m_missed = !found.isValid();
    return found;
}

int FieldTaker::fieldRow(const TreeObject &owner, const QString &column) {
    const collinkTableModel &fields = *owner.fieldsModel();
    // The last row is the input row.
    for (int row = 0; row < fields.rowCount() - 1; ++row) {
        if (fields.rowCells(row)
                .value(collinkTableModel::NameColumn)
                .toString()
                .compare(column, Qt::CaseInsensitive) == 0)
            return row;
    }
    return -1;
}

QVector<QVariant> FieldTaker::takenCells(const DatabaseComparison &comparison,
                                         const DatabaseComparison::Finding &finding,
                                         const QVector<QVariant> &before) {
    const DatabaseComparison::Column &column = finding.database;
    // A new field starts from these six cells with the column's name; type, size, null rule and
    // default are set below.
    QVector<QVariant> cells =
        before.isEmpty()
            ? QVector<QVariant>{finding.column, QString(), 0, QString(), true, QString()}
            : before;
    // A field keeps its own type name ("nvarchar") where it makes the same column.
    QString type = column.fieldType;
    const QString kept = cells.value(collinkTableModel::TypeColumn).toString();
    QString base;
    int length = 0;
    QString wantedBase;
    int wantedLength = 0;
    // The base type and length that the database's field type makes.
    FieldTypeMapping::columnOf(comparison.engine, type, column.length, wantedBase, wantedLength);
    // A field whose own type name makes the same base and length keeps that name, so taking a
    // column changes only what differs.
    if (!kept.isEmpty() &&
        FieldTypeMapping::columnOf(comparison.engine, kept, column.length, base, length) &&
        base == wantedBase && length == wantedLength)
        type = kept;
    cells[collinkTableModel::TypeColumn] = type;
    // Other types make their column whatever their length says.
    if (FieldTypeMapping::takesLength(type))
        cells[collinkTableModel::SizeColumn] = column.length;
    cells[collinkTableModel::IsNullColumn] = column.isNull;
    // A column with no default leaves an empty default.
    cells[collinkTableModel::DefaultColumn] = column.hasDefault ? column.defaultValue : QString();
    return cells;
}
