// The name search over the whole definition tree: records every node whose name matches a wildcard
// pattern.
#pragma once

#include <QList>
#include <QModelIndex>
#include <QRegExp>
#include <QSortFilterProxyModel>

class TreeSortFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TreeSortFilterModel(QObject *parent = nullptr);

    // Source indexes of the matching nodes, in pre-order.
    const QList<QModelIndex> &matches() const;

public slots:
    void updateFilterPattern(QString text);
    void resetSearch();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    void restart();

    mutable QList<QModelIndex> m_matches;
    QRegExp m_pattern;
};
