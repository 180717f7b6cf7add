// "Save to DB" with a review: plans the push with zef.exe, shows "Database changes" and applies
// exactly the reviewed plan through the runner, offering to plan again when it went stale.
#include "app/review/database_push_review.h"

#include "app/review/database_changes_dialog.h"
#include "app/zef_console_process.h"
#include "framework/regular_file.h"
#include "model/plan_document.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryFile>
#include <QWidget>

// The review is parented to the window, so it is deleted with it. m_planner reads the tool's
// output as a PlanDocument.
DatabasePushReview::DatabasePushReview(ZefConsoleProcess &runner, QWidget *window)
    : QObject(window), m_runner(runner), m_window(window),
      m_planner(ZefJsonProcess::readDocument<PlanDocument>, velmoric::read_limit::plan) {
    connect(&m_planner, &ZefJsonProcess::signalDone, this, &DatabasePushReview::slotPlanned);
    connect(&m_runner, &ZefConsoleProcess::statusUpdate, this, &DatabasePushReview::slotApplied);
}

DatabasePushReview::~DatabasePushReview() = default;

bool DatabasePushReview::isBusy() const {
    // Also busy while the runner runs a job this object did not start, so a second push cannot
    // overlap it.
    return m_state != State::Idle || m_runner.isRunning();
}

void DatabasePushReview::reviewType(const QString &moduleFilePath, const QString &typeName) {
    // The scope is kept in m_scope so that planning again after a stale plan uses the same
    // arguments.
    m_scope = QStringList{QStringLiteral("-i"), moduleFilePath, QStringLiteral("-t"), typeName};
    // 0 stands for a single type and is what signalApplyStarted later receives.
    m_typeCount = 0;
    emit signalLog(Save, tr("Planning the database changes of type %1...").arg(typeName));
    plan();
}

void DatabasePushReview::reviewAllTypes(int typeCount) {
    m_scope = QStringList{QStringLiteral("-x")};
    m_typeCount = typeCount;
    emit signalLog(Save, tr("Planning the database changes of all types..."));
    plan();
}

void DatabasePushReview::plan() {
    m_state = State::Planning;
    // The previous plan text is cleared so an earlier plan cannot reach apply().
    m_planJson.clear();
    m_planner.start(
        m_runner.program(),
        QStringList{QStringLiteral("--plan"), QStringLiteral("--format"), QStringLiteral("json")} +
            m_scope);
}

void DatabasePushReview::slotPlanned(const ZefJsonProcess::Outcome &outcome) {
    using End = ZefJsonProcess::Outcome::End;
    // zef.exe says on standard error why it could not plan, the plan's own errors included.
    for (const QString &line : outcome.errorLines)
        emit signalLog(Error, line);
    // A start failure is reported before the visibility check, so it is logged even if the window
    // has closed.
    if (outcome.end == End::FailedToStart) {
        emit signalLog(Error, tr("Failed to start zef.exe, code: ") +
                                  QString::number(QProcess::FailedToStart));
        fail();
        return;
    }
    // The window was closed meanwhile: nobody is left to review the plan.
    if (!m_window->isVisible()) {
        m_state = State::Idle;
        return;
    }
    // Non-null only when the output was read as a PlanDocument.
    const auto *plan = std::any_cast<PlanDocument>(&outcome.document);
    if (!plan) {
        // Too much output shows the process's own message. A clean exit with an unreadable plan
        // names the read failure, and any other end gives a plain "Planning failed".
        emit signalLog(Error, outcome.end == End::TooMuchOutput ? outcome.failure
                              : outcome.end == End::Exited && outcome.exitCode == 0
                                  ? tr("zef.exe gave no plan: %1").arg(outcome.failure)
                                  : tr("Planning failed"));
        fail();
        return;
    }
    // An empty plan has no errors and no steps, so no dialog opens and the push counts as a
    // success.
    if (plan->isEmpty()) {
        m_state = State::Idle;
        emit signalLog(Success, tr("The database is up to date."));
        emit statusUpdate(true);
        return;
    }
    // The raw output, not the parsed plan, is kept for the runner, so it applies exactly the plan
    // that was reviewed.
    m_planJson = outcome.output;
    review(*plan);
}

void DatabasePushReview::review(const PlanDocument &plan) {
    m_state = State::Reviewing;
    // The dialog deletes itself on close. finished is emitted before that, so the lambda can still
    // read allowDataLoss().
    auto *dialog = new DatabaseChangesDialog(plan, m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
        if (result == QDialog::Accepted) {
            apply(dialog->allowDataLoss());
            return;
        }
        m_state = State::Idle;
        emit signalLog(Info, tr("Nothing was written to the database"));
    });
    dialog->open();
}

void DatabasePushReview::apply(bool allowDataLoss) {
    // Each apply gets a new temporary file, and replacing the pointer drops the previous one.
    m_planFile = std::make_unique<QTemporaryFile>();
    // The plan holds the data it checked for loss; nobody else needs to read it.
    if (!m_planFile->open() ||
        !m_planFile->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        m_planFile->write(m_planJson) != m_planJson.size() || !m_planFile->flush()) {
        emit signalLog(Error,
                       tr("Cannot write the plan for zef.exe: %1").arg(m_planFile->errorString()));
        fail();
        return;
    }
    // The state is set before applyPlan so that slotApplied accepts the runner's status for this
    // run.
    m_state = State::Applying;
    emit signalApplyStarted(m_typeCount);
    m_runner.applyPlan(m_planFile->fileName(), allowDataLoss);
}

void DatabasePushReview::slotApplied(bool status) {
    // Status reports from runs this object did not start are ignored.
    if (m_state != State::Applying)
        return;
    m_state = State::Idle;
    // The plan file is dropped once the runner has reported back.
    m_planFile.reset();
    if (!status && m_runner.planWasStale()) {
        offerToPlanAgain();
        return;
    }
    emit statusUpdate(status);
}

void DatabasePushReview::offerToPlanAgain() {
    // The state stays non-idle while the box is open, so isBusy() keeps other pushes out.
    m_state = State::Reviewing;
    auto *box = new QMessageBox(QMessageBox::Warning, tr("Database changes"),
                                tr("Nothing was written: the database or the definitions changed "
                                   "since the plan was made."),
                                QMessageBox::Cancel, m_window);
    box->setObjectName(QStringLiteral("stalePlanBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setInformativeText(tr("Plan again to review the changes as they are now."));
    QPushButton *again = box->addButton(tr("Plan again"), QMessageBox::AcceptRole);
    box->button(QMessageBox::Cancel)->setText(tr("Cancel"));
    box->setDefaultButton(again);
    // Any close other than clicking "Plan again", including Cancel or Esc, ends the review with
    // nothing written.
    connect(box, &QMessageBox::finished, this, [this, box, again] {
        if (box->clickedButton() == again) {
            emit signalLog(Save, tr("Planning the database changes again..."));
            plan();
            return;
        }
        m_state = State::Idle;
        emit signalLog(Info, tr("Nothing was written to the database"));
    });
    box->open();
}

// Shared end of every planning or writing failure: the state returns to idle and the caller gets a
// failed status.
void DatabasePushReview::fail() {
    m_state = State::Idle;
    emit statusUpdate(false);
}
