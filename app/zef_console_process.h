// Runs zef.exe for "Save to DB" and turns its output, progress and end into log lines and signals.
#pragma once

#include "app/chunk_decoder.h"
#include "app/line_splitter.h"
#include "app/marker_counter.h"
#include "tree/log_type.h"

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

class ZefConsoleProcess : public QObject {
    Q_OBJECT
public:
    // The tool is zef.exe beside the running program.
    ZefConsoleProcess();
    ~ZefConsoleProcess() override;

    QString program() const;
    void setProgram(const QString &program);
    bool isRunning() const;

    // Saves one type; returns when the tool has ended, its output logged on the way.
    void saveType(const QString &moduleFilePath, const QString &typeName);
    // Starts saving every type and returns; progress and the end arrive as signals.
    void saveAllTypes();
    // Starts applying the reviewed plan in planFile and returns, as saveAllTypes does.
    void applyPlan(const QString &planFile, bool allowDataLoss);
    // The last run refused its plan because the database or the definitions had changed since.
    bool planWasStale() const;

signals:
    void signalLog(logType type, QString data, QString nname = QString());
    void statusUpdate(bool status);
    void signalCountigProcess(int count);

private:
    void start(const QStringList &arguments);
    void slotReadOutput();
    void slotReadError();
    void log(logType type, const QStringList &lines);
    // The output lines without the stale plan's marker, which is for the window, not the log.
    QStringList withoutStaleMarker(QStringList lines);
    void flushLines();
    void slotError(QProcess::ProcessError code);
    void slotFinished(int exitCode, QProcess::ExitStatus exitStatus);

    int m_savedCount = 0;
    bool m_planStale = false;
    MarkerCounter m_markers;
    ChunkDecoder m_outputDecoder;
    ChunkDecoder m_errorDecoder;
    LineSplitter m_outputLines;
    LineSplitter m_errorLines;
    QProcess m_process;
};
