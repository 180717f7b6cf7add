// Holds each program's shipped translation descriptions against the texts its code marks for
// translation, as Qt's own lupdate extracts them.
#include "tests/test_paths.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// A source text with its disambiguation (empty when it has none).
using TextKey = QPair<QString, QString>;

// A program with a description of its own, and the folders and files whose texts it shows.
struct Program {
    QString name;
    QStringList sources;
    // A text the program surely shows: an extraction without it went wrong.
    TextKey known;
};

const QList<Program> programs = {
    {QStringLiteral("zef_editor"),
     {QStringLiteral("framework"), QStringLiteral("model"), QStringLiteral("tree"),
      QStringLiteral("meta"), QStringLiteral("editors"), QStringLiteral("app"),
      QStringLiteral("style"), QStringLiteral("resources")},
     {QStringLiteral("Save file"), QString()}},
    // Of the framework and the readers zef.exe shows only what stops a push: a bad key, a file
    // that was not read, a definition file of the wrong shape. Those files are taken whole, so
    // its description also holds the readers' notes on single elements, which it does not print.
    // It also prints the findings of a comparison with the database.
    {QStringLiteral("zef.exe"),
     {QStringLiteral("db"), QStringLiteral("tools/zef_exe"),
      QStringLiteral("framework/private_key.cpp"), QStringLiteral("framework/regular_file.cpp"),
      QStringLiteral("model/module_reader.cpp"), QStringLiteral("model/chain_file_reader.cpp"),
      QStringLiteral("model/database_comparison.cpp"),
      QStringLiteral("model/plan_document.cpp")},
     {QStringLiteral("waiting for another push to finish"), QString()}},
};

QString describe(const TextKey &key) {
    return key.second.isEmpty() ? QStringLiteral("\"%1\"").arg(key.first)
                                : QStringLiteral("\"%1\" (%2)").arg(key.first, key.second);
}

QString descriptionPath(const QString &program, const QString &language) {
    return sourcePath(QStringLiteral("locale/%1/bin/linux/%2.tr").arg(language, program));
}

void addContent(const QJsonObject &content, QMap<TextKey, QString> &entries) {
    for (auto source = content.begin(); source != content.end(); ++source) {
        const QJsonObject translations = source.value().toObject();
        for (auto text = translations.begin(); text != translations.end(); ++text) {
            const QString disambiguation =
                text.key() == QLatin1String("_") ? QString() : text.key();
            entries.insert({source.key(), disambiguation}, text.value().toString());
        }
    }
}

QStringList placeholders(const QString &text) {
    static const QRegularExpression placeholder(QStringLiteral("%\\d+"));
    QStringList found;
    auto matches = placeholder.globalMatch(text);
    while (matches.hasNext())
        found << matches.next().captured();
    found.sort();
    return found;
}

} // namespace

Q_DECLARE_METATYPE(TextKey)

class tst_description_coverage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void everyTextSeen_data();
    void everyTextSeen();
    void everyTextTranslated_data();
    void everyTextTranslated();
    void noEntryForUnusedText_data();
    void noEntryForUnusedText();
    void placeholdersKept_data();
    void placeholdersKept();
    void markersKept_data();
    void markersKept();

private:
    void extractTexts(const Program &program);
    // Entries of a description by their key; the shipped descriptions keep no includes.
    QMap<TextKey, QString> readDescription(const QString &program, const QString &language);
    // One row per entry of every shipped description.
    void entryRows();

    // Per program, each text with the places ("file:line") that use it.
    QMap<QString, QMap<TextKey, QStringList>> m_texts;
    // Per program, the places of marked texts lupdate could not take, for want of a context.
    QMap<QString, QStringList> m_unseen;
};

void tst_description_coverage::initTestCase() {
    for (const Program &program : programs) {
        extractTexts(program);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(m_texts.value(program.name).contains(program.known),
                 qPrintable(QStringLiteral("lupdate did not find ") + describe(program.known) +
                            QStringLiteral(" in the code of ") + program.name));
    }
}

void tst_description_coverage::extractTexts(const Program &program) {
    const QString lupdate = QStringLiteral(ZEF_LUPDATE);
    QVERIFY2(QFile::exists(lupdate),
             "lupdate is missing; scripts/install-deps.sh installs it (qttools5-dev-tools)");
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString catalogue = scratch.filePath(QStringLiteral("texts.ts"));
    const QDir sourceDir(testEnvironmentPath("ZEF_SOURCE_DIR"));

    QStringList arguments = {
        QStringLiteral("-silent"), QStringLiteral("-no-obsolete"), QStringLiteral("-locations"),
        QStringLiteral("absolute"), QStringLiteral("-I"), sourceDir.path(),
        // Readers wrap their texts in a one-argument helper of this name.
        QStringLiteral("-tr-function-alias"), QStringLiteral("QT_TR_NOOP+=translated")};
    for (const QString &source : program.sources)
        arguments << sourceDir.filePath(source);
    arguments << QStringLiteral("-ts") << catalogue;

    QProcess process;
    process.start(lupdate, arguments);
    QVERIFY2(process.waitForFinished(-1), qPrintable(process.errorString()));
    // Its notes on classes without Q_OBJECT are noise unless it fails; a text it cannot give a
    // context is left out of the catalogue, and would escape the checks below.
    const QString notes = QString::fromLocal8Bit(process.readAllStandardError());
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
             qPrintable(notes));
    static const QRegularExpression unseen(
        QStringLiteral("^(.+):(\\d+): tr\\(\\) cannot be called without context$"),
        QRegularExpression::MultilineOption);
    auto unseenPlaces = unseen.globalMatch(notes);
    while (unseenPlaces.hasNext()) {
        const QRegularExpressionMatch place = unseenPlaces.next();
        m_unseen[program.name] << sourceDir.relativeFilePath(place.captured(1)) + QLatin1Char(':') +
                                      place.captured(2);
    }

    QFile file(catalogue);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString source;
    QString disambiguation;
    QStringList places;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            m_texts[program.name][{source, disambiguation}] << places;
            continue;
        }
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("message")) {
            source.clear();
            disambiguation.clear();
            places.clear();
        } else if (xml.name() == QLatin1String("location")) {
            // lupdate writes file names relative to the catalogue.
            const QString file =
                QDir(scratch.path())
                    .absoluteFilePath(xml.attributes().value(QLatin1String("filename")).toString());
            places << sourceDir.relativeFilePath(QDir::cleanPath(file)) + QLatin1Char(':') +
                          xml.attributes().value(QLatin1String("line"));
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("comment")) {
            disambiguation = xml.readElementText();
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
}

QMap<TextKey, QString> tst_description_coverage::readDescription(const QString &program,
                                                                 const QString &language) {
    QMap<TextKey, QString> entries;
    QFile file(descriptionPath(program, language));
    if (!file.open(QIODevice::ReadOnly)) {
        QTest::qFail(qPrintable(file.fileName() + QStringLiteral(" cannot be read")), __FILE__,
                     __LINE__);
        return entries;
    }
    QJsonParseError error{};
    const QJsonObject description = QJsonDocument::fromJson(file.readAll(), &error).object();
    if (error.error != QJsonParseError::NoError) {
        QTest::qFail(qPrintable(file.fileName() + QStringLiteral(": ") + error.errorString()),
                     __FILE__, __LINE__);
        return entries;
    }
    if (description.contains(QLatin1String("include")))
        QTest::qFail("the shipped descriptions keep every entry in their own file", __FILE__,
                     __LINE__);
    addContent(description.value(QLatin1String("content")).toObject(), entries);
    const QJsonArray contexts = description.value(QLatin1String("contexts")).toArray();
    for (const QJsonValue &context : contexts)
        addContent(context.toObject().value(QLatin1String("content")).toObject(), entries);
    return entries;
}

void tst_description_coverage::everyTextSeen_data() {
    QTest::addColumn<QStringList>("places");
    for (const Program &program : programs)
        QTest::newRow(qPrintable(program.name)) << m_unseen.value(program.name);
}

void tst_description_coverage::everyTextSeen() {
    QFETCH(QStringList, places);
    QVERIFY2(places.isEmpty(),
             qPrintable(QStringLiteral("lupdate cannot tell the context of the texts at ") +
                        places.join(QStringLiteral(", "))));
}

void tst_description_coverage::everyTextTranslated_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<TextKey>("text");
    QTest::addColumn<QString>("translation");
    for (const Program &program : programs) {
        const QMap<TextKey, QString> russian = readDescription(program.name, QStringLiteral("rus"));
        const QMap<TextKey, QStringList> &texts = m_texts[program.name];
        for (auto text = texts.cbegin(); text != texts.cend(); ++text)
            QTest::newRow(qPrintable(program.name + QLatin1Char(' ') + describe(text.key()) +
                                     QStringLiteral(" in ") +
                                     text.value().join(QStringLiteral(", "))))
                << program.name << text.key() << russian.value(text.key());
    }
}

void tst_description_coverage::everyTextTranslated() {
    QFETCH(QString, program);
    QFETCH(TextKey, text);
    QFETCH(QString, translation);
    // The loader skips an empty text and a "*** " placeholder: both leave the text untranslated.
    QVERIFY2(!translation.isEmpty() && !translation.startsWith(QLatin1String("*** ")),
             qPrintable(descriptionPath(program, QStringLiteral("rus")) +
                        QStringLiteral(" lacks ") + describe(text)));
}

void tst_description_coverage::noEntryForUnusedText_data() {
    entryRows();
}

void tst_description_coverage::noEntryForUnusedText() {
    QFETCH(QString, program);
    QFETCH(TextKey, text);
    QVERIFY2(m_texts[program].contains(text),
             qPrintable(QStringLiteral("no code of ") + program + QStringLiteral(" uses ") +
                        describe(text) + QStringLiteral(" any longer")));
}

void tst_description_coverage::placeholdersKept_data() {
    entryRows();
}

void tst_description_coverage::placeholdersKept() {
    QFETCH(TextKey, text);
    QFETCH(QString, translation);
    QCOMPARE(placeholders(translation), placeholders(text.first));
}

void tst_description_coverage::markersKept_data() {
    entryRows();
}

void tst_description_coverage::markersKept() {
    QFETCH(TextKey, text);
    QFETCH(QString, translation);
    // The editor counts a tool's finished types and tells its warnings by these markers.
    for (const QLatin1String marker : {QLatin1String("[V]"), QLatin1String("[!]")})
        QCOMPARE(translation.count(marker), text.first.count(marker));
}

void tst_description_coverage::entryRows() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<TextKey>("text");
    QTest::addColumn<QString>("translation");
    for (const Program &program : programs) {
        for (const QString &language : {QStringLiteral("eng"), QStringLiteral("rus")}) {
            const QMap<TextKey, QString> entries = readDescription(program.name, language);
            for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry)
                QTest::newRow(qPrintable(program.name + QLatin1Char(' ') + language +
                                         QLatin1Char(' ') + describe(entry.key())))
                    << program.name << entry.key() << entry.value();
        }
    }
}

QTEST_GUILESS_MAIN(tst_description_coverage)
#include "tst_description_coverage.moc"
