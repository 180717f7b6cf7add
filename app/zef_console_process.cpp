// Runs zef.exe for "Save to DB" and turns its output, progress and end into log lines and signals.
#include "app/zef_console_process.h"

#include "model/plan_document.h"

#include <QCoreApplication>
#include <QDir>

ZefConsoleProcess::ZefConsoleProcess() {
    m_process.setProgram(QCoreApplication::applicationDirPath() + QDir::separator() +
                         QStringLiteral("zef.exe"));
    connect(&m_process, &QProcess::errorOccurred, this, &ZefConsoleProcess::slotError);
    connect(&m_process, &QProcess::readyReadStandardOutput, this,
            &ZefConsoleProcess::slotReadOutput);
    connect(&m_process, &QProcess::readyReadStandardError, this, &ZefConsoleProcess::slotReadError);
    connect(&m_process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            &ZefConsoleProcess::slotFinished);
}

ZefConsoleProcess::~ZefConsoleProcess() {
    // Whoever listens is being destroyed with us; the tool's last words go unheard.
    blockSignals(true);
    if (m_process.state() != QProcess::NotRunning)
        m_process.waitForFinished(30000);
    m_process.disconnect(this);
}

QString ZefConsoleProcess::program() const {
    return m_process.program();
}

void ZefConsoleProcess::setProgram(const QString &program) {
    m_process.setProgram(program);
}

bool ZefConsoleProcess::isRunning() const {
    return m_process.state() != QProcess::NotRunning;
}

void ZefConsoleProcess::saveType(const QString &moduleFilePath, const QString &typeName) {
    emit signalLog(Save, QObject::tr("type name is ") + typeName);
    start({QStringLiteral("-i"), moduleFilePath, QStringLiteral("-t"), typeName});
    // Output and the end are delivered from inside the wait.
    m_process.waitForFinished(-1);
}

void ZefConsoleProcess::saveAllTypes() {
    m_savedCount = 0;
    emit signalLog(Save, QObject::tr("Start process saving to DB"));
    start({QStringLiteral("-x")});
}

void ZefConsoleProcess::applyPlan(const QString &planFile, bool allowDataLoss) {
    m_savedCount = 0;
    emit signalLog(Save, QObject::tr("Applying the reviewed changes to the database"));
    QStringList arguments;
    if (allowDataLoss)
        arguments << QStringLiteral("--allow-data-loss");
    start(arguments << QStringLiteral("--apply-plan") << planFile);
}

bool ZefConsoleProcess::planWasStale() const {
    return m_planStale;
}

void ZefConsoleProcess::start(const QStringList &arguments) {
    m_planStale = false;
    m_markers.reset();
    m_outputDecoder.reset();
    m_errorDecoder.reset();
    m_outputLines.reset();
    m_errorLines.reset();
    m_process.setArguments(arguments);
    m_process.start(QIODevice::ReadWrite);
}

void ZefConsoleProcess::slotReadOutput() {
    const QString text = m_outputDecoder.decode(m_process.readAllStandardOutput());
    // Every marker counts: the system joins and splits the tool's writes at will.
    const int finished = m_markers.count(text);
    if (finished > 0) {
        m_savedCount += finished;
        emit signalCountigProcess(m_savedCount);
    }
    log(SaveToDB, withoutStaleMarker(m_outputLines.take(text)));
}

QStringList ZefConsoleProcess::withoutStaleMarker(QStringList lines) {
    if (lines.removeAll(PlanDocument::staleMarker()) > 0)
        m_planStale = true;
    return lines;
}

void ZefConsoleProcess::slotReadError() {
    log(Error, m_errorLines.take(m_errorDecoder.decode(m_process.readAllStandardError())));
}

void ZefConsoleProcess::log(logType type, const QStringList &lines) {
    // One row per line, so that no line hides in the middle of another's row.
    for (const QString &line : lines) {
        if (!line.isEmpty())
            emit signalLog(type, line);
    }
}

void ZefConsoleProcess::flushLines() {
    log(SaveToDB, withoutStaleMarker({m_outputLines.flush()}));
    log(Error, {m_errorLines.flush()});
}

void ZefConsoleProcess::slotError(QProcess::ProcessError code) {
    emit signalLog(Error, QObject::tr("Failed to start zef.exe, code: ") + QString::number(code));
    // No end is reported for a tool that never ran; the save has failed all the same.
    if (code == QProcess::FailedToStart)
        emit statusUpdate(false);
}

void ZefConsoleProcess::slotFinished(int exitCode, QProcess::ExitStatus exitStatus) {
    // A last line without its line end still belongs to the run.
    slotReadOutput();
    slotReadError();
    flushLines();
    if (exitCode != 0 || exitStatus == QProcess::CrashExit) {
        emit signalLog(Error, QObject::tr("Update failed"));
        emit statusUpdate(false);
    } else {
        emit signalLog(Success, QObject::tr("Update successfull"));
        emit statusUpdate(true);
    }
}
