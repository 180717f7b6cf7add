// A field (database column) of a type or an additional table.
#include "zef_column.h"

#include "json_writer.h"

ZefColumn::ZefColumn(const QString &name) : m_name(name) {}

ZefColumn::~ZefColumn() = default;

// The cell order is the one fromRow reads back by index 0 to 5, and it differs from the key order
// of write.
QVector<QVariant> ZefColumn::toRow() const {
    return {m_name, m_type, m_length, m_description, m_isNull, m_defaultValue};
}

// value(i) gives an empty QVariant past the end of the row, so a short row such as ["id", "int"]
// yields length 0, is null false and empty strings.
QSharedPointer<ZefColumn> ZefColumn::fromRow(const QVector<QVariant> &row) {
    auto column = QSharedPointer<ZefColumn>::create(row.value(0).toString());
    column->m_type = row.value(1).toString();
    column->m_length = row.value(2).toInt();
    column->m_description = row.value(3).toString();
    column->m_isNull = row.value(4).toBool();
    column->m_defaultValue = row.value(5).toString();
    return column;
}

// Every member is written, even an empty one.
void ZefColumn::write(JsonWriter &writer) const {
    writer.beginObject();
    writer.member("name", m_name);
    writer.member("description", m_description);
    writer.member("type", m_type);
    writer.member("is_null", m_isNull);
    writer.member("length", m_length);
    writer.member("default_value", m_defaultValue);
    writer.endObject();
}

void ZefColumn::writeArray(JsonWriter &writer, const ZefColumns &columns) {
    writer.beginArray();
    // An empty vector still writes an empty array.
    for (const auto &column : columns)
        column->write(writer);
    writer.endArray();
}
