// The language choice: what it writes into the user's system.json and how the menu reports it.
#include "app/language_menu.h"
#include "app/user_language.h"
#include "framework/regular_file.h"
#include "tests/support/bad_file.h"

#include <QAction>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file and an empty file read
// the same.
QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the whole content and checks the written byte count, so a short write shows at once.
void writeFile(const QString &path, const QByteArray &content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

// Finds the menu action whose data holds the language code; nullptr when no action carries it.
QAction *languageAction(const LanguageMenu &menu, const QString &code) {
    const QList<QAction *> actions = menu.actions();
    for (QAction *action : actions) {
        if (action->data().toString() == code)
            return action;
    }
    return nullptr;
}

// The code of the first checked action, or an empty string when none is checked.
QString checkedLanguage(const LanguageMenu &menu) {
    const QList<QAction *> actions = menu.actions();
    for (QAction *action : actions) {
        if (action->isChecked())
            return action->data().toString();
    }
    return {};
}

} // namespace

class tst_language_menu : public QObject {
    Q_OBJECT

private slots:
    void init();

    void write_data();
    void write();
    void refusedFileStaysAsItWas_data();
    void refusedFileStaysAsItWas();
    void badFileStaysAsItWas_data();
    void badFileStaysAsItWas();
    void menuShowsCurrentLanguage_data();
    void menuShowsCurrentLanguage();
    void choiceWritesAndReports();
    void failedChoiceKeepsSavedCheck();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_language_menu::init() {
    // A new temporary directory for each test function and row, so a system.json left by one case
    // cannot reach the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_language_menu::write_data() {
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<QByteArray>("existing");
    QTest::addColumn<QString>("language");

    // The file and, in the next row, its parent folders do not exist yet; write must create them.
    QTest::newRow("no file yet") << QStringLiteral("system.json") << QByteArray() << "rus";
    QTest::newRow("no folder yet")
        << QStringLiteral("settings/deeper/system.json") << QByteArray() << "eng";
    // Keys of every JSON kind, nested ones included, must come back unchanged next to the new
    // locale.
    QTest::newRow("other keys kept")
        << QStringLiteral("system.json")
        << QByteArray(R"({ "theme": "dark", "nested": { "list": [1, 2.5, "x"], "on": true },
                          "count": 12 })")
        << "rus";
    QTest::newRow("own value replaced")
        << QStringLiteral("system.json") << QByteArray(R"({ "locale": "rus", "other": null })")
        << "eng";
}

void tst_language_menu::write() {
    QFETCH(QString, relativePath);
    QFETCH(QByteArray, existing);
    QFETCH(QString, language);
    const QString path = m_dir->filePath(relativePath);
    // QByteArray() is null, so the rows without a file write nothing; the empty file of
    // refusedFileStaysAsItWas uses "" instead.
    if (!existing.isNull())
        writeFile(path, existing);

    QString error;
    QVERIFY2(UserLanguage::write(path, language, &error), qPrintable(error));

    // The expected object is the old one with locale set: a null input parses to an empty object,
    // and { "locale": "rus", "other": null } with "eng" becomes { "locale": "eng", "other": null
    // }.
    QJsonObject expected = QJsonDocument::fromJson(existing).object();
    expected.insert(QStringLiteral("locale"), language);
    QJsonParseError parseError{};
    const QJsonDocument written = QJsonDocument::fromJson(readFile(path), &parseError);
    QCOMPARE(parseError.error, QJsonParseError::NoError);
    QCOMPARE(written.object(), expected);
}

// An array, a truncated object and an empty file are all refused rather than overwritten.
void tst_language_menu::refusedFileStaysAsItWas_data() {
    QTest::addColumn<QByteArray>("existing");
    QTest::newRow("array") << QByteArray("[1, 2]");
    QTest::newRow("broken") << QByteArray(R"({ "locale": )");
    QTest::newRow("empty") << QByteArray("");
}

void tst_language_menu::refusedFileStaysAsItWas() {
    QFETCH(QByteArray, existing);
    const QString path = m_dir->filePath(QStringLiteral("system.json"));
    writeFile(path, existing);

    QString error;
    QVERIFY(!UserLanguage::write(path, QStringLiteral("rus"), &error));
    QVERIFY(error.contains(QLatin1String("system.json")));
    // The refused file keeps its exact bytes.
    QCOMPARE(readFile(path), existing);
}

void tst_language_menu::badFileStaysAsItWas_data() {
    QTest::addColumn<BadFile>("kind");
    for (const BadFile kind : bad_file::all())
        QTest::newRow(bad_file::name(kind)) << kind;
}

// A link loop once counted as no file at all and was replaced by a new one.
void tst_language_menu::badFileStaysAsItWas() {
    QFETCH(BadFile, kind);
    const QString path = m_dir->filePath(QStringLiteral("system.json"));
    QVERIFY(bad_file::plant(path, kind, velmoric::read_limit::settings));
    // The lambda holds its results through shared pointers, so they belong to it for as long as it
    // lives, apart from this frame.
    auto error = std::make_shared<QString>();
    // Starts true, so a write that never returned its result cannot pass as refused.
    auto written = std::make_shared<bool>(true);
    QVERIFY2(bad_file::finishes([path, error, written] {
                 *written = UserLanguage::write(path, QStringLiteral("rus"), error.get());
             }),
             "the write blocked");
    QVERIFY(!*written);
    // The error starts with the path and a space, naming the file before the reason.
    QVERIFY2(error->startsWith(path + QLatin1Char(' ')), qPrintable(*error));
    QVERIFY(bad_file::untouched(path, kind, velmoric::read_limit::settings));
}

void tst_language_menu::menuShowsCurrentLanguage_data() {
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("checked");
    QTest::newRow("English") << "eng"
                             << "eng";
    QTest::newRow("Russian") << "rus"
                             << "rus";
    // "neu" has no menu entry, so the check falls back to English.
    QTest::newRow("none configured") << "neu"
                                     << "eng";
}

void tst_language_menu::menuShowsCurrentLanguage() {
    QFETCH(QString, current);
    QFETCH(QString, checked);
    const LanguageMenu menu(current, m_dir->filePath(QStringLiteral("system.json")));
    QCOMPARE(checkedLanguage(menu), checked);
    // The labels are the same whatever language is current.
    QCOMPARE(languageAction(menu, QStringLiteral("rus"))->text(), QStringLiteral("Русский"));
    QCOMPARE(languageAction(menu, QStringLiteral("eng"))->text(), QStringLiteral("English"));
}

void tst_language_menu::choiceWritesAndReports() {
    const QString path = m_dir->filePath(QStringLiteral("system.json"));
    writeFile(path, R"({ "theme": "dark" })");
    LanguageMenu menu(QStringLiteral("eng"), path);
    QSignalSpy logged(&menu, &LanguageMenu::signalLog);

    // The trigger writes at once: one Info row saying the change applies at the next start, the
    // locale written, the other key kept and the check moved.
    languageAction(menu, QStringLiteral("rus"))->trigger();

    QCOMPARE(logged.size(), 1);
    QCOMPARE(logged.constFirst().at(0).value<logType>(), Info);
    QVERIFY(logged.constFirst().at(1).toString().contains(QLatin1String("next start")));
    const QJsonObject written = QJsonDocument::fromJson(readFile(path)).object();
    QCOMPARE(written.value(QStringLiteral("locale")).toString(), QStringLiteral("rus"));
    QCOMPARE(written.value(QStringLiteral("theme")).toString(), QStringLiteral("dark"));
    QCOMPARE(checkedLanguage(menu), QStringLiteral("rus"));
}

void tst_language_menu::failedChoiceKeepsSavedCheck() {
    const QString path = m_dir->filePath(QStringLiteral("system.json"));
    // Content that is not JSON makes the write fail.
    writeFile(path, "not json");
    LanguageMenu menu(QStringLiteral("eng"), path);
    QSignalSpy logged(&menu, &LanguageMenu::signalLog);

    languageAction(menu, QStringLiteral("rus"))->trigger();

    QCOMPARE(logged.size(), 1);
    QCOMPARE(logged.constFirst().at(0).value<logType>(), Error);
    // After the failed write the check stays on the saved language, and the file keeps its bytes.
    QCOMPARE(checkedLanguage(menu), QStringLiteral("eng"));
    QCOMPARE(readFile(path), QByteArray("not json"));
}

QTEST_MAIN(tst_language_menu)
#include "tst_language_menu.moc"
