// A field (database column) of a type or an additional table.
#pragma once

#include <QSharedPointer>
#include <QString>
#include <QVariant>
#include <QVector>

class JsonWriter;
class ZefColumn;

// A vector, not a QList: a shared pointer does not fit QList's slot, so each element would cost a
// heap cell of its own.
using ZefColumns = QVector<QSharedPointer<ZefColumn>>;

class ZefColumn {
public:
    explicit ZefColumn(const QString &name);
    virtual ~ZefColumn();

    // The cells of a fields-table row: name, type, length, description, is null, default value.
    QVector<QVariant> toRow() const;
    static QSharedPointer<ZefColumn> fromRow(const QVector<QVariant> &row);

    void write(JsonWriter &writer) const;
    static void writeArray(JsonWriter &writer, const ZefColumns &columns);

    QString m_name;
    QString m_description;
    QString m_type;
    bool m_isNull = false;
    int m_length = 0;
    QString m_defaultValue;
};
