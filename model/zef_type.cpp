// A zef type: its properties, fields, links, metadata and additional tables.
#include "zef_type.h"

#include "collink_table_model.h"
#include "json_writer.h"
#include "type_name_index.h"
#include "zef_column.h"
#include "zef_link.h"
#include "zef_meta_data_new.h"
#include "zef_table.h"

#include <QCoreApplication>

#include <algorithm>
#include <tuple>

namespace {

// Looks text up in the "QObject" translation context; with no translation installed, Qt hands back
// the text unchanged.
QString translated(const char *text) {
    return QCoreApplication::translate("QObject", text);
}

// Writes the semicolon-separated prototypes as a JSON array of strings and drops empty parts, so
// "a;;b;" becomes ["a","b"] and an empty string becomes an empty array.
void writePrototypes(JsonWriter &writer, const QString &prototypes) {
    writer.beginArray();
    const QStringList parts = prototypes.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &part : parts)
        writer.string(part);
    writer.endArray();
}

} // namespace

// Appends the twelve values in the order of the Property enum, so entry i of the list is the value
// setProperty(i) changes; a new field must take the same place in the enum, here and in
// setProperty().
void ZefType::Properties::appendTo(QList<QVariant> &out) const {
    out << description << picture << prototypes << replicable << maxCountElements
        << maxCountChildren << platformType << state << statesMode << slave << disabled
        << sortPriority;
}

bool ZefType::Properties::operator==(const Properties &other) const {
    // All twelve fields are compared as tuples; a field left out here would never make
    // differsFromFile() see a change to it.
    const auto fields = [](const Properties &p) {
        return std::tie(p.description, p.picture, p.prototypes, p.replicable, p.maxCountElements,
                        p.maxCountChildren, p.platformType, p.state, p.statesMode, p.slave,
                        p.disabled, p.sortPriority);
    };
    return fields(*this) == fields(other);
}

// The type starts with empty metadata and the icon for an empty picture; its properties keep their
// defaults until load() fills them.
ZefType::ZefType(const QString &name)
    : TreeObject(name), m_metaData(QSharedPointer<ZefMetaDataNew>::create()) {
    setIconPicture(QString());
}

ZefType::~ZefType() = default;

int ZefType::kind() const {
    return TypeKind;
}

void ZefType::columns(ZefColumns &out) const {
    out = m_columns;
}

void ZefType::links(ZefLinks &out) const {
    out = m_links;
}

// Built on the first call and then shared; load(), revert() and resolveLinks() drop the member and
// restoreEdits() replaces it, so a caller that still holds the old pointer keeps a model the type
// no longer uses.
QSharedPointer<collinkTableModel> ZefType::fieldsModel() const {
    if (!m_fieldsModel)
        m_fieldsModel.reset(new collinkTableModel(*this, collinkTableModel::FieldsMode));
    return m_fieldsModel;
}

QSharedPointer<collinkTableModel> ZefType::linksModel() const {
    if (!m_linksModel)
        m_linksModel.reset(new collinkTableModel(*this, collinkTableModel::LinksMode));
    return m_linksModel;
}

QSharedPointer<ZefMetaDataNew> ZefType::metaData() const {
    return m_metaData;
}

bool ZefType::isSlave() const {
    return m_current.slave;
}

void ZefType::loadedProperties(QList<QVariant> &out) const {
    m_loaded.appendTo(out);
}

void ZefType::properties(QList<QVariant> &out) const {
    m_current.appendTo(out);
}

const ZefType::Properties &ZefType::currentProperties() const {
    return m_current;
}

// Indexes follow the Property enum, and an unknown index such as PropertyCount changes nothing.
// Prototypes are stored lower-cased, so "Base;Item" is kept as "base;item", and a new picture also
// updates the icon.
void ZefType::setProperty(int index, const QVariant &value) {
    switch (index) {
    case Description:
        m_current.description = value.toString();
        break;
    case Picture:
        m_current.picture = value.toString();
        setIconPicture(m_current.picture);
        break;
    case Prototypes:
        m_current.prototypes = value.toString().toLower();
        break;
    case Replicable:
        m_current.replicable = value.toBool();
        break;
    case MaxCountElements:
        m_current.maxCountElements = value.toInt();
        break;
    case MaxCountChildren:
        m_current.maxCountChildren = value.toInt();
        break;
    case PlatformType:
        m_current.platformType = value.toString();
        break;
    case State:
        m_current.state = value.toBool();
        break;
    case StatesMode:
        m_current.statesMode = value.toString();
        break;
    case Slave:
        m_current.slave = value.toBool();
        break;
    case Disabled:
        m_current.disabled = value.toBool();
        break;
    case SortPriority:
        m_current.sortPriority = value.toInt();
        break;
    default:
        break;
    }
}

QString ZefType::picture() const {
    return m_current.picture;
}

QStringList ZefType::metaHeaderLabels() const {
    return {translated("Type"), translated("Value")};
}

// Sets the loaded, current and written copies alike, so a freshly loaded type does not differ from
// its file; the models are dropped so that the next request builds them from the new lists.
void ZefType::load(const Properties &loaded, const ZefColumns &columns,
                   const ZefLinks &links) {
    m_loaded = loaded;
    m_current = loaded;
    m_written = loaded;
    recordWrittenName();
    m_columns = columns;
    m_links = links;
    m_writtenColumns = columns;
    m_writtenLinks = links;
    m_fieldsModel.reset();
    m_linksModel.reset();
    setIconPicture(loaded.picture);
}

void ZefType::takeContentOf(ZefType &other) {
    setData(0, other.name());
    load(other.m_loaded, other.m_columns, other.m_links);
    // Committing first leaves no pending edit behind the value read.
    m_metaData->commitPendingEdit();
    m_metaData->setValue(other.m_metaData->value());
    // The type's own tables are removed first, so only those taken from other remain.
    while (childCount() > 0)
        removeChild(0);
    // The first table of other is detached and appended each time, so the tables keep their order.
    while (other.childCount() > 0) {
        const auto table = other.child(0);
        other.removeChild(0);
        appendChild(table);
    }
    // The taken content is what the file holds, so the type counts as unchanged.
    setChanged(false);
}

// Puts back models that hold edits not yet folded into the lists; the lists stay as they are, and
// synchronise() reads these models at the next write.
void ZefType::restoreEdits(const Edits &edits) {
    TreeObject::restoreEdits(edits);
    m_fieldsModel = edits.fields;
    m_linksModel = edits.links;
}

void ZefType::revert() {
    // Dropping the models throws away their edits; the next request rebuilds them from the
    // restored lists.
    m_fieldsModel.reset();
    m_linksModel.reset();
    // Back to what the file holds: the values of the last load would undo a save.
    m_current = m_written;
    m_columns = m_writtenColumns;
    m_links = m_writtenLinks;
    setIconPicture(m_current.picture);
    setChanged(false);
    // A table that still differs marks the type again.
    for (int row = 0; row < childCount(); ++row)
        child(row)->revert();
    // A revert does not touch the metadata, so a pending metadata edit can still make the type
    // differ here.
    if (differsFromFile())
        setChanged(true);
}

void ZefType::markWritten() {
    // The current state becomes the file's state: revert() returns to it, and differsFromFile() is
    // false until the next edit.
    m_written = m_current;
    m_writtenColumns = m_columns;
    m_writtenLinks = m_links;
    // Committed only once written, so that a write without a save leaves the edit pending.
    m_metaData->commitPendingEdit();
    TreeObject::markWritten();
}

// Compares with the written copy and not the loaded one, so after a save the type matches its file
// even though it no longer matches what was loaded.
bool ZefType::differsFromFile() const {
    return TreeObject::differsFromFile() || m_current != m_written || m_metaData->hasPendingEdit();
}

// Climbs to the topmost ancestor and indexes that whole tree; a type without a parent resolves
// nothing.
void ZefType::resolveLinks() {
    QSharedPointer<TreeObject> root = parent();
    while (root && root->parent())
        root = root->parent();
    if (root)
        resolveLinks(TypeNameIndex(*root));
}

void ZefType::resolveLinks(const TypeNameIndex &index) {
    // A link whose name is not in the index keeps its previous target; the links model is then
    // dropped so it is rebuilt with the resolved targets.
    for (const auto &link : qAsConst(m_links)) {
        if (const auto target = index.find(link->name()))
            link->setTarget(target);
    }
    m_linksModel.reset();
}

void ZefType::synchronise() {
    // Folds edits held in the models back into the lists; a model that was never built is passed
    // as a null pointer.
    m_columns = collinkTableModel::columnsToWrite(m_fieldsModel.data(), m_columns);
    m_links = collinkTableModel::linksToWrite(m_linksModel.data(), m_links);
    setChanged(false);
}

void ZefType::writeLinks(JsonWriter &writer, QStringList &warnings) const {
    const QString trueValue = QStringLiteral("true");
    const QString slaveValue = QStringLiteral("slave");
    // Opened with the first link written: an empty "links" would be gone after the next read,
    // so the second save would differ.
    bool opened = false;
    for (const auto &link : m_links) {
        const std::optional<QString> targetName = link->writtenName();
        // A link without a written name is skipped and no warning is given.
        if (!targetName)
            continue;
        // Spelt out only for a warning: most links have none.
        const auto prefix = [&] {
            return QStringLiteral("%1 %2 => %3").arg(translated("Link"), name(), *targetName);
        };
        QString parentValue = link->parentValue();
        // A type that is not a slave writes "slave" links as "true", and a slave type writes
        // "true" as "slave" and drops "reference" links; any other value is written as it is.
        if (!m_current.slave && parentValue == slaveValue) {
            parentValue = trueValue;
            warnings << QStringLiteral("%1: %2 'true'")
                            .arg(prefix(), translated("parent property changed to"));
        } else if (m_current.slave && parentValue == trueValue) {
            parentValue = slaveValue;
            warnings << QStringLiteral("%1: %2 'slave'")
                            .arg(prefix(), translated("parent property changed to"));
        } else if (m_current.slave && parentValue == QLatin1String("reference")) {
            warnings << QStringLiteral("%1 %2").arg(prefix(), translated("deleted"));
            continue;
        }
        if (!opened) {
            writer.key("links");
            writer.beginArray();
            opened = true;
        }
        writer.beginObject();
        writer.member("name", *targetName);
        writer.member("parent", parentValue);
        writer.member("count", link->count());
        writer.endObject();
    }
    if (opened)
        writer.endArray();
}

void ZefType::write(JsonWriter &writer, QStringList &warnings) {
    // Synchronising first puts edits still held in the models into the lists that are written.
    synchronise();
    writer.beginObject();
    writer.member("name", name());
    writer.member("description", m_current.description);
    writer.member("picture", m_current.picture);
    writer.key("prototypes");
    writePrototypes(writer, m_current.prototypes);
    writer.member("replicable", m_current.replicable);
    writer.member("disabled", m_current.disabled);
    writer.member("state", m_current.state);
    writer.member("max_count_elements", m_current.maxCountElements);
    writer.member("max_count_children", m_current.maxCountChildren);
    writer.member("platform_type", m_current.platformType);
    writer.member("states_mode", m_current.statesMode);
    writer.member("sort_priority", m_current.sortPriority);
    writer.member("slave", m_current.slave);
    if (!m_columns.isEmpty()) {
        writer.key("fields");
        ZefColumn::writeArray(writer, m_columns);
    }
    writeLinks(writer, warnings);
    writer.key("meta");
    // A pending metadata edit is written but not committed here; markWritten() commits it.
    writer.value(m_metaData->hasPendingEdit() ? m_metaData->pendingEdit() : m_metaData->value());
    // The first scan only decides whether the "additional_tables" key is needed, so the key is
    // left out when no child is a table; both loops skip children of other kinds.
    bool hasTables = false;
    for (int row = 0; row < childCount() && !hasTables; ++row)
        hasTables = child(row)->kind() == TableKind;
    if (hasTables) {
        writer.key("additional_tables");
        writer.beginArray();
        for (int row = 0; row < childCount(); ++row) {
            const auto node = child(row);
            if (node->kind() == TableKind)
                node->write(writer, warnings);
        }
        writer.endArray();
    }
    writer.endObject();
}
