// A temporary installation for zef.exe: configuration, definition files written by the test, runs.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class DbInstallation {
public:
    struct Run {
        int exitCode = -1;
        QString out;
        QString err;
    };

    // connection is the db_connection setting; empty leaves the default.
    explicit DbInstallation(const QString &connection = QString());

    QString base() const;
    QString definitionDirectory() const;
    void setConnection(const QString &connection);
    // Copies the demo's definition files.
    void copyDemo();
    void writeModule(const QString &fileName, const QJsonArray &types);
    void writeChainFile(const QString &fileName, const QJsonArray &chains);
    // Writes fileName with the new types t0 to t449, each with an additional table: more new
    // tables than half of a stock PostgreSQL server's lock table holds in one transaction.
    void writeBeyondTheLockTable(const QString &fileName);
    Run run(const QStringList &arguments) const;
    // Writes the JSON plan of zef.exe --plan --format json with arguments into a file and returns
    // its path.
    QString savePlan(const QStringList &arguments) const;
    // Starts zef.exe without waiting, for pushes that run beside other sessions.
    void start(QProcess &process, const QStringList &arguments) const;
    // Waits for a started zef.exe to end.
    static Run finish(QProcess &process);

    static QJsonObject field(const QString &name, const QString &type = QStringLiteral("integer"),
                             bool isNull = true, int length = 0,
                             const QString &defaultValue = QString());
    static QJsonObject type(const QString &name, const QJsonArray &fields,
                            const QJsonArray &tables = {});
    // An additional table of a type.
    static QJsonObject table(const QString &name, const QJsonArray &fields);

private:
    QProcessEnvironment environment() const;

    QTemporaryDir m_dir;
};
