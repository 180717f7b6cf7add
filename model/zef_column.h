// A field (database column) of a type or an additional table.
#pragma once

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QVariant>
#include <QVector>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

class ZefColumn {
public:
    explicit ZefColumn(const QString &name);
    virtual ~ZefColumn();

    // The cells of a fields-table row: name, type, length, description, is null, default value.
    QVector<QVariant> toRow() const;
    static QSharedPointer<ZefColumn> fromRow(const QVector<QVariant> &row);

    boost::json::object toJson(const boost::json::storage_ptr &storage = {}) const;
    static boost::json::array toJsonArray(const QList<QSharedPointer<ZefColumn>> &columns,
                                          const boost::json::storage_ptr &storage = {});

    QString m_name;
    QString m_description;
    QString m_type;
    bool m_isNull = false;
    int m_length = 0;
    QString m_defaultValue;
};
