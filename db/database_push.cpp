// One push: reads the database, plans the changes, then prints or applies them in one transaction.
#include "database_push.h"

#include "database_connection.h"
#include "existing_schema.h"
#include "push_report.h"
#include "push_transaction.h"
#include "schema_plan.h"
#include "schema_planner.h"
#include "sql_dialect.h"

#include "model/plan_document.h"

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

// What the catalogue's own tables and their indexes lock in a push.
const int cataloguesLocks = 64;

// The catalogue keeps empty texts, never NULL, so that reading a row back gives what was written.
QVariant bindable(const QVariant &value) {
    if (value.type() == QVariant::String && value.toString().isNull())
        return QStringLiteral("");
    return value;
}

PlanDocument::Step::Risk documented(PlanStep::Risk risk) {
    switch (risk) {
    case PlanStep::Risk::DataLoss:
        return PlanDocument::Step::Risk::DataLoss;
    case PlanStep::Risk::Fails:
        return PlanDocument::Step::Risk::Fails;
    case PlanStep::Risk::None:
        break;
    }
    return PlanDocument::Step::Risk::None;
}

// A new table or column, which batches create ahead of the rest of a large push.
bool adds(const PlanStep &step) {
    return !step.catalogue && (step.kind == PlanDocument::Kind::CreateTable ||
                               step.kind == PlanDocument::Kind::AddColumn);
}

// The catalogue rows that batches write with the tables and columns they create.
bool records(const PlanStep &step) {
    return step.catalogue && (step.kind == PlanDocument::Kind::RecordTable ||
                              step.kind == PlanDocument::Kind::CreateCatalogue);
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
    // Batches take the new tables and columns out of the one transaction; what is left must fit.
    const bool batching = !m_batched;
    const int budget = lockBudget();
    const int needed = locksNeeded(plan, !batching);
    QString tooLarge;
    if (budget > 0 && needed > budget) {
        fails = true;
        tooLarge = translated("[!] the push would take about %1 locks in one transaction; the "
                              "server has room for %2 (max_locks_per_transaction): raise it, or "
                              "push fewer types at a time")
                       .arg(needed)
                       .arg(budget);
        plan.refuse(tooLarge);
    }
    if (m_options.reviewed && m_batched) {
        // Between batches other sessions may write: the rest runs only as it was reviewed.
        PlanDocument rest;
        describe(plan, rest);
        if (rest.steps != m_reviewedRest)
            return rollBack(
                errors, translated("the database changed while the plan was being applied: only "
                                   "its new tables and columns were written, empty, and recorded "
                                   "as zef.exe's; plan again to apply the rest"));
    } else if (m_options.reviewed) {
        // A reviewed plan that went stale is refused before any line says what the push would do.
        PlanDocument now;
        describe(plan, now);
        QStringList reviewedSql;
        QStringList nowSql;
        for (const PlanDocument::Step &step : m_options.reviewed->steps)
            reviewedSql.append(step.sql);
        for (const PlanDocument::Step &step : now.steps)
            nowSql.append(step.sql);
        if (m_options.reviewed->digest != state || reviewedSql != nowSql) {
            // The message is translated; the window tells this refusal from others by the marker.
            m_report.line(PlanDocument::staleMarker());
            return rollBack(errors, translated("nothing was written: the database or the "
                                               "definitions changed since the plan was made"));
        }
    }
    if (m_options.planned) {
        m_options.planned->digest = state;
        describe(plan, *m_options.planned);
        if (!tooLarge.isEmpty())
            m_options.planned->errors.append(tooLarge);
        m_report.line(QString::fromUtf8(m_options.planned->toJson()));
    } else if (!m_batched) {
        // Listed once: a push that planned again after its batches found the same.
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
    if (fails)
        return rollBack(errors, translated("nothing was written: a change would fail"));
    if (!plan.refusals().isEmpty())
        return rollBack(errors, translated("nothing was written: changes would lose data "
                                           "(--allow-data-loss applies them)"));
    if (batching && budget > 0 && locksNeeded(plan, true) > budget) {
        // More locks than the server has room for: the new tables and columns go first, in
        // committed batches, and the push then plans again. A failure on the way leaves only
        // empty tables and columns that are recorded as zef.exe's, which the next push adopts.
        if (m_options.reviewed) {
            PlanDocument rest;
            describe(plan, rest, false);
            m_reviewedRest = rest.steps;
        }
        if (!applyInBatches(plan, budget, error))
            return rollBack(errors, error);
        m_batched = true;
        m_prepared.clear();
        return push(types, wholeSystem, modules, chains, errors);
    }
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

void DatabasePush::describe(const SchemaPlan &plan, PlanDocument &document, bool withBatched) {
    document.messages = plan.refusals() + plan.notices();
    document.steps.clear();
    // In the order the push runs them; each step knows its group's type.
    QHash<const PlanStep *, QString> types;
    for (const SchemaPlan::Group &group : plan.groups()) {
        for (const PlanStep &step : group.steps)
            types.insert(&step, group.typeName);
    }
    inOrder(plan, false, [&](const PlanStep &step) {
        if (!withBatched && (adds(step) || records(step)))
            return true;
        document.steps.append(
            {types.value(&step), step.table, step.column,
             PlanDocument::kindName(step.catalogue ? PlanDocument::Kind::Catalogue : step.kind),
             documented(step.risk), step.reason, shown(step), step.drift});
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
    bool edited = false;
    const bool done = inOrder(plan, true, [&](const PlanStep &step) {
        if (step.kind != PlanDocument::Kind::EditTableDefinition)
            return run(step, error);
        // Only for the edit: the flag also silences SQLite's checks of other schema changes.
        QSqlQuery pragma(m_connection.database());
        pragma.exec(QStringLiteral("PRAGMA writable_schema = ON"));
        edited = run(step, error);
        pragma.exec(QStringLiteral("PRAGMA writable_schema = OFF"));
        return edited;
    });
    if (!done || !edited)
        return done;
    // Other connections read the schema again when its version moves.
    QSqlQuery query(m_connection.database());
    if (!query.exec(QStringLiteral("PRAGMA schema_version")) || !query.next()) {
        error = translated("cannot read the database: %1")
                    .arg(m_connection.describe(query.lastError()));
        return false;
    }
    const int version = query.value(0).toInt();
    query.finish();
    if (query.exec(QStringLiteral("PRAGMA schema_version = %1").arg(version + 1)))
        return true;
    error = translated("the database refused %1: %2")
                .arg(query.lastQuery(), m_connection.describe(query.lastError()));
    return false;
}

bool DatabasePush::run(const PlanStep &step, QString &error) {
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
}

int DatabasePush::lockBudget() const {
    if (m_connection.settings().engine != ConnectionSettings::Engine::PostgreSQL)
        return 0;
    QSqlQuery query(m_connection.database());
    if (!query.exec(QStringLiteral("SELECT current_setting('max_locks_per_transaction')::int * "
                                   "(current_setting('max_connections')::int + "
                                   "current_setting('max_prepared_transactions')::int)")) ||
        !query.next())
        return 0;
    // The table is shared by every session of the server: a push takes at most half of it.
    return query.value(0).toInt() / 2;
}

int DatabasePush::locksNeeded(const SchemaPlan &plan, bool withAdditions) {
    // A new table locks itself, its key index and sequence, its toast table and index, and the
    // table its key points to; a changed one itself and its toast table.
    QHash<QString, int> perTable;
    for (const SchemaPlan::Group &group : plan.groups()) {
        for (const PlanStep &step : group.steps) {
            if (step.catalogue || (!withAdditions && adds(step)))
                continue;
            const bool creates = step.kind == PlanDocument::Kind::CreateTable;
            perTable[step.table] = qMax(perTable.value(step.table), creates ? 8 : 2);
        }
    }
    int needed = cataloguesLocks;
    for (const int locks : perTable)
        needed += locks;
    return needed;
}

bool DatabasePush::applyInBatches(const SchemaPlan &plan, int budget, QString &error) {
    QList<const PlanStep *> batch;
    int cost = cataloguesLocks;
    bool first = true;
    const auto flush = [&]() {
        // The first batch runs in the transaction that planned and holds the push lock.
        if (!first && !m_transaction.begin(true, m_report, error))
            return false;
        first = false;
        for (const PlanStep *step : batch) {
            if (!run(*step, error))
                return false;
        }
        batch.clear();
        cost = cataloguesLocks;
        return m_transaction.commit(error);
    };
    for (const SchemaPlan::Group &group : plan.groups()) {
        QList<const PlanStep *> tables;
        QList<const PlanStep *> rows;
        int groupCost = 0;
        for (const PlanStep &step : group.steps) {
            if (adds(step)) {
                tables.append(&step);
                groupCost += step.kind == PlanDocument::Kind::CreateTable ? 8 : 2;
            } else if (records(step)) {
                rows.append(&step);
            }
        }
        if (!batch.isEmpty() && cost + groupCost > budget && !flush())
            return false;
        batch += rows.isEmpty() || rows.first()->kind != PlanDocument::Kind::CreateCatalogue
                     ? tables + rows
                     : rows + tables;
        cost += groupCost;
    }
    return flush();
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
