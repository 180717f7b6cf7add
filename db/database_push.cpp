// One push: reads the database, plans the changes, then prints or applies them in one transaction.
#include "database_push.h"

#include "database_connection.h"
#include "existing_schema.h"
#include "push_report.h"
#include "schema_plan.h"
#include "schema_planner.h"
#include "sql_dialect.h"

#include <QCoreApplication>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

namespace {

QString translated(const char *text) {
    return QCoreApplication::translate("DatabasePush", text);
}

// The catalogue keeps empty texts, never NULL, so that reading a row back gives what was written.
QVariant bindable(const QVariant &value) {
    if (value.type() == QVariant::String && value.toString().isNull())
        return QStringLiteral("");
    return value;
}

} // namespace

DatabasePush::DatabasePush(DatabaseConnection &connection, const Options &options,
                           PushReport &report)
    : m_connection(connection), m_options(options), m_report(report) {}

bool DatabasePush::push(const QList<TypeDefinition> &types, bool wholeSystem,
                        const QStringList &modules, const QList<ChainDefinition> &chains,
                        QStringList &errors) {
    QSqlDatabase database = m_connection.database();
    // Reading and writing in one transaction: nobody changes the tables between plan and apply.
    if (!database.transaction()) {
        errors.append(translated("cannot start a transaction: %1")
                          .arg(m_connection.describe(database.lastError())));
        return false;
    }
    const SqlDialect dialect(m_connection);
    ExistingSchema existing;
    QString error;
    const QString onlyType = wholeSystem || types.size() != 1 ? QString() : types.first().name;
    if (!existing.read(m_connection, dialect, onlyType, error))
        return rollBack(errors, error);
    SchemaPlan plan;
    SchemaPlanner planner(m_connection, dialect, existing, m_options.allowDataLoss);
    if (!planner.plan(types, wholeSystem, modules, chains, plan, errors))
        return rollBack(errors, QString());
    for (const QString &refusal : plan.refusals())
        m_report.line(refusal);
    for (const QString &notice : plan.notices())
        m_report.line(notice);
    if (m_options.planOnly) {
        print(plan);
        rollBack(errors, QString());
        return plan.refusals().isEmpty();
    }
    if (!plan.refusals().isEmpty())
        return rollBack(errors, translated("nothing was written: changes would lose data "
                                           "(--allow-data-loss applies them)"));
    if (!apply(plan, error))
        return rollBack(errors, error);
    if (!database.commit())
        return rollBack(
            errors,
            translated("cannot commit: %1").arg(m_connection.describe(database.lastError())));
    return true;
}

bool DatabasePush::inOrder(const SchemaPlan &plan,
                           const std::function<bool(const PlanStep &)> &visit) {
    for (const SchemaPlan::Group &group : plan.groups()) {
        for (const PlanStep &step : group.steps) {
            if (step.catalogue && !visit(step))
                return false;
        }
    }
    for (const SchemaPlan::Group &group : plan.groups()) {
        for (const PlanStep &step : group.steps) {
            if (!step.catalogue && !visit(step))
                return false;
        }
        if (!group.typeName.isEmpty())
            m_report.typeDone(group.typeName);
    }
    return true;
}

bool DatabasePush::apply(const SchemaPlan &plan, QString &error) {
    return inOrder(plan, [&](const PlanStep &step) {
        QSqlQuery direct(m_connection.database());
        QSqlQuery *query = &direct;
        bool prepared = true;
        bool done = false;
        if (step.values.isEmpty()) {
            done = direct.exec(step.sql);
        } else {
            // One prepared query per distinct statement: the catalogue rows repeat a handful.
            auto found = m_prepared.find(step.sql);
            if (found == m_prepared.end()) {
                found = m_prepared.insert(step.sql, QSqlQuery(m_connection.database()));
                prepared = found->prepare(step.sql);
            }
            query = &found.value();
            for (int i = 0; i < step.values.size(); ++i)
                query->bindValue(i, bindable(step.values.at(i)));
            done = prepared && query->exec();
        }
        if (!done)
            error = translated("the database refused %1: %2")
                        .arg(shown(step), m_connection.describe(query->lastError()));
        return done;
    });
}

void DatabasePush::print(const SchemaPlan &plan) {
    if (plan.isEmpty())
        m_report.line(translated("nothing to change"));
    inOrder(plan, [this](const PlanStep &step) {
        m_report.statement(shown(step) + QLatin1Char(';'));
        return true;
    });
}

bool DatabasePush::rollBack(QStringList &errors, const QString &reason) {
    if (!reason.isEmpty())
        errors.append(reason);
    QSqlDatabase database = m_connection.database();
    if (!database.rollback() && !m_options.planOnly)
        errors.append(
            translated("cannot roll back: %1").arg(m_connection.describe(database.lastError())));
    return false;
}

QString DatabasePush::shown(const PlanStep &step) const {
    QString text;
    const QSqlDriver *driver = m_connection.database().driver();
    int value = 0;
    for (const QChar c : step.sql) {
        if (c == QLatin1Char('?') && value < step.values.size()) {
            const QVariant bound = bindable(step.values.at(value++));
            QSqlField field(QString(), bound.type());
            field.setValue(bound);
            text += driver->formatValue(field);
        } else {
            text += c;
        }
    }
    return text;
}
