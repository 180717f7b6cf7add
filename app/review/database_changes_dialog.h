// "Database changes": what a push would do, reviewed before anything runs. The caller applies the
// plan after the dialog is accepted, with data loss allowed only when allowDataLoss() says so.
#pragma once

#include "model/plan_document.h"

#include <QDialog>

class PlanStepModel;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;

class DatabaseChangesDialog : public QDialog {
    Q_OBJECT
public:
    DatabaseChangesDialog(const PlanDocument &plan, QWidget *parent = nullptr);

    // True when the user chose "Apply with data loss" and confirmed the steps it loses.
    bool allowDataLoss() const;
    // Writes the plan's statements to path; false, with error set, when the file cannot be written.
    bool exportSql(const QString &path, QString &error) const;

private:
    void showSelectedSql();
    void askForExportPath();
    void confirmDataLoss();
    QString blockedReason() const;

    PlanDocument m_plan;
    PlanStepModel *m_model;
    QTableView *m_table;
    QPlainTextEdit *m_sql;
    QLabel *m_blocked;
    QPushButton *m_apply;
    QPushButton *m_applyWithDataLoss;
    bool m_allowDataLoss = false;
};
