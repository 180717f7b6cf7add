// Times zef.exe into SQLite (first push, a push with nothing to change, one type with -i -t)
// against a bulk insert of the same catalogue rows with prepared statements in one transaction.
#include "framework/private_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Series {
    const char *name;
    std::vector<double> seconds;

    double median() const {
        std::vector<double> sorted = seconds;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t middle = sorted.size() / 2;
        return sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
    }
    void print() const {
        std::printf("%-34s median %9.3f s   range %9.3f .. %9.3f s\n", name, median(),
                    *std::min_element(seconds.begin(), seconds.end()),
                    *std::max_element(seconds.begin(), seconds.end()));
    }
};

[[noreturn]] void fail(const QString &message) {
    QTextStream(stderr) << message << '\n';
    std::exit(1);
}

double timedRun(const QString &program, const QStringList &arguments, const QString &directory) {
    QProcess process;
    process.setWorkingDirectory(directory);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        fail(program + QStringLiteral(" failed: ") +
             QString::fromUtf8(process.readAllStandardError()));
    return timer.nsecsElapsed() / 1e9;
}

QSqlDatabase openFile(const QString &name, const QString &path) {
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    database.setDatabaseName(path);
    if (!database.open())
        fail(database.lastError().text());
    return database;
}

// The catalogue's definitions and rows as the push left them.
struct Catalogue {
    QStringList schema;
    QList<QPair<QString, QList<QVariantList>>> tables;
};

Catalogue readCatalogue(const QString &path) {
    Catalogue catalogue;
    {
        QSqlDatabase database = openFile(QStringLiteral("reader"), path);
        QSqlQuery query(database);
        query.exec(QStringLiteral("SELECT name, type, sql FROM sqlite_master "
                                  "WHERE name LIKE 'zef\\_%' ESCAPE '\\' ORDER BY type DESC"));
        QStringList names;
        while (query.next()) {
            catalogue.schema.append(query.value(2).toString());
            if (query.value(1).toString() == QLatin1String("table"))
                names.append(query.value(0).toString());
        }
        for (const QString &name : names) {
            QSqlQuery rows(database);
            rows.exec(QStringLiteral("SELECT * FROM \"") + name + QLatin1Char('"'));
            QList<QVariantList> values;
            while (rows.next()) {
                QVariantList row;
                for (int i = 0; i < rows.record().count(); ++i)
                    row.append(rows.value(i));
                values.append(row);
            }
            catalogue.tables.append({name, values});
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("reader"));
    return catalogue;
}

double bulkInsert(const Catalogue &catalogue, const QString &path) {
    QFile::remove(path);
    double seconds = 0;
    {
        QSqlDatabase database = openFile(QStringLiteral("bulk"), path);
        for (const QString &statement : catalogue.schema)
            QSqlQuery(database).exec(statement);
        QElapsedTimer timer;
        timer.start();
        database.transaction();
        for (const auto &table : catalogue.tables) {
            if (table.second.isEmpty())
                continue;
            QStringList marks;
            for (int i = 0; i < table.second.first().size(); ++i)
                marks.append(QStringLiteral("?"));
            QSqlQuery insert(database);
            insert.prepare(QStringLiteral("INSERT INTO \"") + table.first +
                           QStringLiteral("\" VALUES (") + marks.join(QLatin1Char(',')) +
                           QLatin1Char(')'));
            for (const QVariantList &row : table.second) {
                for (int i = 0; i < row.size(); ++i)
                    insert.bindValue(i, row.at(i));
                if (!insert.exec())
                    fail(insert.lastError().text());
            }
        }
        if (!database.commit())
            fail(database.lastError().text());
        seconds = timer.nsecsElapsed() / 1e9;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bulk"));
    return seconds;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const int types = arguments.value(1, QStringLiteral("100000")).toInt();
    const int rounds = arguments.value(2, QStringLiteral("3")).toInt();
    if (types < 100 || rounds < 1)
        fail(QStringLiteral("usage: zef_bench_db [TYPES [ROUNDS]]   (TYPES at least 100)"));

    QTemporaryDir base;
    const QString root = base.path();
    QFile(root + QStringLiteral("/.root")).open(QIODevice::WriteOnly);
    QFile secrets(root + QStringLiteral("/system.private"));
    secrets.open(QIODevice::WriteOnly);
    secrets.write(QByteArray::fromStdString(
        velmoric::encrypt_private(R"({"system_name":"bench","system_type":"bench"})")));
    secrets.close();
    timedRun(QStringLiteral(ZEF_GENERATOR_PROGRAM),
             {QString::number(types), root + QStringLiteral("/zef/bench")}, root);
    const QString database = root + QStringLiteral("/db/bench.sqlite");
    // A type in the middle of the directory, in its module of 100 types.
    const int middle = types / 2;
    const QString module =
        root +
        QStringLiteral("/zef/bench/module_%1.zef").arg(middle / 100 + 1, 4, 10, QLatin1Char('0'));
    const QString typeName = QStringLiteral("type_%1").arg(middle, 6, 10, QLatin1Char('0'));

    Series first{"zef.exe -x, first push", {}};
    Series again{"zef.exe -x, nothing to change", {}};
    Series single{"zef.exe -i -t, one type", {}};
    Series bulk{"bulk insert of the catalogue rows", {}};
    const QString zef = QStringLiteral(ZEF_EXE_PROGRAM);
    for (int round = 0; round < rounds; ++round) {
        QFile::remove(database);
        first.seconds.push_back(timedRun(zef, {QStringLiteral("-x")}, root));
        again.seconds.push_back(timedRun(zef, {QStringLiteral("-x")}, root));
        single.seconds.push_back(
            timedRun(zef, {QStringLiteral("-i"), module, QStringLiteral("-t"), typeName}, root));
        bulk.seconds.push_back(
            bulkInsert(readCatalogue(database), root + QStringLiteral("/bulk.sqlite")));
    }
    std::printf("%d types, %d rounds\n", types, rounds);
    for (const Series *series : {&first, &again, &single, &bulk})
        series->print();
    std::printf("first push / bulk insert:        %.2fx\n", first.median() / bulk.median());
    std::printf("nothing to change / bulk insert: %.2fx\n", again.median() / bulk.median());
    return 0;
}
