// "Save to DB" with a review: plans the push with zef.exe, shows "Database changes" and applies
// exactly the reviewed plan through the runner, offering to plan again when it went stale.
#pragma once

#include "app/review/zef_json_process.h"

#include "tree/log_type.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class PlanDocument;
class QTemporaryFile;
class QWidget;
class ZefConsoleProcess;

class DatabasePushReview : public QObject {
    Q_OBJECT
public:
    // window is the parent of the dialogs; the runner applies the plans and reports as it does
    // for every save.
    DatabasePushReview(ZefConsoleProcess &runner, QWidget *window);
    ~DatabasePushReview() override;

    // From the start of planning until the tool applying the plan has ended, the review included.
    bool isBusy() const;

    // Each returns at once: the plan, the dialog and the push follow as the tool answers.
    void reviewType(const QString &moduleFilePath, const QString &typeName);
    // typeCount: how many types the push of every type reports done.
    void reviewAllTypes(int typeCount);

signals:
    void signalLog(logType type, QString data, QString nname = QString());
    // The push ended, true for success; a stale plan is not reported here but offered again.
    void statusUpdate(bool status);
    // The tool starts applying a reviewed plan that reports typeCount types done; 0 for one type.
    void signalApplyStarted(int typeCount);

private:
    enum class State { Idle, Planning, Reviewing, Applying };

    void plan();
    void slotPlanned(const ZefJsonProcess::Outcome &outcome);
    void review(const PlanDocument &plan);
    void apply(bool allowDataLoss);
    void slotApplied(bool status);
    void offerToPlanAgain();
    void fail();

    ZefConsoleProcess &m_runner;
    QWidget *m_window;
    State m_state = State::Idle;
    // The arguments that choose what is planned: "-x" or "-i FILE -t TYPE".
    QStringList m_scope;
    int m_typeCount = 0;
    ZefJsonProcess m_planner;
    // The plan as zef.exe wrote it, applied byte for byte once reviewed.
    QByteArray m_planJson;
    // Private to the user, and kept until the tool has read it.
    std::unique_ptr<QTemporaryFile> m_planFile;
};
