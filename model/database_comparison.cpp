// What a database holds that the definitions do not say, as programs read it.
#include "database_comparison.h"

#include "tool_json.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// All of this file's messages are looked up under the single translation context
// "DatabaseComparison".
QString translated(const char *text) {
    return QCoreApplication::translate("DatabaseComparison", text);
}

// In the order of Finding::Kind and FieldTypeMapping::Engine.
const std::array<QLatin1String, 4> kindNames = {
    QLatin1String("added column"), QLatin1String("changed column"), QLatin1String("gone type"),
    QLatin1String("other module")};
// These names are the text that toJson hands to ToolJson::nameOf and that fromJson matches with
// ToolJson::valueOf. Renaming or reordering an entry changes how files written earlier read back.
const std::array<QLatin1String, 2> engineNames = {QLatin1String("sqlite"),
                                                  QLatin1String("postgresql")};

// This is the counterpart of columnOf below. A key renamed in only one of the two reads back as
// that member's default.
QJsonObject toObject(const DatabaseComparison::Column &column) {
    return {{QStringLiteral("sql_type"), column.sqlType},
            {QStringLiteral("field_type"), column.fieldType},
            {QStringLiteral("length"), column.length},
            {QStringLiteral("is_null"), column.isNull},
            {QStringLiteral("has_default"), column.hasDefault},
            {QStringLiteral("default_value"), column.defaultValue}};
}

// Missing keys read as empty text, length 0 and no default. A missing "is_null" reads as true, as
// Column itself starts. So a finding written without a "database" or "definition" object reads
// back as a default Column.
DatabaseComparison::Column columnOf(const QJsonObject &object) {
    DatabaseComparison::Column column;
    column.sqlType = object.value(QLatin1String("sql_type")).toString();
    column.fieldType = object.value(QLatin1String("field_type")).toString();
    column.length = object.value(QLatin1String("length")).toInt();
    column.isNull = object.value(QLatin1String("is_null")).toBool(true);
    column.hasDefault = object.value(QLatin1String("has_default")).toBool();
    column.defaultValue = object.value(QLatin1String("default_value")).toString();
    return column;
}

} // namespace

bool DatabaseComparison::Column::defaultIsComputed() const {
    // Both engines report a function call as it was written and the standard's clock and session
    // values by their key words; a literal comes without its quotes, so "f(x)" as a text looks the
    // same and is refused too.
    static const QRegularExpression computed(
        QStringLiteral("^(?:[a-z_][a-z0-9_$]*\\s*\\.\\s*)?[a-z_][a-z0-9_$]*\\s*\\(.*\\)$|"
                       "^(?:current_(?:timestamp|date|time|user|role|schema|catalog)|"
                       "localtime(?:stamp)?|session_user)(?:\\s*\\(\\s*\\d+\\s*\\))?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // The value is trimmed first, so " now() " matches. For example, nextval('s') and public.f(x)
    // match the first alternative, CURRENT_TIMESTAMP and current_time(3) match the second, and 42
    // or abc match neither. A column without a default is never computed, whatever defaultValue
    // holds.
    return hasDefault && computed.match(defaultValue.trimmed()).hasMatch();
}

// Only column findings qualify. The database column must have a field type that makes exactly that
// column, and its default must not be computed. An added VARCHAR(40) with DEFAULT 'x' is takeable;
// the same column with DEFAULT now() is not.
bool DatabaseComparison::Finding::takeable() const {
    return (kind == Kind::AddedColumn || kind == Kind::ChangedColumn) &&
           !database.fieldType.isEmpty() && !database.defaultIsComputed();
}

QByteArray DatabaseComparison::toJson() const {
    QJsonArray findingArray;
    // "takeable" is written for readers of the file, and fromJson does not read it back:
    // Finding::takeable recomputes it from the database column.
    for (const Finding &finding : findings) {
        QJsonObject object{{QStringLiteral("kind"), ToolJson::nameOf(kindNames, finding.kind)},
                           {QStringLiteral("type"), finding.type},
                           {QStringLiteral("module"), finding.module},
                           {QStringLiteral("definition_module"), finding.definitionModule},
                           {QStringLiteral("table"), finding.table},
                           {QStringLiteral("additional_table"), finding.additionalTable},
                           {QStringLiteral("column"), finding.column},
                           {QStringLiteral("takeable"), finding.takeable()}};
        // A finding about a whole table has an empty column, so it carries no "database" object.
        if (!finding.column.isEmpty())
            object.insert(QStringLiteral("database"), toObject(finding.database));
        // Only a changed column has a definition to show next to the database's column.
        if (finding.kind == Finding::Kind::ChangedColumn)
            object.insert(QStringLiteral("definition"), toObject(finding.definition));
        findingArray.append(object);
    }
    // "zef_comparison" carries currentFormat so that fromJson can refuse files of any other
    // format.
    const QJsonObject document{
        {QStringLiteral("zef_comparison"), currentFormat},
        {QStringLiteral("database"), database},
        {QStringLiteral("engine"), ToolJson::nameOf(engineNames, engine)},
        {QStringLiteral("errors"), QJsonArray::fromStringList(errors)},
        {QStringLiteral("not_compared"), QJsonArray::fromStringList(notCompared)},
        {QStringLiteral("findings"), findingArray}};
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

bool DatabaseComparison::fromJson(const QByteArray &json, DatabaseComparison &out, QString &error) {
    QJsonParseError parseError;
    // An unparsable document, or one whose root is not an object, gives an empty object here. Its
    // missing "zef_comparison" then reads as 0, so the check below refuses it as well.
    const QJsonObject root = QJsonDocument::fromJson(json, &parseError).object();
    FieldTypeMapping::Engine engine{};
    if (parseError.error != QJsonParseError::NoError ||
        root.value(QLatin1String("zef_comparison")).toInt() != currentFormat ||
        !ToolJson::valueOf(engineNames, root.value(QLatin1String("engine")).toString(), engine)) {
        // A parse error, a wrong format and an unknown engine all get this one message.
        error = translated("not a comparison of zef.exe of format %1").arg(currentFormat);
        return false;
    }
    // From here on, out is overwritten. If a later finding has an unknown kind, out already holds
    // the header and the findings read before it.
    out.database = root.value(QLatin1String("database")).toString();
    out.engine = engine;
    out.errors = ToolJson::texts(root.value(QLatin1String("errors")));
    out.notCompared = ToolJson::texts(root.value(QLatin1String("not_compared")));
    // Findings are cleared rather than appended to, so an out that was used before holds only this
    // file's findings.
    out.findings.clear();
    // A missing "findings" key gives an empty array, which is a valid comparison with no findings.
    for (const QJsonValue &value : root.value(QLatin1String("findings")).toArray()) {
        const QJsonObject object = value.toObject();
        const auto text = [&object](const char *key) {
            return object.value(QLatin1String(key)).toString();
        };
        Finding finding;
        // One finding of an unknown kind refuses the whole file.
        if (!ToolJson::valueOf(kindNames, text("kind"), finding.kind)) {
            error = translated("unknown kind of finding \"%1\"").arg(text("kind"));
            return false;
        }
        finding.type = text("type");
        finding.module = text("module");
        finding.definitionModule = text("definition_module");
        finding.table = text("table");
        finding.additionalTable = text("additional_table");
        finding.column = text("column");
        finding.database = columnOf(object.value(QLatin1String("database")).toObject());
        finding.definition = columnOf(object.value(QLatin1String("definition")).toObject());
        out.findings.append(finding);
    }
    return true;
}

// Each column case describes its Column through the overload below. OtherModule leaves the switch
// and takes one of the two texts after it.
QString DatabaseComparison::describe(const Finding &finding) {
    switch (finding.kind) {
    case Finding::Kind::AddedColumn:
        return translated("column %1 of table %2: added outside zef.exe (%3)")
            .arg(finding.column, finding.table, describe(finding.database));
    case Finding::Kind::ChangedColumn:
        return translated("column %1 of table %2: changed outside zef.exe to %3 (the definitions "
                          "say %4)")
            .arg(finding.column, finding.table, describe(finding.database),
                 describe(finding.definition));
    case Finding::Kind::GoneType:
        return translated("table %1 of type %2, which the definitions no longer hold")
            .arg(finding.table, finding.type);
    case Finding::Kind::OtherModule:
        break;
    }
    // An empty definitionModule means the definitions do not hold the type at all. Otherwise they
    // hold it, but in another module than the one recorded.
    return finding.definitionModule.isEmpty()
               ? translated("table %1 of type %2, pushed from module %3, which the definitions "
                            "do not hold")
                     .arg(finding.table, finding.type, finding.module)
               : translated("type %1 was pushed from module %2; the definitions hold it in %3")
                     .arg(finding.type, finding.module, finding.definitionModule);
}

QString DatabaseComparison::describe(const Column &column) {
    // For example, "VARCHAR(40)" that is not nullable, with default x, gives "VARCHAR(40) NOT NULL
    // DEFAULT 'x'". The quotes are added whatever the default's value.
    QString text = column.sqlType + (column.isNull ? QString() : QStringLiteral(" NOT NULL"));
    if (column.hasDefault)
        text += QStringLiteral(" DEFAULT '") + column.defaultValue + QLatin1Char('\'');
    return text;
}
