// A list model over names kept in ascending order, moving many names in one pass.
#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QVector>

#include <functional>

class SortedNameListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit SortedNameListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    const QStringList &names() const;
    // names must be ascending by character codes and unique.
    void setNames(const QStringList &names);
    // Removes the rows (ascending) and returns their names, in order.
    QStringList takeRows(const QVector<int> &rows);
    // Merges names (ascending, none listed yet) into their sorted places.
    void insertNames(const QStringList &names);

private:
    // Changes the names in place as one layout change, so that the views keep their
    // scroll position, current and selected names without hearing of every row.
    void changeNames(const std::function<void()> &change);

    QStringList m_names;
};
