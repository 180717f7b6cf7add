// One push: reads the database, plans the changes, then prints or applies them in one transaction.
#include "database_push.h"

#include "database_connection.h"
#include "existing_schema.h"
#include "plan_document.h"
#include "push_report.h"
#include "push_transaction.h"
#include "schema_plan.h"
#include "schema_planner.h"
#include "sql_dialect.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QVariant>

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
    : m_connection(connection), m_transaction(connection), m_options(options), m_report(report) {}

bool DatabasePush::push(const QList<TypeDefinition> &types, bool wholeSystem,
                        const QStringList &modules, const QList<ChainDefinition> &chains,
                        QStringList &errors) {
    QString error;
    // Reading and writing in one transaction; a push that writes waits for any other first.
    if (!m_transaction.begin(!m_options.planOnly, m_report, error)) {
        errors.append(error);
        return false;
    }
    const SqlDialect dialect(m_connection);
    ExistingSchema existing;
    const QString onlyType = wholeSystem || types.size() != 1 ? QString() : types.first().name;
    if (!existing.read(m_connection, dialect, onlyType, error))
        return rollBack(errors, error);
    SchemaPlan plan;
    SchemaPlanner planner(m_connection, dialect, existing, m_options.allowDataLoss,
                          m_options.foreignModuleFile);
    if (!planner.plan(types, wholeSystem, modules, chains, plan, errors)) {
        if (m_options.planned) {
            m_options.planned->errors = errors;
            m_report.line(QString::fromUtf8(m_options.planned->toJson()));
        }
        return rollBack(errors, QString());
    }
    // No value may arrive between the checks and the changes they allow.
    if (!m_options.planOnly && !m_transaction.lockAgainstWriters(plan.checkedTables(), error))
        return rollBack(errors, error);
    bool fails = false;
    QList<qlonglong> counts;
    if (!checkData(plan, fails, counts, error))
        return rollBack(errors, error);
    const QByteArray state = digest(existing, counts, types, wholeSystem, modules, chains);
    if (m_options.planned) {
        m_options.planned->digest = state;
        describe(plan, *m_options.planned);
        m_report.line(QString::fromUtf8(m_options.planned->toJson()));
    } else {
        for (const QString &refusal : plan.refusals())
            m_report.line(refusal);
        for (const QString &notice : plan.notices())
            m_report.line(notice);
    }
    if (m_options.planOnly) {
        if (!m_options.planned)
            print(plan);
        rollBack(errors, QString());
        return plan.refusals().isEmpty();
    }
    if (m_options.reviewed) {
        PlanDocument now;
        describe(plan, now);
        QStringList reviewedSql;
        QStringList nowSql;
        for (const PlanDocument::Step &step : m_options.reviewed->steps)
            reviewedSql.append(step.sql);
        for (const PlanDocument::Step &step : now.steps)
            nowSql.append(step.sql);
        if (m_options.reviewed->digest != state || reviewedSql != nowSql)
            return rollBack(errors, translated("nothing was written: the database or the "
                                               "definitions changed since the plan was made"));
    }
    if (fails)
        return rollBack(errors, translated("nothing was written: a change would fail"));
    if (!plan.refusals().isEmpty())
        return rollBack(errors, translated("nothing was written: changes would lose data "
                                           "(--allow-data-loss applies them)"));
    if (!apply(plan, error))
        return rollBack(errors, error);
    if (!m_transaction.commit(error))
        return rollBack(errors, error);
    return true;
}

bool DatabasePush::checkData(SchemaPlan &plan, bool &fails, QList<qlonglong> &counts,
                             QString &error) {
    for (const DataCheck &check : plan.checks()) {
        QSqlQuery query(m_connection.database());
        const QString sql =
            QStringLiteral("SELECT count(*) FROM ") + m_connection.quoted(check.table) +
            (check.condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + check.condition);
        if (!query.exec(sql) || !query.next()) {
            error = translated("cannot read the database: %1")
                        .arg(m_connection.describe(query.lastError()));
            return false;
        }
        const qlonglong count = query.value(0).toLongLong();
        counts.append(count);
        if (count == 0)
            continue;
        const QString reason = lost(check, count);
        plan.mark(check.table, check.column, check.risk, reason);
        if (check.risk == PlanStep::Risk::Fails) {
            fails = true;
            plan.refuse(translated("[!] %1 would fail: %2").arg(check.what, reason));
        } else if (m_options.allowDataLoss) {
            plan.notice(translated("[!] %1: applied, stored data may be lost (%2)")
                            .arg(check.what, reason));
        } else {
            plan.refuse(
                translated("[!] %1 not applied: would lose data (%2)").arg(check.what, reason));
        }
    }
    return true;
}

QString DatabasePush::lost(const DataCheck &check, qlonglong count) {
    const QString number = QString::number(count);
    switch (check.unit) {
    case DataCheck::Unit::Values:
        return count == 1 ? translated("column %1 of %2: 1 value").arg(check.column, check.table)
                          : translated("column %1 of %2: %3 values")
                                .arg(check.column, check.table, number);
    case DataCheck::Unit::Nulls:
        return count == 1
                   ? translated("column %1 of %2: 1 null").arg(check.column, check.table)
                   : translated("column %1 of %2: %3 nulls").arg(check.column, check.table, number);
    case DataCheck::Unit::Rows:
        break;
    }
    return count == 1 ? translated("table %1: 1 row").arg(check.table)
                      : translated("table %1: %2 rows").arg(check.table, number);
}

void DatabasePush::describe(const SchemaPlan &plan, PlanDocument &document) {
    document.messages = plan.refusals() + plan.notices();
    document.steps.clear();
    // In the order the push runs them; each step knows its group's type.
    QHash<const PlanStep *, QString> types;
    for (const SchemaPlan::Group &group : plan.groups()) {
        for (const PlanStep &step : group.steps)
            types.insert(&step, group.typeName);
    }
    inOrder(plan, false, [&](const PlanStep &step) {
        static const char *const risks[] = {"none", "data loss", "fails"};
        document.steps.append({types.value(&step), step.table, step.column,
                               step.catalogue ? QStringLiteral("catalogue") : step.kind,
                               QLatin1String(risks[int(step.risk)]), step.reason, shown(step)});
        return true;
    });
}

QByteArray DatabasePush::digest(const ExistingSchema &existing, const QList<qlonglong> &counts,
                                const QList<TypeDefinition> &types, bool wholeSystem,
                                const QStringList &modules, const QList<ChainDefinition> &chains) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << existing.stateDigest() << counts << wholeSystem << modules;
    for (const TypeDefinition &type : types)
        out << type.digest();
    for (const ChainDefinition &chain : chains)
        out << chain.file << chain.name << chain.members;
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
}

bool DatabasePush::inOrder(const SchemaPlan &plan, bool reportDone,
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
        if (reportDone && !group.typeName.isEmpty())
            m_report.typeDone(group.typeName);
    }
    return true;
}

bool DatabasePush::apply(const SchemaPlan &plan, QString &error) {
    return inOrder(plan, true, [&](const PlanStep &step) {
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
    inOrder(plan, false, [this](const PlanStep &step) {
        m_report.statement(shown(step) + QLatin1Char(';'));
        return true;
    });
}

bool DatabasePush::rollBack(QStringList &errors, const QString &reason) {
    if (!reason.isEmpty())
        errors.append(reason);
    QString error;
    if (!m_transaction.rollBack(error) && !m_options.planOnly)
        errors.append(error);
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
