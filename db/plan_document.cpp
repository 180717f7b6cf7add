// A plan as programs read it: what was planned against which database, the digest of the state it
// was made from, and each step with its risk and SQL; written by --plan --format json and read
// back by --apply-plan.
#include "plan_document.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString translated(const char *text) {
    return QCoreApplication::translate("PlanDocument", text);
}

// Step risks are compared against these exact texts.
const QString dataLoss = QStringLiteral("data loss");
const QString fails = QStringLiteral("fails");

QJsonArray texts(const QStringList &list) {
    return QJsonArray::fromStringList(list);
}

QStringList texts(const QJsonValue &value) {
    QStringList list;
    for (const QJsonValue &item : value.toArray())
        list.append(item.toString());
    return list;
}

} // namespace

// A plan is applicable only when it has no errors and no step whose risk is "fails".
bool PlanDocument::applicable() const {
    if (!errors.isEmpty())
        return false;
    for (const Step &step : steps) {
        if (step.risk == fails)
            return false;
    }
    return true;
}

bool PlanDocument::losesData() const {
    for (const Step &step : steps) {
        if (step.risk == dataLoss)
            return true;
    }
    return false;
}

// Writes the format number, the scope, the data-loss option, the digest, the applicable flag and
// every step. The module file and type are written only when the plan is not for all types.
QByteArray PlanDocument::toJson() const {
    QJsonArray stepArray;
    for (const Step &step : steps)
        stepArray.append(QJsonObject{{QStringLiteral("type"), step.type},
                                     {QStringLiteral("table"), step.table},
                                     {QStringLiteral("column"), step.column},
                                     {QStringLiteral("kind"), step.kind},
                                     {QStringLiteral("risk"), step.risk},
                                     {QStringLiteral("reason"), step.reason},
                                     {QStringLiteral("sql"), step.sql},
                                     {QStringLiteral("drift"), step.drift}});
    QJsonObject scope{{QStringLiteral("all_types"), allTypes}};
    if (!allTypes) {
        scope.insert(QStringLiteral("module_file"), moduleFile);
        scope.insert(QStringLiteral("type"), typeName);
    }
    // The applicable flag is computed when writing and not read back. fromJson leaves it to be
    // recomputed from errors and steps.
    const QJsonObject document{{QStringLiteral("zef_plan"), currentFormat},
                               {QStringLiteral("database"), database},
                               {QStringLiteral("scope"), scope},
                               {QStringLiteral("allow_data_loss"), allowDataLoss},
                               {QStringLiteral("digest"), QString::fromLatin1(digest)},
                               {QStringLiteral("applicable"), applicable()},
                               {QStringLiteral("errors"), texts(errors)},
                               {QStringLiteral("messages"), texts(messages)},
                               {QStringLiteral("steps"), stepArray}};
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

// Rejects text that does not parse, has another format number, or has an empty digest. Otherwise
// every field of out is overwritten, and keys that are missing read as empty texts or false.
bool PlanDocument::fromJson(const QByteArray &json, PlanDocument &out, QString &error) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // A document that is not an object gives an empty root, whose format reads as 0 and is refused
    // below.
    const QJsonObject root = document.object();
    if (parseError.error != QJsonParseError::NoError ||
        root.value(QStringLiteral("zef_plan")).toInt() != currentFormat ||
        root.value(QStringLiteral("digest")).toString().isEmpty()) {
        error = translated("not a plan of zef.exe of format %1").arg(currentFormat);
        return false;
    }
    const QJsonObject scope = root.value(QStringLiteral("scope")).toObject();
    out.database = root.value(QStringLiteral("database")).toString();
    out.allTypes = scope.value(QStringLiteral("all_types")).toBool();
    out.moduleFile = scope.value(QStringLiteral("module_file")).toString();
    out.typeName = scope.value(QStringLiteral("type")).toString();
    out.allowDataLoss = root.value(QStringLiteral("allow_data_loss")).toBool();
    out.digest = root.value(QStringLiteral("digest")).toString().toLatin1();
    out.errors = texts(root.value(QStringLiteral("errors")));
    out.messages = texts(root.value(QStringLiteral("messages")));
    out.steps.clear();
    for (const QJsonValue &value : root.value(QStringLiteral("steps")).toArray()) {
        const QJsonObject step = value.toObject();
        const auto text = [&step](const char *key) {
            return step.value(QLatin1String(key)).toString();
        };
        // The values follow the order of Step's fields: type, table, column, kind, risk, reason,
        // sql, drift.
        out.steps.append({text("type"), text("table"), text("column"), text("kind"), text("risk"),
                          text("reason"), text("sql"),
                          step.value(QLatin1String("drift")).toBool()});
    }
    return true;
}
