// The steps of a database plan as rows of the review table, risky and failing ones marked.
#pragma once

#include "model/plan_document.h"

#include <QAbstractTableModel>

class PlanStepModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { TypeColumn, TableColumn, ChangeColumn, RiskColumn, ColumnCount };

    explicit PlanStepModel(QObject *parent = nullptr);

    // A step's kind of change as the user reads it.
    static QString kindText(const QString &kind);

    void setSteps(const QList<PlanDocument::Step> &steps);
    const PlanDocument::Step &step(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<PlanDocument::Step> m_steps;
};
