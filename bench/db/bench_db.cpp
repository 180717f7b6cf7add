// Times zef.exe into SQLite and PostgreSQL (first push, a push with nothing to change, one type
// with -i -t, a push that adds a field to every type), and on SQLite a bulk insert of the same
// catalogue rows with prepared statements in one transaction as the floor of the first push.
#include "child_series.h"

#include "framework/private_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>
#include <QUrlQuery>
#include <QVariant>

#include <cstdio>
#include <vector>

namespace {

// Prints the message to stderr and ends the process with status 1. Every checked failure goes
// through here, so the run stops before any figures are printed.
[[noreturn]] void fail(const QString &message) {
    QTextStream(stderr) << message << '\n';
    std::exit(1);
}

// Wall seconds of the run, and its processor seconds into cpu.
double timedRun(const QString &program, const QStringList &arguments, const QString &directory,
                std::vector<double> *cpu = nullptr) {
    // cpu is optional. When a vector is given, the run's processor seconds are appended to it, and
    // the wall seconds are returned either way.
    const ChildRun run = runChild(program, arguments, directory);
    if (cpu)
        cpu->push_back(run.cpuSeconds);
    return run.seconds;
}

// The connection is registered under name. Each caller keeps the returned handle in an inner block
// and calls removeDatabase(name) after that block, because Qt wants every handle to a connection
// gone before the connection is removed.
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

// Reads only the entries whose names start with zef_, escaping the underscore so LIKE matches it
// literally. Sorting type descending puts each table before its indexes, so replaying schema in
// order creates each table before the indexes that need it.
Catalogue readCatalogue(const QString &path) {
    Catalogue catalogue;
    {
        QSqlDatabase database = openFile(QStringLiteral("reader"), path);
        QSqlQuery query(database);
        query.exec(QStringLiteral("SELECT name, type, sql FROM sqlite_master "
                                  "WHERE name LIKE 'zef\\_%' ESCAPE '\\' ORDER BY type DESC"));
        QStringList names;
        while (query.next()) {
            // The SQL of every matched entry is kept. Only tables are added to names, because only
            // tables have rows to copy.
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
                // Values are appended in column order, which the positional INSERT in bulkInsert
                // relies on.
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

// The file is removed first, so every round inserts into a new file. The schema, indexes included,
// is replayed before the timer starts, so the timed part is the transaction, the inserts with
// index upkeep, and the commit.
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
            // An empty table is skipped because the placeholder count comes from its first row.
            // For example, a four-column row gives VALUES (?,?,?,?).
            if (table.second.isEmpty())
                continue;
            QStringList marks;
            for (int i = 0; i < table.second.first().size(); ++i)
                marks.append(QStringLiteral("?"));
            QSqlQuery insert(database);
            insert.prepare(QStringLiteral("INSERT INTO \"") + table.first +
                           QStringLiteral("\" VALUES (") + marks.join(QLatin1Char(',')) +
                           QLatin1Char(')'));
            // One prepared statement per table is rebound and run for each row. The first failed
            // insert ends the run.
            for (const QVariantList &row : table.second) {
                for (int i = 0; i < row.size(); ++i)
                    insert.bindValue(i, row.at(i));
                if (!insert.exec())
                    fail(insert.lastError().text());
            }
        }
        if (!database.commit())
            fail(database.lastError().text());
        // The time is read after the commit, so writing the transaction to the file counts toward
        // it.
        seconds = timer.nsecsElapsed() / 1e9;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bulk"));
    return seconds;
}

// Seconds to create the type tables of the database at path, as they are, in a new file in one
// transaction: what SQLite's own schema work costs, the floor of a first push.
double createTables(const QString &path, const QString &target) {
    QStringList statements;
    {
        QSqlDatabase database = openFile(QStringLiteral("tables"), path);
        QSqlQuery query(database);
        // Takes the tables without the zef_ prefix, which are the type tables, in sqlite_master
        // rowid order. The statements are collected, and the reading connection removed, before
        // anything is timed.
        query.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND "
                                  "name NOT LIKE 'zef\\_%' ESCAPE '\\' ORDER BY rowid"));
        while (query.next())
            statements.append(query.value(0).toString());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tables"));
    // The target is removed so the CREATE TABLE statements run in a new file, all in one
    // transaction.
    QFile::remove(target);
    double seconds = 0;
    {
        QSqlDatabase database = openFile(QStringLiteral("create"), target);
        QElapsedTimer timer;
        timer.start();
        database.transaction();
        for (const QString &statement : statements) {
            QSqlQuery create(database);
            if (!create.exec(statement))
                fail(create.lastError().text());
        }
        if (!database.commit())
            fail(database.lastError().text());
        seconds = timer.nsecsElapsed() / 1e9;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("create"));
    return seconds;
}

// Seconds for a new connection to read one table of the database at path: SQLite reads the whole
// schema first, the floor of any push of one type.
double readOneTable(const QString &path, const QString &table) {
    double seconds = 0;
    {
        // The timer starts before openFile, so opening the connection counts as well as the
        // count(*) query. For 10000 types, table is type_005000.
        QElapsedTimer timer;
        timer.start();
        QSqlDatabase database = openFile(QStringLiteral("one"), path);
        QSqlQuery query(database);
        if (!query.exec(QStringLiteral("SELECT count(*) FROM \"") + table + QLatin1Char('"')))
            fail(query.lastError().text());
        seconds = timer.nsecsElapsed() / 1e9;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("one"));
    return seconds;
}

// One engine's figures over the rounds.
struct EngineSeries {
    QString engine;
    Series first;
    Series again;
    Series single;
    Series change;
    // bulk, tables and schema get values only for sqlite. They are printed only for sqlite as
    // well.
    Series bulk;
    Series tables;
    Series schema;
};

// Reads ZEF_TEST_PG_URI. The URL is empty when the variable is unset, and main then rejects any
// request for postgresql.
QUrl serverUrl() {
    return QUrl(qEnvironmentVariable("ZEF_TEST_PG_URI"));
}

// The db_connection setting of a new, empty database of engine for the installation at root.
QString freshDatabase(const QString &engine, const QString &root, int round) {
    // For SQLite the old file is removed so the push starts empty. The empty return tells
    // writeSettings to leave db_connection out.
    if (engine == QLatin1String("sqlite")) {
        QFile::remove(root + QStringLiteral("/db/bench.sqlite"));
        return QString();
    }
    const QUrl url = serverUrl();
    // The name is unique per process and round. For example, pid 4242 in round 1 gives
    // zef_bench_4242_1.
    const QString name =
        QStringLiteral("zef_bench_%1_%2").arg(QCoreApplication::applicationPid()).arg(round);
    {
        QSqlDatabase server =
            QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("admin"));
        // The URL path without its leading slash names the database used for CREATE DATABASE. When
        // the URL has no host part, the host query item is used instead.
        server.setDatabaseName(url.path().mid(1));
        server.setHostName(url.host().isEmpty()
                               ? QUrlQuery(url).queryItemValue(QStringLiteral("host"))
                               : url.host());
        if (url.port() > 0)
            server.setPort(url.port());
        server.setUserName(url.userName());
        server.setPassword(url.password());
        // A failure to open or to create ends the run.
        if (!server.open() || !QSqlQuery(server).exec(QStringLiteral("CREATE DATABASE ") + name))
            fail(server.lastError().text());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    // Returns the server URL with only its path replaced by the new database, so user, password,
    // host and port carry over.
    QUrl database = url;
    database.setPath(QLatin1Char('/') + name);
    return database.toString();
}

void writeSettings(const QString &root, const QString &connection) {
    // system.json is rewritten on every turn, and locale is always eng.
    QJsonObject settings{{QStringLiteral("locale"), QStringLiteral("eng")}};
    if (!connection.isEmpty())
        settings.insert(QStringLiteral("db_connection"), connection);
    QFile file(root + QStringLiteral("/system.json"));
    if (!file.open(QIODevice::WriteOnly))
        fail(file.errorString());
    file.write(QJsonDocument(settings).toJson());
}

void copyFiles(const QString &from, const QString &to) {
    // The target is emptied and recreated, so no file from an earlier copy remains. Only plain
    // files at the top level are copied.
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    for (const QString &name : QDir(from).entryList(QDir::Files)) {
        if (!QFile::copy(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name))
            fail(QStringLiteral("cannot copy ") + name);
    }
}

// The change a change push brings: one more nullable field in every type.
void addFieldToEveryType(const QString &directory) {
    // Only module_*.zef files are changed. Each entry in module.type gets a nullable integer field
    // named added.
    for (const QString &name : QDir(directory).entryList({QStringLiteral("module_*.zef")})) {
        QFile file(directory + QLatin1Char('/') + name);
        if (!file.open(QIODevice::ReadOnly))
            fail(file.errorString());
        QJsonObject document = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        QJsonObject module = document.value(QStringLiteral("module")).toObject();
        QJsonArray types = module.value(QStringLiteral("type")).toArray();
        for (int i = 0; i < types.size(); ++i) {
            QJsonObject type = types.at(i).toObject();
            QJsonArray fields = type.value(QStringLiteral("fields")).toArray();
            fields.append(QJsonObject{{QStringLiteral("name"), QStringLiteral("added")},
                                      {QStringLiteral("description"), QString()},
                                      {QStringLiteral("type"), QStringLiteral("integer")},
                                      {QStringLiteral("is_null"), true},
                                      {QStringLiteral("length"), 0},
                                      {QStringLiteral("default_value"), QString()}});
            // QJsonObject and QJsonArray hold values, not references. Each changed level is
            // written back in turn (fields into type, type into types, types into module, module
            // into document) or the change would be lost.
            type.insert(QStringLiteral("fields"), fields);
            types.replace(i, type);
        }
        module.insert(QStringLiteral("type"), types);
        document.insert(QStringLiteral("module"), module);
        // Opening WriteOnly truncates the file, so the new document replaces the old one entirely.
        if (!file.open(QIODevice::WriteOnly))
            fail(file.errorString());
        file.write(QJsonDocument(document).toJson());
    }
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication application(argc, argv);
    // An optional --engine and its value come first. Whatever remains is TYPES and ROUNDS.
    QStringList arguments = application.arguments().mid(1);
    QStringList engines{QStringLiteral("sqlite")};
    if (arguments.size() >= 2 && arguments.first() == QLatin1String("--engine")) {
        const QString chosen = arguments.at(1);
        // both gives sqlite, then postgresql, which is also the order the engines take their turns
        // in each round.
        engines = chosen == QLatin1String("both")
                      ? QStringList{QStringLiteral("sqlite"), QStringLiteral("postgresql")}
                      : QStringList{chosen};
        arguments = arguments.mid(2);
    }
    // The defaults are 10000 types and 3 rounds. A non-numeric argument converts to 0, which the
    // check below rejects.
    const int types = arguments.value(0, QStringLiteral("10000")).toInt();
    const int rounds = arguments.value(1, QStringLiteral("3")).toInt();
    // known is false only when postgresql is asked for without ZEF_TEST_PG_URI.
    const bool known = !engines.contains(QStringLiteral("postgresql")) || !serverUrl().isEmpty();
    // One engine must be sqlite or postgresql. Two engines can only come from both.
    if (types < 100 || rounds < 1 || !known ||
        (engines != QStringList{QStringLiteral("sqlite")} &&
         engines != QStringList{QStringLiteral("postgresql")} && engines.size() != 2))
        fail(QStringLiteral(
            "usage: zef_bench_db [--engine sqlite|postgresql|both] [TYPES [ROUNDS]]   (TYPES at "
            "least 100; PostgreSQL through scripts/with-postgres.sh)"));

    // The temporary directory and everything under it are removed when base is destroyed at the
    // end of main.
    QTemporaryDir base;
    const QString root = base.path();
    // The .root marker and the encrypted system.private are written into the root before any
    // zef.exe run.
    QFile(root + QStringLiteral("/.root")).open(QIODevice::WriteOnly);
    QFile secrets(root + QStringLiteral("/system.private"));
    secrets.open(QIODevice::WriteOnly);
    secrets.write(QByteArray::fromStdString(
        velmoric::encrypt_private(R"({"system_name":"bench","system_type":"bench"})")));
    secrets.close();
    const QString definitions = root + QStringLiteral("/zef/bench");
    const QString pristine = root + QStringLiteral("/pristine");
    const QString changed = root + QStringLiteral("/changed");
    // The generator writes the definitions into pristine once. Its time is not kept.
    timedRun(QStringLiteral(ZEF_GENERATOR_PROGRAM), {QString::number(types), pristine}, root);
    // changed is prepared once, so every change push copies the same files.
    copyFiles(pristine, changed);
    addFieldToEveryType(changed);
    // A type in the middle of the directory, in its module of 100 types.
    const int middle = types / 2;
    // For 10000 types, middle is 5000, giving module_0051.zef and type_005000.
    const QString module =
        definitions +
        QStringLiteral("/module_%1.zef").arg(middle / 100 + 1, 4, 10, QLatin1Char('0'));
    const QString typeName = QStringLiteral("type_%1").arg(middle, 6, 10, QLatin1Char('0'));

    // Each Series starts with its label and no values.
    std::vector<EngineSeries> figures;
    for (const QString &engine : engines)
        figures.push_back(
            {engine,
             {engine + QStringLiteral(": zef.exe -x, first push"), {}},
             {engine + QStringLiteral(": zef.exe -x, nothing to change"), {}},
             {engine + QStringLiteral(": zef.exe -i -t, one type"), {}},
             {engine + QStringLiteral(": zef.exe -x, a field added to each type"), {}},
             {engine + QStringLiteral(": bulk insert of the catalogue rows"), {}},
             {engine + QStringLiteral(": CREATE TABLE of the type tables"), {}},
             {engine + QStringLiteral(": a new connection reads one table"), {}}});
    const QString zef = QStringLiteral(ZEF_EXE_PROGRAM);
    // The engines take turns in every round, so that a busy spell of the machine meets both.
    for (int round = 0; round < rounds; ++round) {
        for (EngineSeries &series : figures) {
            // Each turn starts with a new database and the pristine definitions. The pushes then
            // run in order: first, nothing to change, one type, and the change push last, because
            // it alters both the definitions and the database.
            writeSettings(root, freshDatabase(series.engine, root, round));
            copyFiles(pristine, definitions);
            series.first.values.push_back(timedRun(zef, {QStringLiteral("-x")}, root));
            series.again.values.push_back(timedRun(zef, {QStringLiteral("-x")}, root));
            series.single.values.push_back(timedRun(
                zef, {QStringLiteral("-i"), module, QStringLiteral("-t"), typeName}, root));
            // The SQLite references read the database the first three pushes left, before the
            // change push alters it.
            if (series.engine == QLatin1String("sqlite")) {
                const QString file = root + QStringLiteral("/db/bench.sqlite");
                series.bulk.values.push_back(
                    bulkInsert(readCatalogue(file), root + QStringLiteral("/bulk.sqlite")));
                series.tables.values.push_back(
                    createTables(file, root + QStringLiteral("/tables.sqlite")));
                series.schema.values.push_back(readOneTable(file, typeName));
            }
            // The change push runs against the database the earlier pushes filled, now with the
            // changed definitions.
            copyFiles(changed, definitions);
            series.change.values.push_back(timedRun(zef, {QStringLiteral("-x")}, root));
        }
    }
    std::printf("%d types, %d rounds\n", types, rounds);
    for (const EngineSeries &series : figures) {
        const bool sqlite = series.engine == QLatin1String("sqlite");
        series.first.print("s", sqlite ? 15 : 60);
        series.again.print("s");
        series.single.print("s", 0.1);
        series.change.print("s", sqlite ? 0 : 30);
        // A ratio of medians. For example, a change median of 6 s and a first-push median of 4 s
        // prints 1.50x.
        std::printf("%-44s %.2fx (aim at most 2)\n",
                    qPrintable(series.engine + QStringLiteral(": change push / first push")),
                    series.change.median() / series.first.median());
        if (sqlite) {
            series.bulk.print("s");
            series.tables.print("s");
            series.schema.print("s");
            // For example, a first push of 12 s against a bulk insert of 3 s and CREATE TABLE of 1
            // s prints 3.00x.
            std::printf("%-44s %.2fx\n",
                        qPrintable(series.engine +
                                   QStringLiteral(": first push / (bulk insert + CREATE TABLE)")),
                        series.first.median() / (series.bulk.median() + series.tables.median()));
        }
    }
    return 0;
}
