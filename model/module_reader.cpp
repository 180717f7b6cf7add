// Reads a module file's JSON document into types, their fields, links, tables and metadata.
#include "module_reader.h"

#include "json_conversions.h"
#include "member_finder.h"
#include "zef_column.h"
#include "zef_link.h"
#include "zef_meta_data_new.h"
#include "zef_table.h"

#include <QCoreApplication>

namespace {

// The context must match the QT_TRANSLATE_NOOP markers below, so that the element kinds passed
// through find their translations.
QString translated(const char *text) {
    return QCoreApplication::translate("ModuleReader", text);
}

} // namespace

// Joins only the parts that are set, e.g. type "A", field "b". For a type's own members only the
// type part appears.
QString ModuleReader::Where::text() const {
    QStringList parts;
    if (!type.isNull())
        parts << translated("type \"%1\"").arg(type);
    if (!table.isNull())
        parts << translated("table \"%1\"").arg(table);
    if (elementKind)
        parts << QStringLiteral("%1 \"%2\"").arg(translated(elementKind), element);
    return parts.join(QLatin1String(", "));
}

// When no interner is given, the reader owns one. m_texts reads m_ownTexts.get(), so m_ownTexts
// must be initialised first, which follows its declaration order.
ModuleReader::ModuleReader(const QString &file, QList<ReadProblem> *problems,
                           TextInterner *texts)
    : m_file(file), m_problems(problems),
      m_ownTexts(texts ? nullptr : std::make_unique<TextInterner>()),
      m_texts(texts ? texts : m_ownTexts.get()) {}

QString ModuleReader::shapeMessage() {
    return translated(
        "the document is not an object whose \"module\" object holds a \"type\" array");
}

// Position 0, 0: the parsed value carries no positions.
void ModuleReader::report(const QString &message) const {
    if (m_problems)
        m_problems->append(ReadProblem{m_file, 0, 0, message});
}

// The check avoids formatting a message that nobody collects.
void ModuleReader::reportRejected(const Where &where, const char *key) const {
    if (m_problems)
        report(translated("%1: the value of \"%2\" is not accepted; the default stands")
                   .arg(where.text(), QLatin1String(key)));
}

// An absent member, a null pointer, leaves out as it is and reports nothing; only a present value
// that the conversion refuses is reported.
void ModuleReader::take(const boost::json::value *value, const char *key, QString &out,
                        const Where &where) const {
    if (value && !JsonConversions::readString(value, out))
        reportRejected(where, key);
}

void ModuleReader::take(const boost::json::value *value, const char *key, int &out,
                        const Where &where) const {
    if (value && !JsonConversions::readInt(value, out))
        reportRejected(where, key);
}

void ModuleReader::take(const boost::json::value *value, const char *key, bool &out,
                        const Where &where) const {
    if (value && !JsonConversions::readBool(value, out))
        reportRejected(where, key);
}

// String values go through the interner, so equal texts across the file share one QString. Other
// values fall back to take, with its conversion and report.
void ModuleReader::takeShared(const boost::json::value *value, const char *key, QString &out,
                              const Where &where) const {
    const auto *text = value ? value->if_string() : nullptr;
    if (!text) {
        take(value, key, out, where);
        return;
    }
    out = m_texts->text(std::string_view(text->data(), text->size()));
}

// An absent member gives null silently; a present value that is not an array gives null and is
// reported.
const boost::json::array *ModuleReader::arrayOf(const boost::json::value *value, const Where &where,
                                                const char *key) const {
    if (!value)
        return nullptr;
    const auto *array = value->if_array();
    if (!array)
        reportRejected(where, key);
    return array;
}

// RepeatedName interns a string name. Otherwise the name goes through readString, where TypeName
// also demands a JSON string and LinkName accepts whatever readString accepts. On failure the
// element is reported with a one-based index, e.g. "type #3 skipped: it is not an object with a
// string "name"".
const boost::json::object *ModuleReader::namedObject(const boost::json::value &element,
                                                     QString &name, NameRule rule,
                                                     const Where &owner, const char *elementKind,
                                                     std::size_t index) const {
    const auto *object = element.if_object();
    const boost::json::value *nameValue = object ? object->if_contains("name") : nullptr;
    const auto *text = nameValue ? nameValue->if_string() : nullptr;
    if (text && rule == NameRule::RepeatedName) {
        name = m_texts->text(std::string_view(text->data(), text->size()));
        return object;
    }
    if (nameValue && (rule != NameRule::TypeName || text) &&
        JsonConversions::readString(nameValue, name))
        return object;
    const bool nameMustBeString = rule == NameRule::TypeName;
    if (m_problems) {
        // Types themselves have no owner type, so their message has no prefix.
        const QString prefix = owner.type.isNull() ? QString() : owner.text() + QLatin1String(": ");
        report(translated("%1%2 #%3 skipped: it is not an object with a %4\"name\"")
                   .arg(prefix, translated(elementKind))
                   .arg(index + 1)
                   .arg(nameMustBeString ? translated("string ") : QString()));
    }
    return nullptr;
}

// Returns false only when the document lacks the module/type shape, leaving the message to
// shapeMessage. Bad elements are skipped one by one and the rest keep their order.
bool ModuleReader::read(const boost::json::value &document,
                        const QSharedPointer<TreeObject> &module) const {
    const auto *root = document.if_object();
    const auto *moduleValue = root ? root->if_contains("module") : nullptr;
    const auto *moduleObject = moduleValue ? moduleValue->if_object() : nullptr;
    const auto *typesValue = moduleObject ? moduleObject->if_contains("type") : nullptr;
    const auto *types = typesValue ? typesValue->if_array() : nullptr;
    if (!types)
        return false;
    for (std::size_t i = 0; i < types->size(); ++i) {
        QString name;
        if (const auto *object = namedObject((*types)[i], name, NameRule::TypeName, Where(),
                                             QT_TRANSLATE_NOOP("ModuleReader", "type"), i))
            module->appendChild(readType(*object, name));
    }
    return true;
}

QSharedPointer<ZefType> ModuleReader::readType(const boost::json::object &object,
                                               const QString &name) const {
    const Where where{name, QString(), QString(), nullptr};
    auto type = QSharedPointer<ZefType>::create(name);

    // Looked up in the order the editor writes them, taken in the order problems are reported.
    MemberFinder members(object);
    const auto *description = members.find("description");
    const auto *picture = members.find("picture");
    const auto *prototypes = members.find("prototypes");
    const auto *replicable = members.find("replicable");
    const auto *disabled = members.find("disabled");
    const auto *state = members.find("state");
    const auto *maxCountElements = members.find("max_count_elements");
    const auto *maxCountChildren = members.find("max_count_children");
    const auto *platformType = members.find("platform_type");
    const auto *statesMode = members.find("states_mode");
    const auto *sortPriority = members.find("sort_priority");
    const auto *slave = members.find("slave");
    const auto *fields = members.find("fields");
    const auto *links = members.find("links");
    const auto *meta = members.find("meta");
    const auto *additionalTables = members.find("additional_tables");

    // Members that are absent or rejected keep the defaults of Properties.
    ZefType::Properties loaded;
    take(description, "description", loaded.description, where);
    takeShared(picture, "picture", loaded.picture, where);
    takeShared(platformType, "platform_type", loaded.platformType, where);
    takeShared(statesMode, "states_mode", loaded.statesMode, where);
    take(maxCountElements, "max_count_elements", loaded.maxCountElements, where);
    take(maxCountChildren, "max_count_children", loaded.maxCountChildren, where);
    take(sortPriority, "sort_priority", loaded.sortPriority, where);
    take(state, "state", loaded.state, where);
    take(disabled, "disabled", loaded.disabled, where);
    take(replicable, "replicable", loaded.replicable, where);
    take(slave, "slave", loaded.slave, where);
    // The "prototypes" value is read last, so its problems follow those of the plain members.
    loaded.prototypes = readPrototypes(prototypes, where);

    // Columns and links are read before the tables, so problems are reported in that order.
    type->load(loaded, readColumns(fields, where), readLinks(links, where));

    if (const auto *tables = arrayOf(additionalTables, where, "additional_tables")) {
        for (std::size_t i = 0; i < tables->size(); ++i) {
            QString tableName;
            if (const auto *table =
                    namedObject((*tables)[i], tableName, NameRule::RepeatedName, where,
                                QT_TRANSLATE_NOOP("ModuleReader", "additional table"), i))
                type->appendChild(readTable(*table, Where{name, tableName, QString(), nullptr}));
        }
    }

    if (meta) {
        // A null or empty-string meta becomes an empty object rather than being copied.
        const bool empty = meta->is_null() || (meta->is_string() && meta->get_string().empty());
        // A copy in the process's own memory: the document's arena is reused for the next file.
        type->metaData()->setValue(empty ? boost::json::value(boost::json::object())
                                         : boost::json::value(*meta, boost::json::storage_ptr()));
    }
    return type;
}

QSharedPointer<ZefTable> ModuleReader::readTable(const boost::json::object &object,
                                                 const Where &where) const {
    // The table is named from where.table, which the caller filled with the element's name.
    auto table = QSharedPointer<ZefTable>::create(where.table);
    MemberFinder members(object);
    const auto *description = members.find("description");
    const auto *continuous = members.find("continuous");
    const auto *fields = members.find("fields");
    ZefTable::Properties loaded;
    take(description, "description", loaded.description, where);
    take(continuous, "continuous", loaded.continuous, where);
    table->load(loaded, readColumns(fields, where));
    return table;
}

// Joins each string element followed by ';', e.g. ["a","b"] gives "a;b;". No string elements give
// a null QString, and non-string elements are reported and skipped.
QString ModuleReader::readPrototypes(const boost::json::value *prototypes,
                                     const Where &where) const {
    const auto *array = arrayOf(prototypes, where, "prototypes");
    if (!array)
        return {};
    std::string joined;
    for (std::size_t i = 0; i < array->size(); ++i) {
        if (const auto *text = (*array)[i].if_string()) {
            joined.append(text->data(), text->size());
            joined += ';';
        } else if (m_problems) {
            report(translated("%1: \"prototypes\" element #%2 skipped: it is not a string")
                       .arg(where.text())
                       .arg(i + 1));
        }
    }
    // Most types of a workspace share a few lists of prototypes.
    return joined.empty() ? QString() : m_texts->text(joined);
}

ZefColumns ModuleReader::readColumns(const boost::json::value *fields,
                                                           const Where &owner) const {
    ZefColumns columns;
    const auto *array = arrayOf(fields, owner, "fields");
    if (!array)
        return columns;
    // The reservation counts every element; skipped fields leave no gaps in the result.
    columns.reserve(static_cast<int>(array->size()));
    for (std::size_t i = 0; i < array->size(); ++i) {
        QString name;
        const auto *object = namedObject((*array)[i], name, NameRule::RepeatedName, owner,
                                         QT_TRANSLATE_NOOP("ModuleReader", "field"), i);
        if (!object)
            continue;
        // Each field gets its own Where, so problems name the type, the table when there is one,
        // and the field.
        const Where where{owner.type, owner.table, name,
                          QT_TRANSLATE_NOOP("ModuleReader", "field")};
        MemberFinder members(*object);
        const auto *description = members.find("description");
        const auto *type = members.find("type");
        const auto *isNull = members.find("is_null");
        const auto *length = members.find("length");
        const auto *defaultValue = members.find("default_value");
        auto column = QSharedPointer<ZefColumn>::create(name);
        // Found in the file's order above, taken here in the order their problems are reported.
        takeShared(description, "description", column->m_description, where);
        takeShared(type, "type", column->m_type, where);
        takeShared(defaultValue, "default_value", column->m_defaultValue, where);
        take(length, "length", column->m_length, where);
        take(isNull, "is_null", column->m_isNull, where);
        columns.append(column);
    }
    return columns;
}

// A link's parent stays empty and its count stays 0 when those members are absent or rejected.
ZefLinks ModuleReader::readLinks(const boost::json::value *links,
                                                       const Where &owner) const {
    ZefLinks result;
    const auto *array = arrayOf(links, owner, "links");
    if (!array)
        return result;
    result.reserve(static_cast<int>(array->size()));
    for (std::size_t i = 0; i < array->size(); ++i) {
        QString name;
        const auto *object = namedObject((*array)[i], name, NameRule::LinkName, owner,
                                         QT_TRANSLATE_NOOP("ModuleReader", "link"), i);
        if (!object)
            continue;
        // Each link gets its own Where, so problems name the owning type and the link.
        const Where where{owner.type, owner.table, name, QT_TRANSLATE_NOOP("ModuleReader", "link")};
        QString parent;
        int count = 0;
        MemberFinder members(*object);
        const auto *parentValue = members.find("parent");
        const auto *countValue = members.find("count");
        takeShared(parentValue, "parent", parent, where);
        take(countValue, "count", count, where);
        auto link = QSharedPointer<ZefLink>::create(name);
        link->setParentValue(parent);
        link->setCount(count);
        result.append(link);
    }
    return result;
}
