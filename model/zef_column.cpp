// A field (database column) of a type or an additional table.
#include "zef_column.h"

#include "json_writer.h"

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

void ZefColumn::write(JsonWriter &writer) const {
    writer.beginObject();
    writer.key("name");
    writer.string(m_name);
    writer.key("description");
    writer.string(m_description);
    writer.key("type");
    writer.string(m_type);
    writer.key("is_null");
    writer.boolean(m_isNull);
    writer.key("length");
    writer.number(m_length);
    writer.key("default_value");
    writer.string(m_defaultValue);
    writer.endObject();
}

void ZefColumn::writeArray(JsonWriter &writer, const QList<QSharedPointer<ZefColumn>> &columns) {
    writer.beginArray();
    for (const auto &column : columns)
        column->write(writer);
    writer.endArray();
}
