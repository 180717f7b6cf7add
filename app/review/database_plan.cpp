// The plan zef.exe prints with --plan --format json, as the window reviews it.
#include "app/review/database_plan.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The format zef.exe writes; a newer one may give a field a meaning this window does not know.
const int knownFormat = 1;

// An unrecognised risk text returns false and leaves risk as it was. fromJson then turns that into
// an error.
bool readRisk(const QString &text, DatabasePlan::Step::Risk &risk) {
    if (text == QLatin1String("none"))
        risk = DatabasePlan::Step::Risk::None;
    else if (text == QLatin1String("data loss"))
        risk = DatabasePlan::Step::Risk::DataLoss;
    else if (text == QLatin1String("fails"))
        risk = DatabasePlan::Step::Risk::Fails;
    else
        return false;
    return true;
}

} // namespace

bool DatabasePlan::fromJson(const QByteArray &json, DatabasePlan &out, QString &error) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // Invalid JSON reports the parser's own message. Valid JSON that is not an object, such as an
    // array, gets its own message.
    if (!document.isObject()) {
        error = parseError.error != QJsonParseError::NoError
                    ? parseError.errorString()
                    : QObject::tr("the plan is not a JSON object");
        return false;
    }
    const QJsonObject root = document.object();
    // A missing or non-integer "zef_plan" reads as 0 and is refused like any format other than 1.
    if (root.value(QLatin1String("zef_plan")).toInt() != knownFormat) {
        error = QObject::tr("the plan has a format this editor does not know");
        return false;
    }
    // out is reset only after the format check. A later failure on an unknown risk leaves out
    // partly filled.
    out = DatabasePlan();
    for (const QJsonValue &value : root.value(QLatin1String("errors")).toArray())
        out.errors.append(value.toString());
    for (const QJsonValue &value : root.value(QLatin1String("steps")).toArray()) {
        // A non-object entry reads as an empty object, so its fields become empty strings and
        // drift becomes false. Only its empty risk then fails the read.
        const QJsonObject object = value.toObject();
        Step step;
        step.type = object.value(QLatin1String("type")).toString();
        step.table = object.value(QLatin1String("table")).toString();
        step.column = object.value(QLatin1String("column")).toString();
        step.kind = object.value(QLatin1String("kind")).toString();
        step.reason = object.value(QLatin1String("reason")).toString();
        step.sql = object.value(QLatin1String("sql")).toString();
        step.drift = object.value(QLatin1String("drift")).toBool();
        const QString risk = object.value(QLatin1String("risk")).toString();
        // One unknown risk fails the whole plan instead of guessing how dangerous that step is.
        if (!readRisk(risk, step.risk)) {
            error = QObject::tr("the plan has a step of unknown risk \"%1\"").arg(risk);
            return false;
        }
        out.steps.append(step);
    }
    return true;
}

bool DatabasePlan::isEmpty() const {
    return errors.isEmpty() && steps.isEmpty();
}

QList<DatabasePlan::Step> DatabasePlan::stepsAt(Step::Risk risk) const {
    QList<Step> out;
    for (const Step &step : steps) {
        if (step.risk == risk)
            out.append(step);
    }
    return out;
}

QString DatabasePlan::script() const {
    QString out;
    // Steps with SQL "A" and "B" give "A;\nB;\n", one statement per line.
    for (const Step &step : steps)
        out += step.sql + QLatin1String(";\n");
    return out;
}
