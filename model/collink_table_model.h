// The editable fields or links grid of a type or table, with its trailing input row.
#pragma once

#include "zef_column.h"
#include "zef_link.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QSharedPointer>
#include <QVariant>
#include <QVector>

class TreeObject;

class collinkTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Mode { FieldsMode = 1, LinksMode = 2 };
    enum FieldsColumn {
        NameColumn,
        TypeColumn,
        SizeColumn,
        DescriptionColumn,
        IsNullColumn,
        DefaultColumn
    };
    enum LinksColumn { TargetColumn, ParentColumn, CountColumn };

    collinkTableModel(const TreeObject &owner, int mode);

    int mode() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    // The stored cells of a row, as an undo step keeps them.
    QVector<QVariant> rowCells(int row) const;
    // Put a row back as an undo step had it; they announce the change but report no edit.
    void setRowCells(int row, const QVector<QVariant> &cells);
    void insertRowCells(int row, const QVector<QVariant> &cells);
    void takeRow(int row);

    // The records a node writes. With a model, its rows except the input row;
    // without one (never shown), the node's own list. Unnamed fields and links
    // whose target was removed are dropped either way.
    static ZefColumns
    columnsToWrite(const collinkTableModel *model, const ZefColumns &columns);
    static ZefLinks linksToWrite(const collinkTableModel *model,
                                                       const ZefLinks &links);

    static QColor missingValueColor();
    static QColor fixedCellColor();

signals:
    // An edit through setData: the row's cells before it, and whether it turned the input row
    // into an ordinary row.
    void signalRowEdited(int row, const QVector<QVariant> &before, bool appended);
    // A row taken out through removeRows, with its cells.
    void signalRowRemoved(int row, const QVector<QVariant> &cells);

private:
    QVector<QVariant> inputRow() const;
    bool isInputRow(int row) const;
    bool isBooleanColumn(int column) const;
    // The field-size rule (fields mode) or the count rule (links mode).
    bool isSizeEditable(int row) const;
    QSharedPointer<TreeObject> liveTarget(int row) const;
    QVariant displayName(int row) const;
    QVariant background(const QModelIndex &index) const;
    bool isDuplicateName(int row, const QString &name) const;
    bool setName(int row, const QVariant &value);
    bool setTarget(int row, const QVariant &value);
    void refuseDuplicate() const;
    void appendInputRow();

    int m_mode;
    QVector<QVector<QVariant>> m_rows;
    // While set, the last row is shown as an ordinary row: the edited input row
    // is announced as such before the new input row is inserted after it.
    bool m_inputRowTaken = false;
};
