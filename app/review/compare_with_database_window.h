// "Compare with database": what the database holds that the definitions do not say, read by
// zef.exe --compare without blocking the editor, and the columns the user takes into the
// definitions. Nothing is written to the database from here.
#pragma once

#include "app/review/field_taker.h"
#include "app/review/zef_json_process.h"

#include "model/database_comparison.h"

#include <QDialog>

class ComparisonFindingModel;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class ZefTreeModel;

class CompareWithDatabaseWindow : public QDialog {
    Q_OBJECT
public:
    // program is zef.exe; the comparison starts at once.
    CompareWithDatabaseWindow(ZefTreeModel &model, const QString &program,
                              QWidget *parent = nullptr);
    ~CompareWithDatabaseWindow() override;

    // Runs the comparison again; ignored while one runs.
    void compare();
    bool isComparing() const;

signals:
    // A comparison ended, shown or failed.
    void signalCompared(bool ok);

private:
    void slotCompared(const ZefJsonProcess::Outcome &outcome);
    void failed(const QString &reason);
    void present(const DatabaseComparison &comparison);
    // Shows what the selected finding is and whether it can be taken.
    void showSelected();
    void takeSelected();
    // The finding of the selected row; null when none is selected.
    const DatabaseComparison::Finding *selected() const;

    ZefTreeModel &m_model;
    FieldTaker m_taker;
    ZefJsonProcess m_process;
    QString m_program;
    DatabaseComparison m_comparison;
    bool m_unsavedAtStart = false;
    ComparisonFindingModel *m_findings;
    QLabel *m_status;
    QProgressBar *m_busy;
    QLabel *m_notes;
    QTableView *m_table;
    QLabel *m_detail;
    QPushButton *m_take;
    QPushButton *m_again;
};
