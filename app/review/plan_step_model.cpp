// The steps of a database plan as rows of the review table, risky and failing ones marked; a run
// of statements on zef.exe's own catalogue is one row.
#include "app/review/plan_step_model.h"

#include <QApplication>
#include <QStyle>

#include <algorithm>

namespace {

QString changeText(const PlanDocument::Step &step) {
    const QString kind = PlanDocument::kindText(step.kind);
    // The Change column shows the kind text, with the column name after it when the step has one.
    return step.column.isEmpty() ? kind : kind + QLatin1Char(' ') + step.column;
}

bool onCatalogue(const PlanDocument::Step &step) {
    return step.kind == PlanDocument::kindName(PlanDocument::Kind::Catalogue);
}

// Risk::None, DataLoss and Fails are in rising order; undone drift says more than nothing.
int severity(const PlanDocument::Step &step) {
    // Doubling the risk leaves room for drift's single point between two risk values, so drift
    // only ranks steps of the same risk.
    return 2 * static_cast<int>(step.risk) + (step.drift ? 1 : 0);
}

// What could go wrong outweighs where the step comes from: a risky step that undoes drift shows
// its risk.
QString riskText(const PlanDocument::Step &step) {
    if (step.risk != PlanDocument::Step::Risk::None)
        return step.reason;
    return step.drift ? PlanStepModel::tr("changed outside zef.exe; this step undoes it")
                      : QString();
}

// Drift gets the information icon only when the step has no risk; a risky step shows its risk icon
// instead.
QVariant riskIcon(const PlanDocument::Step &step) {
    switch (step.risk) {
    case PlanDocument::Step::Risk::DataLoss:
        return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    case PlanDocument::Step::Risk::Fails:
        return QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical);
    case PlanDocument::Step::Risk::None:
        break;
    }
    if (step.drift)
        return QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
    return QVariant();
}

} // namespace

PlanStepModel::PlanStepModel(QObject *parent) : QAbstractTableModel(parent) {}

void PlanStepModel::setSteps(const QList<PlanDocument::Step> &steps) {
    // A reset is used because the rows can merge differently for each new list of steps.
    beginResetModel();
    m_steps = steps;
    m_rows.clear();
    // zef.exe writes its catalogue a statement at a time; a row each would drown the few table
    // changes. A run ends where a table change or another type's statements begin.
    for (int index = 0; index < m_steps.size(); ++index) {
        const PlanDocument::Step &step = m_steps.at(index);
        // A catalogue step joins the last row only when that row is a catalogue run of the same
        // type; steps [catalogue T, catalogue T, table change, catalogue T] give rows starting at
        // 0 (2 steps), 2 and 3.
        if (!m_rows.isEmpty() && onCatalogue(step) && isCatalogueRun(m_rows.constLast()) &&
            m_steps.at(m_rows.constLast().first).type == step.type) {
            ++m_rows.last().count;
        } else {
            m_rows.append({index, 1});
        }
    }
    endResetModel();
}

QList<PlanDocument::Step> PlanStepModel::steps(int row) const {
    const Row &shown = m_rows.at(row);
    return m_steps.mid(shown.first, shown.count);
}

// Rows cover the steps in order with rising first indexes, so the row before the first row
// starting after step holds it; with rows starting at 0, 2 and 3, step 1 gives row 0.
int PlanStepModel::rowOf(int step) const {
    if (step < 0 || step >= m_steps.size())
        return -1;
    const auto after =
        std::upper_bound(m_rows.cbegin(), m_rows.cend(), step,
                         [](int index, const Row &row) { return index < row.first; });
    return int(after - m_rows.cbegin()) - 1;
}

QString PlanStepModel::sql(int row) const {
    const Row &shown = m_rows.at(row);
    // A catalogue run is shown as one script of all its statements; any other row holds a single
    // step.
    return isCatalogueRun(shown) ? PlanDocument::script(steps(row)) : m_steps.at(shown.first).sql;
}

bool PlanStepModel::isCatalogueRun(const Row &row) const {
    return onCatalogue(m_steps.at(row.first));
}

const PlanDocument::Step &PlanStepModel::worstStep(const Row &row) const {
    const auto first = m_steps.cbegin() + row.first;
    // max_element keeps the first of equal maxima, so on a tie the earliest step of the run is the
    // one shown.
    return *std::max_element(first, first + row.count,
                             [](const PlanDocument::Step &left, const PlanDocument::Step &right) {
                                 return severity(left) < severity(right);
                             });
}

int PlanStepModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : m_rows.size();
}

int PlanStepModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PlanStepModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const Row &row = m_rows.at(index.row());
    // Every column of a row is taken from its worst step, so a run shows that step's type, table
    // and risk.
    const PlanDocument::Step &step = worstStep(row);
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case TypeColumn:
            return step.type;
        case TableColumn:
            return step.table;
        case ChangeColumn:
            // The %n form lets the translation choose the plural for the number of statements in
            // the run.
            return isCatalogueRun(row)
                       ? tr("catalogue records (statements: %n)", nullptr, row.count)
                       : changeText(step);
        case RiskColumn:
            return riskText(step);
        }
        break;
    case Qt::DecorationRole:
        if (index.column() == RiskColumn)
            return riskIcon(step);
        break;
    case Qt::ToolTipRole:
        if (index.column() == RiskColumn)
            return riskText(step);
        break;
    }
    return QVariant();
}

QVariant PlanStepModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case TypeColumn:
        return tr("Type");
    case TableColumn:
        return tr("Table");
    case ChangeColumn:
        return tr("Change");
    case RiskColumn:
        return tr("Risk");
    }
    return QVariant();
}
