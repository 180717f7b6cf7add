// "Database changes": what a push would do, reviewed before anything runs.
#include "app/review/database_changes_dialog.h"

#include "app/review/plan_step_model.h"
#include "app/review/review_view.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// What a step does and what stands against it, as a line of a message.
QString stepSummary(const PlanDocument::Step &step) {
    // Joins the kind text, the table and the reason as "kind table: reason", one line per step in
    // the confirmation and blocked messages.
    return QStringLiteral("%1 %2: %3")
        .arg(PlanDocument::kindText(step.kind), step.table, step.reason);
}

} // namespace

DatabaseChangesDialog::DatabaseChangesDialog(const PlanDocument &plan, QWidget *parent)
    : QDialog(parent), m_plan(plan), m_model(new PlanStepModel(this)),
      m_table(new QTableView(this)), m_sql(new QPlainTextEdit(this)), m_blocked(new QLabel(this)) {
    setWindowTitle(tr("Database changes"));
    // The dialog holds its own copy of the plan in m_plan, so the steps the model shows and the
    // script it exports come from the same plan.
    m_model->setSteps(m_plan.steps);

    m_table->setObjectName(QStringLiteral("planSteps"));
    m_table->setModel(m_model);
    ReviewView::setUpList(*m_table);
    m_table->horizontalHeader()->setStretchLastSection(true);
    // Column widths are set after the model is attached, so they fit the actual step texts.
    m_table->resizeColumnsToContents();

    m_sql->setObjectName(QStringLiteral("stepSql"));
    m_sql->setReadOnly(true);
    m_sql->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_sql->setFont(ReviewView::fixedFont());

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(m_table);
    splitter->addWidget(m_sql);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);

    m_blocked->setObjectName(QStringLiteral("blockedReason"));
    m_blocked->setWordWrap(true);
    m_blocked->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *exportButton =
        buttons->addButton(tr("Export SQL..."), QDialogButtonBox::ActionRole);
    m_apply = buttons->addButton(tr("Apply"), QDialogButtonBox::AcceptRole);
    m_applyWithDataLoss =
        buttons->addButton(tr("Apply with data loss"), QDialogButtonBox::AcceptRole);
    QPushButton *cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    // Enter must not apply by accident; the safe answer is the default.
    for (QPushButton *button : {exportButton, m_apply, m_applyWithDataLoss, cancel})
        button->setAutoDefault(false);
    cancel->setDefault(true);

    // Plan errors and failing steps both block: any of them disables both apply buttons. "Apply
    // with data loss" is offered only when at least one step loses data.
    const QString reason = blockedReason();
    m_blocked->setText(reason);
    m_blocked->setVisible(!reason.isEmpty());
    m_apply->setEnabled(reason.isEmpty());
    m_applyWithDataLoss->setEnabled(reason.isEmpty() &&
                                    !m_plan.stepsAt(PlanDocument::Step::Risk::DataLoss).isEmpty());

    connect(exportButton, &QPushButton::clicked, this, &DatabaseChangesDialog::askForExportPath);
    // A plain Apply accepts at once and leaves m_allowDataLoss false. Data loss is allowed only
    // through confirmDataLoss.
    connect(m_apply, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_applyWithDataLoss, &QPushButton::clicked, this,
            &DatabaseChangesDialog::confirmDataLoss);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &DatabaseChangesDialog::showSelectedSql);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(m_blocked);
    layout->addWidget(buttons);
    resize(900, 600);

    // The currentRowChanged connection above must exist before this line, so that selecting row 0
    // fills the SQL pane on opening.
    if (m_model->rowCount() > 0)
        m_table->selectRow(0);
}

bool DatabaseChangesDialog::allowDataLoss() const {
    return m_allowDataLoss;
}

bool DatabaseChangesDialog::exportSql(const QString &path, QString &error) const {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // export leaves an existing file at path as it was.
    QSaveFile file(path);
    // The checks stop at the first failure, and errorString describes whichever step failed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) ||
        file.write(m_plan.script().toUtf8()) < 0 || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

void DatabaseChangesDialog::showSelectedSql() {
    const QModelIndex current = m_table->selectionModel()->currentIndex();
    m_sql->setPlainText(current.isValid() ? m_model->sql(current.row()) : QString());
}

void DatabaseChangesDialog::askForExportPath() {
    QFileDialog chooser(this, tr("Export SQL..."), QString(), tr("SQL files (*.sql)"));
    chooser.setObjectName(QStringLiteral("exportSqlChooser"));
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setDefaultSuffix(QStringLiteral("sql"));
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    // Cancelling, or accepting with no file chosen, does nothing.
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return;
    QString error;
    if (!exportSql(chooser.selectedFiles().constFirst(), error))
        QMessageBox::warning(this, tr("Export SQL..."), error);
}

void DatabaseChangesDialog::confirmDataLoss() {
    QStringList lost;
    // Every data-loss step is listed, so the user confirms the losses by name rather than by
    // count.
    for (const PlanDocument::Step &step : m_plan.stepsAt(PlanDocument::Step::Risk::DataLoss))
        lost.append(stepSummary(step));
    QMessageBox question(QMessageBox::Warning, tr("Apply with data loss"),
                         tr("These steps lose stored data:"), QMessageBox::Yes | QMessageBox::No,
                         this);
    question.setInformativeText(lost.join(QLatin1Char('\n')) + QLatin1String("\n\n") +
                                tr("Apply them?"));
    // No is both the default and the escape button, so Enter or Esc declines.
    question.setDefaultButton(QMessageBox::No);
    question.setEscapeButton(QMessageBox::No);
    if (question.exec() != QMessageBox::Yes)
        return;
    // The flag is set before accept(), so the caller's finished handler reads true from
    // allowDataLoss().
    m_allowDataLoss = true;
    accept();
}

QString DatabaseChangesDialog::blockedReason() const {
    // Plan errors come first, then the failing steps. For example, one error and two failing steps
    // give the heading followed by three lines.
    QStringList reasons = m_plan.errors;
    for (const PlanDocument::Step &step : m_plan.stepsAt(PlanDocument::Step::Risk::Fails))
        reasons.append(stepSummary(step));
    if (reasons.isEmpty())
        return QString();
    return tr("The plan cannot be applied:") + QLatin1Char('\n') + reasons.join(QLatin1Char('\n'));
}
