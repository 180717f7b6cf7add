// What a comparison found in the database, one row per finding, for the "Compare with database"
// window.
#pragma once

#include "model/database_comparison.h"

#include <QAbstractTableModel>

#include <functional>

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

    // Whether the definitions now have the finding's column as the database has it.
    using TakenCheck = std::function<bool(const DatabaseComparison::Finding &)>;

    explicit ComparisonFindingModel(TakenCheck isTaken, QObject *parent = nullptr);

    void setFindings(const QList<DatabaseComparison::Finding> &findings);
    const DatabaseComparison::Finding &finding(int row) const;
    // The definitions changed: the rows shown ask again whether they have the columns, the
    // others when they come into view.
    void definitionsChanged();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QString text(const DatabaseComparison::Finding &finding, int column) const;

    TakenCheck m_isTaken;
    QList<DatabaseComparison::Finding> m_findings;
};
