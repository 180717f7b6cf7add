// One push: reads the database, plans the changes, then prints or applies them in one critical
// section.
#pragma once

#include "chain_definition.h"
#include "data_check.h"
#include "push_transaction.h"
#include "type_definition.h"

#include "model/plan_document.h"

#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QStringList>

#include <functional>

class DatabaseConnection;
class ExistingSchema;
class PushReport;
class SchemaPlan;
struct PlanStep;

class DatabasePush {
public:
    struct Options {
        bool planOnly = false;
        bool allowDataLoss = false;
        // The types come from a module file outside the definition directory, which may share
        // a module's name but does not decide where a type belongs.
        bool foreignModuleFile = false;
        // Planning: filled with the plan as programs read it, which is printed in place of the
        // SQL.
        PlanDocument *planned = nullptr;
        // Applying a reviewed plan: the push goes on only when it would make exactly its steps
        // from the state it was made from.
        const PlanDocument *reviewed = nullptr;
    };

    DatabasePush(DatabaseConnection &connection, const Options &options, PushReport &report);

    // True when the database now matches the definitions (or, planning only,
    // would). Otherwise nothing has changed and errors says why; refused
    // changes that would lose data are reported as lines and fail the push.
    bool push(const QList<TypeDefinition> &types, bool wholeSystem, const QStringList &modules,
              const QList<ChainDefinition> &chains, QStringList &errors);

private:
    // Asks the stored data each question of the plan, marking its steps, refusals and notices;
    // fails is set when a step would fail whatever the options.
    bool checkData(SchemaPlan &plan, bool &fails, QList<qlonglong> &counts, QString &error);
    static QString lost(const DataCheck &check, qlonglong count);
    // withBatched false leaves out the steps that batches run.
    void describe(const SchemaPlan &plan, PlanDocument &document, bool withBatched = true);
    // The state a plan is made from: the database as read, the answers of the data checks and
    // the definitions.
    static QByteArray digest(const ExistingSchema &existing, const QList<qlonglong> &counts,
                             const QList<TypeDefinition> &types, bool wholeSystem,
                             const QStringList &modules, const QList<ChainDefinition> &chains);
    // Visits the steps in the order a push runs them, with reportDone reporting each type done
    // after its own:
    // first every catalogue row, through the few prepared statements they share, as SQLite
    // prepares every statement again after each table it creates or changes; then the tables.
    // Stops when visit returns false.
    bool inOrder(const SchemaPlan &plan, bool reportDone,
                 const std::function<bool(const PlanStep &)> &visit);
    bool apply(const SchemaPlan &plan, QString &error);
    bool run(const PlanStep &step, QString &error);
    // PostgreSQL keeps the locks of every transaction in one table of fixed size: how many a push
    // may take; 0 for no limit.
    int lockBudget() const;
    // Without additions, the locks of the steps that batches cannot take out of the transaction.
    static int locksNeeded(const SchemaPlan &plan, bool withAdditions);
    // Creates the plan's new tables and columns (and the catalogue they are recorded in) in
    // committed transactions that each stay within budget.
    bool applyInBatches(const SchemaPlan &plan, int budget, QString &error);
    void print(const SchemaPlan &plan);
    bool rollBack(QStringList &errors, const QString &reason);
    QString shown(const PlanStep &step) const;

    DatabaseConnection &m_connection;
    PushTransaction m_transaction;
    // Prepared statements live until the transaction ends: PostgreSQL cannot free them
    // inside a failed transaction.
    QHash<QString, QSqlQuery> m_prepared;
    Options m_options;
    // The new tables and columns of this push are in place; what is left is planned again.
    bool m_batched = false;
    // Applying a reviewed plan in batches: the steps it had left after them, which planning
    // again must find unchanged.
    QList<PlanDocument::Step> m_reviewedRest;
    PushReport &m_report;
};
