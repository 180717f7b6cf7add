// The steps of a database plan as rows of the review table, risky and failing ones marked; a run
// of statements on zef.exe's own catalogue is one row.
#pragma once

#include "model/plan_document.h"

#include <QAbstractTableModel>
#include <QVector>

class PlanStepModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { TypeColumn, TableColumn, ChangeColumn, RiskColumn, ColumnCount };

    explicit PlanStepModel(QObject *parent = nullptr);

    void setSteps(const QList<PlanDocument::Step> &steps);
    // The steps a row shows, in the plan's order.
    QList<PlanDocument::Step> steps(int row) const;
    // The row that shows the plan's step at index; -1 for no such step.
    int rowOf(int step) const;
    // A row's statements as the review shows them: a catalogue run as a .sql file holds it.
    QString sql(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    // Consecutive steps of the plan.
    struct Row {
        int first;
        int count;
    };

    bool isCatalogueRun(const Row &row) const;
    // The step whose risk the row shows: the worst of its steps.
    const PlanDocument::Step &worstStep(const Row &row) const;

    QList<PlanDocument::Step> m_steps;
    QVector<Row> m_rows;
};
