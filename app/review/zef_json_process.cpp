// Runs zef.exe for a JSON document without blocking the editor.
#include "app/review/zef_json_process.h"

#include <QLocale>
#include <QtConcurrent>

ZefJsonProcess::ZefJsonProcess(Parser parser, qint64 outputLimit, QObject *parent)
    : QObject(parent), m_parser(std::move(parser)), m_outputLimit(outputLimit), m_process(this) {
    connect(&m_process, &QProcess::errorOccurred, this, &ZefJsonProcess::slotError);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &ZefJsonProcess::slotRead);
    connect(&m_process, &QProcess::readyReadStandardError, this, &ZefJsonProcess::slotRead);
    connect(&m_process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            &ZefJsonProcess::slotFinished);
    connect(&m_parsing, &QFutureWatcher<Parsed>::finished, this, &ZefJsonProcess::slotParsed);
}

ZefJsonProcess::~ZefJsonProcess() {
    // The tool only reads, so nobody waits for what it would still say. A parse under way ends
    // on its own: the parser holds nothing of ours.
    m_process.disconnect(this);
    m_parsing.disconnect(this);
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void ZefJsonProcess::start(const QString &program, const QStringList &arguments) {
    if (m_busy)
        return;
    m_busy = true;
    m_tooMuch = false;
    m_output.clear();
    m_errors.clear();
    m_process.start(program, arguments, QIODevice::ReadOnly);
}

bool ZefJsonProcess::isBusy() const {
    return m_busy;
}

void ZefJsonProcess::slotError(QProcess::ProcessError error) {
    // A crash also ends with finished, which reports it.
    if (error == QProcess::FailedToStart)
        finish(Outcome::End::FailedToStart, m_process.errorString());
}

void ZefJsonProcess::slotRead() {
    if (m_tooMuch)
        return;
    m_output += m_process.readAllStandardOutput();
    m_errors += m_process.readAllStandardError();
    // A tool gone wrong could write for ever; what it wrote up to here is no document anyway.
    if (m_output.size() + m_errors.size() > m_outputLimit) {
        m_tooMuch = true;
        m_output.clear();
        m_errors.clear();
        m_process.kill();
    }
}

void ZefJsonProcess::slotFinished(int exitCode, QProcess::ExitStatus status) {
    slotRead();
    if (m_tooMuch) {
        finish(Outcome::End::TooMuchOutput, tr("zef.exe wrote more than %1 and was stopped.")
                                                .arg(QLocale().formattedDataSize(m_outputLimit)));
        return;
    }
    if (status != QProcess::NormalExit) {
        finish(Outcome::End::Crashed, QString());
        return;
    }
    m_exitCode = exitCode;
    // A plan of a large system is tens of megabytes: reading it would cost the editor frames.
    m_parsing.setFuture(QtConcurrent::run([parser = m_parser, output = m_output] {
        Parsed parsed;
        parsed.document = parser(output, parsed.error);
        return parsed;
    }));
}

void ZefJsonProcess::slotParsed() {
    Parsed parsed = m_parsing.result();
    const bool read = parsed.document.has_value();
    finish(Outcome::End::Exited, read ? QString() : parsed.error, std::move(parsed.document));
}

void ZefJsonProcess::finish(Outcome::End end, const QString &failure, std::any document) {
    Outcome outcome;
    outcome.end = end;
    outcome.exitCode = end == Outcome::End::Exited ? m_exitCode : 0;
    outcome.failure = failure;
    outcome.errorLines = QString::fromUtf8(m_errors).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    outcome.output = m_output;
    outcome.document = std::move(document);
    // The caller may start again from its answer.
    m_busy = false;
    emit signalDone(outcome);
}
