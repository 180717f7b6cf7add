// A field (database column) of a type or an additional table.
#include "zef_column.h"

#include "json_conversions.h"

ZefColumn::ZefColumn(const QString &name) : m_name(name) {}

ZefColumn::~ZefColumn() = default;

QVector<QVariant> ZefColumn::toRow() const {
    return {m_name, m_type, m_length, m_description, m_isNull, m_defaultValue};
}

QSharedPointer<ZefColumn> ZefColumn::fromRow(const QVector<QVariant> &row) {
    auto column = QSharedPointer<ZefColumn>::create(row.value(0).toString());
    column->m_type = row.value(1).toString();
    column->m_length = row.value(2).toInt();
    column->m_description = row.value(3).toString();
    column->m_isNull = row.value(4).toBool();
    column->m_defaultValue = row.value(5).toString();
    return column;
}

boost::json::object ZefColumn::toJson(const boost::json::storage_ptr &storage) const {
    using JsonConversions::toJsonString;
    boost::json::object object(storage);
    object.reserve(6);
    object.emplace("name", toJsonString(m_name, storage));
    object.emplace("description", toJsonString(m_description, storage));
    object.emplace("type", toJsonString(m_type, storage));
    object.emplace("is_null", m_isNull);
    object.emplace("length", m_length);
    object.emplace("default_value", toJsonString(m_defaultValue, storage));
    return object;
}

boost::json::array ZefColumn::toJsonArray(const QList<QSharedPointer<ZefColumn>> &columns,
                                          const boost::json::storage_ptr &storage) {
    boost::json::array array(storage);
    array.reserve(columns.size());
    for (const auto &column : columns)
        array.emplace_back(column->toJson(storage));
    return array;
}
