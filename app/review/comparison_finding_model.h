// What a comparison found in the database, one row per finding, for the "Compare with database"
// window.
#pragma once

#include "model/database_comparison.h"

#include <QAbstractTableModel>
#include <QVector>

class ComparisonFindingModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        TypeColumn,
        TableColumn,
        FieldColumn,
        DifferenceColumn,
        DatabaseColumn,
        DefinitionsColumn,
        ColumnCount
    };

    explicit ComparisonFindingModel(QObject *parent = nullptr);

    void setFindings(const QList<DatabaseComparison::Finding> &findings);
    const DatabaseComparison::Finding &finding(int row) const;
    // Per row, whether the definitions now have the column as the database has it.
    void setTaken(const QVector<bool> &taken);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QString text(const DatabaseComparison::Finding &finding, int column) const;

    QList<DatabaseComparison::Finding> m_findings;
    QVector<bool> m_taken;
};
