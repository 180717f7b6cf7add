// What a comparison found in the database, one row per finding.
#include "app/review/comparison_finding_model.h"

#include <QApplication>
#include <QStyle>

ComparisonFindingModel::ComparisonFindingModel(TakenCheck isTaken, QObject *parent)
    : QAbstractTableModel(parent), m_isTaken(std::move(isTaken)) {}

// The whole list is replaced, so a reset is used instead of row inserts. Views drop their current
// index, which is why callers select a row again afterwards.
void ComparisonFindingModel::setFindings(const QList<DatabaseComparison::Finding> &findings) {
    beginResetModel();
    m_findings = findings;
    endResetModel();
}

void ComparisonFindingModel::definitionsChanged() {
    // The guard matters because with no rows, rowCount() - 1 is -1 and index() would give an
    // invalid range.
    if (!m_findings.isEmpty())
        emit dataChanged(index(0, DefinitionsColumn), index(rowCount() - 1, DefinitionsColumn),
                         {Qt::DisplayRole});
}

const DatabaseComparison::Finding &ComparisonFindingModel::finding(int row) const {
    return m_findings.at(row);
}

int ComparisonFindingModel::rowCount(const QModelIndex &parent) const {
    // The table is flat: any valid parent has no children.
    return parent.isValid() ? 0 : m_findings.size();
}

int ComparisonFindingModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ComparisonFindingModel::data(const QModelIndex &index, int role) const {
    // checkIndex rejects indexes of other models and rows out of range before m_findings.at is
    // reached.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const DatabaseComparison::Finding &finding = m_findings.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // Once the definitions match the database, this fixed text replaces what the definitions
        // held when the comparison ran.
        if (index.column() == DefinitionsColumn && m_isTaken(finding))
            return tr("now as in the database");
        return text(finding, index.column());
    case Qt::ToolTipRole:
        return DatabaseComparison::describe(finding);
    case Qt::DecorationRole:
        // The rows the definitions can take in stand out from those they can only be told of.
        if (index.column() == DifferenceColumn)
            return QApplication::style()->standardIcon(
                finding.takeable() ? QStyle::SP_ArrowLeft : QStyle::SP_MessageBoxInformation);
        break;
    }
    return QVariant();
}

QString ComparisonFindingModel::text(const DatabaseComparison::Finding &finding, int column) const {
    using Kind = DatabaseComparison::Finding::Kind;
    // An empty column marks a finding about a whole table or type rather than one field, and the
    // Database and Definitions columns read it differently.
    const bool hasColumn = !finding.column.isEmpty();
    switch (column) {
    case TypeColumn:
        return finding.type;
    case TableColumn:
        return finding.table;
    case FieldColumn:
        return finding.column;
    case DifferenceColumn:
        switch (finding.kind) {
        case Kind::AddedColumn:
            return tr("Added outside zef.exe");
        case Kind::ChangedColumn:
            return tr("Changed outside zef.exe");
        case Kind::GoneType:
            return tr("Type no longer defined");
        case Kind::OtherModule:
            return tr("Pushed from module %1").arg(finding.module);
        }
        // A kind outside the four handled here falls through to the empty string at the end.
        break;
    case DatabaseColumn:
        return hasColumn ? DatabaseComparison::describe(finding.database) : tr("table");
    case DefinitionsColumn:
        // A changed column shows the definition's own description. Any other column finding has no
        // field in the definitions. A type-level finding names the module that defines the type,
        // or "no type" when none does.
        if (finding.kind == Kind::ChangedColumn)
            return DatabaseComparison::describe(finding.definition);
        if (hasColumn)
            return tr("no field");
        return finding.definitionModule.isEmpty()
                   ? tr("no type")
                   : tr("in module %1").arg(finding.definitionModule);
    }
    return QString();
}

QVariant ComparisonFindingModel::headerData(int section, Qt::Orientation orientation,
                                            int role) const {
    // Vertical headers and roles other than display go to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case TypeColumn:
        return tr("Type");
    case TableColumn:
        return tr("Table");
    case FieldColumn:
        return tr("Column");
    case DifferenceColumn:
        return tr("Difference");
    case DatabaseColumn:
        return tr("Database");
    case DefinitionsColumn:
        return tr("Definitions");
    }
    return QVariant();
}
