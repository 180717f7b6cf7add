// Times zef.exe into SQLite (first push, a push with nothing to change, one type with -i -t)
// against a bulk insert of the same catalogue rows with prepared statements in one transaction.
#include "child_series.h"

#include "framework/private_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVariant>

#include <cstdio>
#include <vector>

namespace {

[[noreturn]] void fail(const QString &message) {
    QTextStream(stderr) << message << '\n';
    std::exit(1);
}

// Wall seconds of the run, and its processor seconds into cpu.
double timedRun(const QString &program, const QStringList &arguments, const QString &directory,
                std::vector<double> *cpu = nullptr) {
    const ChildRun run = runChild(program, arguments, directory);
    if (cpu)
        cpu->push_back(run.cpuSeconds);
    return run.seconds;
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

    Series first{QStringLiteral("zef.exe -x, first push"), {}};
    Series firstCpu{QStringLiteral("zef.exe -x, first push, processor"), {}};
    Series again{QStringLiteral("zef.exe -x, nothing to change"), {}};
    Series againCpu{QStringLiteral("zef.exe -x, nothing to change, processor"), {}};
    Series single{QStringLiteral("zef.exe -i -t, one type"), {}};
    Series bulk{QStringLiteral("bulk insert of the catalogue rows"), {}};
    const QString zef = QStringLiteral(ZEF_EXE_PROGRAM);
    for (int round = 0; round < rounds; ++round) {
        QFile::remove(database);
        first.values.push_back(timedRun(zef, {QStringLiteral("-x")}, root, &firstCpu.values));
        again.values.push_back(timedRun(zef, {QStringLiteral("-x")}, root, &againCpu.values));
        single.values.push_back(
            timedRun(zef, {QStringLiteral("-i"), module, QStringLiteral("-t"), typeName}, root));
        bulk.values.push_back(
            bulkInsert(readCatalogue(database), root + QStringLiteral("/bulk.sqlite")));
    }
    std::printf("%d types, %d rounds\n", types, rounds);
    for (const Series *series : {&first, &firstCpu, &again, &againCpu, &bulk})
        series->print("s");
    single.print("s", 0.1);
    std::printf("first push / bulk insert:        %.2fx (aim at most 2)\n",
                first.median() / bulk.median());
    std::printf("nothing to change / bulk insert: %.2fx (aim at most 2)\n",
                again.median() / bulk.median());
    return 0;
}
