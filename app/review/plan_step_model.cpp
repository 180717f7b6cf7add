// The steps of a database plan as rows of the review table, risky and failing ones marked.
#include "app/review/plan_step_model.h"

#include <QApplication>
#include <QStyle>

namespace {

QString changeText(const PlanDocument::Step &step) {
    const QString kind = PlanStepModel::kindText(step.kind);
    return step.column.isEmpty() ? kind : kind + QLatin1Char(' ') + step.column;
}

// What could go wrong outweighs where the step comes from: a risky step that undoes drift shows
// its risk.
QString riskText(const PlanDocument::Step &step) {
    if (step.risk != PlanDocument::Step::Risk::None)
        return step.reason;
    return step.drift ? PlanStepModel::tr("changed outside zef.exe; this step undoes it")
                      : QString();
}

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

QString PlanStepModel::kindText(const QString &kind) {
    return PlanDocument::kindText(kind);
}

void PlanStepModel::setSteps(const QList<PlanDocument::Step> &steps) {
    beginResetModel();
    m_steps = steps;
    endResetModel();
}

const PlanDocument::Step &PlanStepModel::step(int row) const {
    return m_steps.at(row);
}

int PlanStepModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : m_steps.size();
}

int PlanStepModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PlanStepModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const PlanDocument::Step &step = m_steps.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case TypeColumn:
            return step.type;
        case TableColumn:
            return step.table;
        case ChangeColumn:
            return changeText(step);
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
