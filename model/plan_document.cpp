// A plan as programs read it: what was planned against which database, the digest of the state it
// was made from, and each step with its risk and SQL; written by zef.exe --plan --format json,
// reviewed by the window and read back by --apply-plan.
#include "model/plan_document.h"

#include "model/tool_json.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <iterator>

namespace {

// Looks texts up in the "PlanDocument" context, the same context kindNames is marked under, so
// kindText finds their translations as well as those of the messages below.
QString translated(const char *text) {
    return QCoreApplication::translate("PlanDocument", text);
}

// The JSON names of the risks, in the order of Step::Risk.
const std::array<QLatin1String, 3> riskNames = {QLatin1String("none"), QLatin1String("data loss"),
                                                QLatin1String("fails")};

using ToolJson::nameOf;
using ToolJson::texts;
using ToolJson::valueOf;

// The writing counterpart of ToolJson::texts, which the using-declaration above brings in for
// reading; overload resolution picks by argument: a QStringList (errors, messages) comes here, a
// QJsonValue from the root goes to ToolJson.
QJsonArray texts(const QStringList &list) {
    return QJsonArray::fromStringList(list);
}

} // namespace

// Not passed through translated(), so the text stays the same in every language.
QLatin1String PlanDocument::staleMarker() {
    return QLatin1String("[stale plan]");
}

namespace {

// The names of the kinds, in the order of Kind.
const char *const kindNames[] = {
    QT_TRANSLATE_NOOP("PlanDocument", "catalogue"),
    QT_TRANSLATE_NOOP("PlanDocument", "create catalogue"),
    QT_TRANSLATE_NOOP("PlanDocument", "record table"),
    QT_TRANSLATE_NOOP("PlanDocument", "create table"),
    QT_TRANSLATE_NOOP("PlanDocument", "add column"),
    QT_TRANSLATE_NOOP("PlanDocument", "change type"),
    QT_TRANSLATE_NOOP("PlanDocument", "set default"),
    QT_TRANSLATE_NOOP("PlanDocument", "drop default"),
    QT_TRANSLATE_NOOP("PlanDocument", "fill nulls with the default"),
    QT_TRANSLATE_NOOP("PlanDocument", "set not null"),
    QT_TRANSLATE_NOOP("PlanDocument", "drop not null"),
    QT_TRANSLATE_NOOP("PlanDocument", "drop column"),
    QT_TRANSLATE_NOOP("PlanDocument", "edit table definition"),
    QT_TRANSLATE_NOOP("PlanDocument", "rebuild table"),
    QT_TRANSLATE_NOOP("PlanDocument", "drop table"),
};
// kindName indexes this array by the enum's value, so every kind up to DropTable needs its entry
// in the same order; leaving one out fails the build.
static_assert(std::size(kindNames) == std::size_t(PlanDocument::Kind::DropTable) + 1,
              "a name for every kind");

} // namespace

// Gives the untranslated English literal, since QT_TRANSLATE_NOOP only marks the text; for example
// Kind::FillNulls, value 8, gives "fill nulls with the default".
QLatin1String PlanDocument::kindName(Kind kind) {
    return QLatin1String(kindNames[std::size_t(kind)]);
}

// Compares name against the English names only, so a name that is already translated, or one
// unknown here, comes back unchanged.
QString PlanDocument::kindText(const QString &name) {
    for (const char *known : kindNames) {
        if (name == QLatin1String(known))
            return translated(known);
    }
    return name;
}

// Steps at risk DataLoss do not block a plan here; allowDataLoss is not consulted.
bool PlanDocument::applicable() const {
    return errors.isEmpty() && stepsAt(Step::Risk::Fails).isEmpty();
}

bool PlanDocument::losesData() const {
    return !stepsAt(Step::Risk::DataLoss).isEmpty();
}

// Messages do not count, so a plan with only "[!]" lines is still empty.
bool PlanDocument::isEmpty() const {
    return errors.isEmpty() && steps.isEmpty();
}

// Filters steps and keeps their order.
QList<PlanDocument::Step> PlanDocument::stepsAt(Step::Risk risk) const {
    QList<Step> out;
    for (const Step &step : steps) {
        if (step.risk == risk)
            out.append(step);
    }
    return out;
}

QString PlanDocument::script() const {
    return script(steps);
}

// Each statement is followed by ";\n": steps with sql "A" and "B" give "A;\nB;\n"; an empty list
// gives an empty string.
QString PlanDocument::script(const QList<Step> &steps) {
    QString out;
    for (const Step &step : steps)
        out += step.sql + QLatin1String(";\n");
    return out;
}

// Risks go out by their names in riskNames; kind is written as the step holds it, not through
// kindName.
QByteArray PlanDocument::toJson() const {
    QJsonArray stepArray;
    for (const Step &step : steps)
        stepArray.append(QJsonObject{{QStringLiteral("type"), step.type},
                                     {QStringLiteral("table"), step.table},
                                     {QStringLiteral("column"), step.column},
                                     {QStringLiteral("kind"), step.kind},
                                     {QStringLiteral("risk"), nameOf(riskNames, step.risk)},
                                     {QStringLiteral("reason"), step.reason},
                                     {QStringLiteral("sql"), step.sql},
                                     {QStringLiteral("drift"), step.drift}});
    // module_file and type are written only for a one-type plan; fromJson then reads them from a
    // plan of all types as empty strings.
    QJsonObject scope{{QStringLiteral("all_types"), allTypes}};
    if (!allTypes) {
        scope.insert(QStringLiteral("module_file"), moduleFile);
        scope.insert(QStringLiteral("type"), typeName);
    }
    // applicable is written as computed now; fromJson does not read it back but recomputes it from
    // errors and steps.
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

// The plan is built in a local copy and assigned to out only at the end, so out is untouched on
// every failure.
bool PlanDocument::fromJson(const QByteArray &json, PlanDocument &out, QString &error) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // A text that parses yet holds an array or a scalar has no parse error, hence the separate
    // message.
    if (!document.isObject()) {
        error = parseError.error != QJsonParseError::NoError
                    ? parseError.errorString()
                    : translated("the plan is not a JSON object");
        return false;
    }
    const QJsonObject root = document.object();
    // Only a plan that could not be made goes without the state it was made from.
    if (root.value(QStringLiteral("zef_plan")).toInt() != currentFormat ||
        (root.value(QStringLiteral("digest")).toString().isEmpty() &&
         root.value(QStringLiteral("errors")).toArray().isEmpty())) {
        // A missing or non-numeric "zef_plan" reads as 0 and is refused here, as is a plan with
        // neither digest nor errors.
        error = translated("not a plan of zef.exe of format %1").arg(currentFormat);
        return false;
    }
    PlanDocument plan;
    const QJsonObject scope = root.value(QStringLiteral("scope")).toObject();
    plan.database = root.value(QStringLiteral("database")).toString();
    // A missing "all_types" reads as false, unlike the field's default of true.
    plan.allTypes = scope.value(QStringLiteral("all_types")).toBool();
    plan.moduleFile = scope.value(QStringLiteral("module_file")).toString();
    plan.typeName = scope.value(QStringLiteral("type")).toString();
    plan.allowDataLoss = root.value(QStringLiteral("allow_data_loss")).toBool();
    plan.digest = root.value(QStringLiteral("digest")).toString().toLatin1();
    plan.errors = texts(root.value(QStringLiteral("errors")));
    plan.messages = texts(root.value(QStringLiteral("messages")));
    // A "steps" that is no array gives no steps; an element that is no object gives a step of
    // empty texts, whose empty risk is then refused.
    for (const QJsonValue &value : root.value(QStringLiteral("steps")).toArray()) {
        const QJsonObject object = value.toObject();
        const auto text = [&object](const char *key) {
            return object.value(QLatin1String(key)).toString();
        };
        // Risk::None only fills the slot; valueOf below sets the risk from its name.
        Step step{text("type"),     text("table"),
                  text("column"),   text("kind"),
                  Step::Risk::None, text("reason"),
                  text("sql"),      object.value(QLatin1String("drift")).toBool()};
        // One step of unknown risk refuses the whole plan rather than dropping that step.
        if (!valueOf(riskNames, text("risk"), step.risk)) {
            error = translated("the plan has a step of unknown risk \"%1\"").arg(text("risk"));
            return false;
        }
        plan.steps.append(step);
    }
    out = plan;
    return true;
}
