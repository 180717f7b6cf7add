// A type as zef.exe writes it: its module, settings, metadata text, fields, links and tables.
#include "type_definition.h"

#include "model/zef_column.h"
#include "model/zef_link.h"
#include "model/zef_meta_data_new.h"
#include "model/zef_table.h"

#include <QCryptographicHash>
#include <QDataStream>

#include <boost/json/serialize.hpp>

namespace {

// Fields keep the order that columns() returns them in, and each copies name, type, length,
// description, nullability and default.
QList<FieldDefinition> fieldsOf(const TreeObject &node) {
    ZefColumns columns;
    node.columns(columns);
    QList<FieldDefinition> fields;
    fields.reserve(columns.size());
    for (const auto &column : columns)
        fields.append({column->m_name, column->m_type, column->m_length, column->m_description,
                       column->m_isNull, column->m_defaultValue});
    return fields;
}

// The digest depends on this fixed order of members.
QDataStream &operator<<(QDataStream &out, const FieldDefinition &field) {
    return out << field.name << field.type << field.length << field.description << field.isNull
               << field.defaultValue;
}

} // namespace

// meta stays empty unless metadata exists and is not JSON null. Each child becomes an additional
// table. A property list too short for an index yields an empty description and a false continuous
// flag.
TypeDefinition TypeDefinition::fromType(const QString &moduleName, const ZefType &type) {
    TypeDefinition definition;
    definition.module = moduleName;
    definition.name = type.name();
    definition.properties = type.currentProperties();
    if (const auto meta = type.metaData(); meta && !meta->value().is_null())
        definition.meta = QString::fromStdString(boost::json::serialize(meta->value()));
    definition.fields = fieldsOf(type);
    ZefLinks links;
    type.links(links);
    for (const auto &link : links)
        definition.links.append({link->name(), link->parentValue(), link->count()});
    for (int row = 0; row < type.childCount(); ++row) {
        const QSharedPointer<TreeObject> table = type.child(row);
        QList<QVariant> properties;
        table->properties(properties);
        definition.tables.append({table->name(), properties.value(ZefTable::Description).toString(),
                                  properties.value(ZefTable::Continuous).toBool(),
                                  fieldsOf(*table)});
    }
    return definition;
}

// Type "Order" with table "lines" gives "Order__lines".
QString TypeDefinition::tableName(const QString &typeName, const QString &additionalTable) {
    return typeName + QStringLiteral("__") + additionalTable;
}

// The result is the SHA-1 of the serialised definition as 40 hex characters. Equal definitions
// give equal digests, and any changed property, field, link or table changes it.
QByteArray TypeDefinition::digest() const {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    const ZefType::Properties &p = properties;
    out << module << name << p.description << p.picture << p.prototypes << p.replicable
        << p.maxCountElements << p.maxCountChildren << p.platformType << p.state << p.statesMode
        << p.slave << p.disabled << p.sortPriority << meta;
    // Each list is preceded by its count, so moving an entry from one list to another still
    // changes the bytes.
    out << qint32(fields.size());
    for (const FieldDefinition &field : fields)
        out << field;
    out << qint32(links.size());
    for (const Link &link : links)
        out << link.target << link.parent << link.count;
    out << qint32(tables.size());
    for (const Table &table : tables) {
        out << table.name << table.description << table.continuous << qint32(table.fields.size());
        for (const FieldDefinition &field : table.fields)
            out << field;
    }
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
}
