// Runs zef.exe for a JSON document without blocking the editor: the output is read up to a limit,
// read into the caller's document off the GUI thread, and the tool is stopped with its owner.
#pragma once

#include <QByteArray>
#include <QFutureWatcher>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <any>
#include <functional>

class ZefJsonProcess : public QObject {
    Q_OBJECT
public:
    // Reads the tool's standard output into the caller's document; an empty result, with error
    // set, when it holds none. Runs on a worker thread, and may outlive its caller: it must use
    // nothing but its arguments.
    using Parser = std::function<std::any(const QByteArray &output, QString &error)>;
    // The parser of a document type that reads itself with a static fromJson.
    template <typename Document>
    static std::any readDocument(const QByteArray &output, QString &error) {
        Document document;
        if (!Document::fromJson(output, document, error))
            return {};
        return document;
    }

    struct Outcome {
        enum class End { FailedToStart, Crashed, TooMuchOutput, Exited };

        End end = End::Exited;
        // For Exited.
        int exitCode = 0;
        // Why the tool did not start or was stopped; for Exited without a document, why the
        // output holds none.
        QString failure;
        // What the tool said on standard error, line by line, for the caller to log or show.
        QStringList errorLines;
        // The standard output as the tool wrote it.
        QByteArray output;
        // What the parser made of the output; empty when it made nothing or the tool did not
        // exit.
        std::any document;
    };

    // outputLimit: the most bytes read from the tool; beyond it the tool is stopped.
    explicit ZefJsonProcess(Parser parser, qint64 outputLimit, QObject *parent = nullptr);
    ~ZefJsonProcess() override;

    // Ignored while a run is busy; the outcome follows through signalDone.
    void start(const QString &program, const QStringList &arguments);
    // From start until signalDone.
    bool isBusy() const;

signals:
    void signalDone(const ZefJsonProcess::Outcome &outcome);

private:
    struct Parsed {
        std::any document;
        QString error;
    };

    void slotError(QProcess::ProcessError error);
    void slotRead();
    void slotFinished(int exitCode, QProcess::ExitStatus status);
    void slotParsed();
    void finish(Outcome::End end, const QString &failure, std::any document = {});

    Parser m_parser;
    qint64 m_outputLimit;
    // A child of ours, as the tool it runs belongs to us.
    QProcess m_process;
    QFutureWatcher<Parsed> m_parsing;
    bool m_busy = false;
    bool m_tooMuch = false;
    QByteArray m_output;
    QByteArray m_errors;
    int m_exitCode = 0;
};
