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

signals:
    void signalLog(logType type, QString data, QString nname = QString());
    void statusUpdate(bool status);
    void signalCountigProcess(int count);

private:
    void start(const QStringList &arguments);
    void slotReadOutput();
    void slotReadError();
    void log(logType type, const QStringList &lines);
    void flushLines();
    void slotError(QProcess::ProcessError code);
    void slotFinished(int exitCode, QProcess::ExitStatus exitStatus);

    int m_savedCount = 0;
    MarkerCounter m_markers;
    ChunkDecoder m_outputDecoder;
    ChunkDecoder m_errorDecoder;
    LineSplitter m_outputLines;
    LineSplitter m_errorLines;
    QProcess m_process;
};
