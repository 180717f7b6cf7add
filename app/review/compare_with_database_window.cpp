// "Compare with database": what the database holds that the definitions do not say.
#include "app/review/compare_with_database_window.h"

#include "app/review/comparison_finding_model.h"
#include "app/review/review_view.h"

#include "framework/regular_file.h"
#include "tree/zef_tree_model.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {

// The tool's reason: its error lines without the program's name in front.
QString toolReason(QStringList lines) {
    // Each line loses a leading "zef.exe: " prefix, which is the nine characters that mid(9)
    // drops, so "zef.exe: table gone" becomes "table gone". The list arrives by value, so the
    // caller's list is not changed.
    for (QString &line : lines) {
        if (line.startsWith(QLatin1String("zef.exe: ")))
            line = line.mid(9);
    }
    // Trimming makes blank error output give an empty reason. slotCompared reads an empty reason
    // as "the tool said nothing" and falls back to the exit code or the parse failure.
    return lines.join(QLatin1Char('\n')).trimmed();
}

} // namespace

CompareWithDatabaseWindow::CompareWithDatabaseWindow(ZefTreeModel &model, const QString &program,
                                                     QWidget *parent)
    : QDialog(parent), m_model(model), m_taker(model),
      m_process(ZefJsonProcess::readDocument<DatabaseComparison>, velmoric::read_limit::plan),
      m_program(program), m_findings(new ComparisonFindingModel(
                              [this](const DatabaseComparison::Finding &finding) {
                                  // The model asks through this callback and keeps no comparison
                                  // of its own. It reads m_comparison as present() last set it, so
                                  // present() must store the comparison before it hands over the
                                  // rows.
                                  return m_taker.isTaken(m_comparison, finding);
                              },
                              this)),
      m_status(new QLabel(this)), m_busy(new QProgressBar(this)), m_notes(new QLabel(this)),
      m_table(new QTableView(this)), m_detail(new QLabel(this)) {
    setWindowTitle(tr("Compare with database"));
    m_status->setObjectName(QStringLiteral("comparisonStatus"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_busy->setObjectName(QStringLiteral("comparing"));
    // A range of 0 to 0 makes QProgressBar show a moving busy indicator instead of a percentage.
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    m_notes->setObjectName(QStringLiteral("comparisonNotes"));
    m_notes->setWordWrap(true);

    m_table->setObjectName(QStringLiteral("comparisonFindings"));
    m_table->setModel(m_findings);
    ReviewView::setUpList(*m_table);
    m_table->horizontalHeader()->setStretchLastSection(true);

    m_detail->setObjectName(QStringLiteral("findingDetail"));
    m_detail->setWordWrap(true);
    m_detail->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *buttons = new QDialogButtonBox(this);
    m_take = buttons->addButton(tr("Take into definitions"), QDialogButtonBox::ActionRole);
    m_again = buttons->addButton(tr("Compare again"), QDialogButtonBox::ActionRole);
    QPushButton *close = buttons->addButton(QDialogButtonBox::Close);
    // With auto-default off, neither action button becomes the default when focused, so Enter does
    // not take a field or start a new run.
    for (QPushButton *button : {m_take, m_again})
        button->setAutoDefault(false);
    close->setText(tr("Close"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_busy);
    layout->addWidget(m_notes);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_detail);
    layout->addWidget(buttons);
    resize(960, 520);

    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_take, &QPushButton::clicked, this, &CompareWithDatabaseWindow::takeSelected);
    connect(m_again, &QPushButton::clicked, this, &CompareWithDatabaseWindow::compare);
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &CompareWithDatabaseWindow::showSelected);
    // A step taken back or done again may give a field back or take it away.
    connect(m_model.history().stack(), &QUndoStack::indexChanged, this, [this] {
        // Only the Definitions column depends on the taken check, so only it is signalled.
        // showSelected then asks canTake again, because its answer may differ after the undo step.
        m_findings->definitionsChanged();
        showSelected();
    });
    // The result arrives asynchronously through signalDone. compare() only starts the process and
    // returns at once.
    connect(&m_process, &ZefJsonProcess::signalDone, this,
            &CompareWithDatabaseWindow::slotCompared);
    // The first run starts while the window is still being built, so the window opens already in
    // its busy state.
    compare();
}

// The tool only reads; a window closed in the middle need not wait for it.
CompareWithDatabaseWindow::~CompareWithDatabaseWindow() = default;

void CompareWithDatabaseWindow::compare() {
    // A second request while the process runs is dropped, so one process object never runs two
    // comparisons at once.
    if (isComparing())
        return;
    // Recorded at the start because the tool reads the saved files. present() reports unsaved
    // changes that existed when this run began, not when it ended.
    m_unsavedAtStart = m_model.hasUnsavedChanges();
    // Clearing the comparison and the rows leaves nothing selected, so showSelected disables the
    // take button and hides the detail while the run is in progress.
    m_comparison = DatabaseComparison();
    m_findings->setFindings({});
    m_status->setText(tr("Comparing the definitions with the database..."));
    m_notes->hide();
    m_busy->show();
    m_again->setEnabled(false);
    showSelected();
    m_process.start(m_program, {QStringLiteral("--compare"), QStringLiteral("--format"),
                                QStringLiteral("json")});
}

bool CompareWithDatabaseWindow::isComparing() const {
    return m_process.isBusy();
}

void CompareWithDatabaseWindow::slotCompared(const ZefJsonProcess::Outcome &outcome) {
    using End = ZefJsonProcess::Outcome::End;
    // The reason is worked out once here but is used only on the Exited path below.
    const QString reason = toolReason(outcome.errorLines);
    switch (outcome.end) {
    case End::FailedToStart:
        failed(tr("zef.exe could not be started: %1").arg(outcome.failure));
        return;
    case End::Crashed:
        failed(tr("zef.exe stopped unexpectedly."));
        return;
    case End::TooMuchOutput:
        failed(outcome.failure);
        return;
    case End::Exited:
        break;
    }
    // any_cast on a pointer gives null instead of throwing when the document is empty or holds
    // another type, for instance when the output could not be read as a comparison.
    const auto *comparison = std::any_cast<DatabaseComparison>(&outcome.document);
    // The fallbacks run in order: the tool's own error text, then the exit code, then the read
    // failure. For example, exit code 2 with no error output gives "zef.exe ended with exit code
    // 2."
    if (outcome.exitCode != 0 || !comparison) {
        failed(!reason.isEmpty() ? reason
               : outcome.exitCode != 0
                   ? tr("zef.exe ended with exit code %1.").arg(outcome.exitCode)
                   : outcome.failure);
        return;
    }
    present(*comparison);
}

// Only the busy state is undone here. The rows stay empty as compare() left them, and Compare
// again is re-enabled so the user can retry.
void CompareWithDatabaseWindow::failed(const QString &reason) {
    m_busy->hide();
    m_again->setEnabled(true);
    m_status->setText(tr("The comparison failed: %1").arg(reason));
    emit signalCompared(false);
}

void CompareWithDatabaseWindow::present(const DatabaseComparison &comparison) {
    // Stored before setFindings, because the model's taken check reads m_comparison as soon as the
    // rows are shown.
    m_comparison = comparison;
    m_busy->hide();
    m_again->setEnabled(true);
    m_status->setText(comparison.findings.isEmpty()
                          ? tr("The database %1 holds nothing the definitions do not say.")
                                .arg(comparison.database)
                          : tr("The database %1 holds what the definitions do not say:")
                                .arg(comparison.database));
    QStringList notes;
    // This note uses the flag recorded in compare(), not the model's state now.
    if (m_unsavedAtStart)
        notes.append(tr("The definitions have unsaved changes: the comparison reads the files as "
                        "they were last saved."));
    if (!comparison.notCompared.isEmpty())
        notes.append(tr("Not compared, as their definitions changed since they were last "
                        "pushed: %1")
                         .arg(comparison.notCompared.join(QStringLiteral(", "))));
    m_notes->setText(notes.join(QLatin1Char('\n')));
    m_notes->setVisible(!notes.isEmpty());
    m_findings->setFindings(comparison.findings);
    m_table->resizeColumnsToContents();
    // Selecting row 0 emits currentRowChanged, which runs showSelected. The explicit call below
    // covers the empty case, where no row becomes current.
    if (!comparison.findings.isEmpty())
        m_table->selectRow(0);
    showSelected();
    emit signalCompared(true);
}

void CompareWithDatabaseWindow::showSelected() {
    const DatabaseComparison::Finding *finding = selected();
    QString reason;
    // canTake may leave a reason in the string. When it does, the detail shows that reason on its
    // own line under the finding's description.
    const bool takeable = finding && m_taker.canTake(m_comparison, *finding, reason);
    m_take->setEnabled(takeable);
    m_detail->setVisible(finding != nullptr);
    if (finding)
        m_detail->setText(reason.isEmpty() ? DatabaseComparison::describe(*finding)
                                           : DatabaseComparison::describe(*finding) +
                                                 QLatin1Char('\n') + reason);
}

void CompareWithDatabaseWindow::takeSelected() {
    // showSelected runs afterwards so the button and the detail reflect the finding's state after
    // the take.
    if (const DatabaseComparison::Finding *finding = selected())
        m_taker.take(m_comparison, *finding);
    showSelected();
}

const DatabaseComparison::Finding *CompareWithDatabaseWindow::selected() const {
    // The current index, not the selection, decides the detail. The returned pointer points into
    // the model's list and lasts only until the next setFindings.
    const QModelIndex current = m_table->selectionModel()->currentIndex();
    return current.isValid() ? &m_findings->finding(current.row()) : nullptr;
}
