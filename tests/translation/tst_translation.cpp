// Tests of the translation engine: description files, lookups, locations and installation.
#include "framework/bounded_json.h"
#include "framework/description_loader.h"
#include "framework/description_location.h"
#include "framework/quick_translator.h"
#include "framework/translation_engine.h"
#include "framework/translator.h"
#include "tests/test_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using velmoric::description_location;
using velmoric::QuickTranslator;
using velmoric::TranslationEngine;
using velmoric::Translator;

namespace {

// Keeps a null QByteArray apart from an empty one: null becomes nullptr, while "" stays a pointer
// to an empty string. The rows "plain key" and "empty disambiguation" rely on this to hand the
// translator both forms.
const char *orNull(const QByteArray &text) {
    return text.isNull() ? nullptr : text.constData();
}

// Parent folders are made first, so nested paths such as "top/top.tr" or
// "locale/eng/bin/linux/zef_editor.tr" can be written into a fresh temporary folder. A failed
// QVERIFY here returns from this helper only; the failure is still recorded for the test.
void writeFile(const QString &path, const QByteArray &content) {
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(content), content.size());
}

// Builds the smallest description: one global entry whose "_" key means no disambiguation. For
// example, entry("Save", "Saved") gives { "content": { "Save": { "_": "Saved" } } }. Callers drop
// its leading "{ " with mid(2) to put an "include" or another key in front of "content".
QByteArray entry(const QByteArray &source, const QByteArray &text) {
    return "{ \"content\": { \"" + source + "\": { \"_\": \"" + text + "\" } } }";
}

// Looks up QuickTranslator::statusKey with no context; the rows expect "loaded" once a global
// entry is stored, and a null string otherwise.
QString statusOf(const Translator &translator) {
    return translator.translate(nullptr, QuickTranslator::statusKey);
}

// Goes through QCoreApplication::translate under the context "tst_translation", so it sees
// whatever translators the engine installed. With none installed, Qt returns the source text.
QString translated(const char *source) {
    return QCoreApplication::translate("tst_translation", source);
}

} // namespace

class tst_translation : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void lookup_data();
    void lookup();
    void includeDepth_data();
    void includeDepth();
    void absoluteIncludeKeepsItsOwnDirectory();
    void includesReadOnce_data();
    void includesReadOnce();
    void nestingDepth_data();
    void nestingDepth();
    void emptyAndStatus_data();
    void emptyAndStatus();
    void shippedEnglishDescription();

    void location_data();
    void location();
    void rootMarkerOfAnyKind_data();
    void rootMarkerOfAnyKind();

    void engineLayers_data();
    void engineLayers();
    void engineReplaceAndDestroy();
    void engineFallbackName();
    void engineRussianInstallsQtBase();
    void shippedDescriptions_data();
    void shippedDescriptions();
    void shippedRussianMessageBox();

private:
    // A temporary installation: .root, the program bin/linux/zef_editor and its descriptions.
    void makeInstallation();
    // The same with the descriptions the project ships; returns the program's path.
    QString makeShippedInstallation();

    // init makes a fresh folder before each row, and cleanup destroys the engine before dropping
    // the folder, so no engine created by one row stays installed for the next.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_translation::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_translation::cleanup() {
    TranslationEngine::destroy();
    m_dir.reset();
}

void tst_translation::lookup_data() {
    QTest::addColumn<QByteArray>("context");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("disambiguation");
    QTest::addColumn<QString>("expected");

    // none is a null QByteArray, which orNull turns into nullptr, meaning no context or no
    // disambiguation.
    const QByteArray none;
    QTest::newRow("plain key") << none << QByteArray("Save") << none << QStringLiteral("Save file");
    QTest::newRow("empty disambiguation")
        << none << QByteArray("Save") << QByteArray("") << QStringLiteral("Save file");
    // A disambiguated key is its own entry: "menu" finds it, while an unknown disambiguation gives
    // null instead of falling back to the plain entry.
    QTest::newRow("disambiguated key")
        << none << QByteArray("Save") << QByteArray("menu") << QString::fromUtf8("Save\u2026");
    QTest::newRow("unknown disambiguation")
        << none << QByteArray("Save") << QByteArray("toolbar") << QString();
    QTest::newRow("escaped text") << none << QByteArray("Print") << none
                                  << QString::fromUtf8("\u041f\u0435\u0447\u0430\u0442\u044c");
    QTest::newRow("UTF-8 source") << none << QStringLiteral("Überblick").toUtf8() << none
                                  << QStringLiteral("Overview");
    QTest::newRow("unknown source") << none << QByteArray("Nothing") << none << QString();

    // An entry under a context answers only for that context. It is chosen before a global entry
    // with the same source, and a global entry answers under any context that lacks the key.
    QTest::newRow("context entry in its context")
        << QByteArray("Dialog") << QByteArray("Apply") << none << QStringLiteral("Apply in dialog");
    QTest::newRow("context entry under another context")
        << QByteArray("Menu") << QByteArray("Apply") << none << QString();
    QTest::newRow("context entry without context")
        << none << QByteArray("Apply") << none << QString();
    QTest::newRow("context entry before global")
        << QByteArray("Dialog") << QByteArray("Save") << none << QStringLiteral("Save in dialog");
    QTest::newRow("global entry under any context")
        << QByteArray("Other") << QByteArray("Save") << none << QStringLiteral("Save file");
    QTest::newRow("global entry when context misses key")
        << QByteArray("Dialog") << QByteArray("Print") << none
        << QString::fromUtf8("\u041f\u0435\u0447\u0430\u0442\u044c");
    QTest::newRow("contexts element without context")
        << QByteArray("Menu") << QByteArray("Undo") << none << QStringLiteral("Undo everywhere");

    // These rows follow includes: a file's own entries replace included ones, the later of two
    // duplicates wins, and includes inside a "contexts" element are not followed.
    QTest::newRow("included file's context")
        << QByteArray("Menu") << QByteArray("Edit") << none << QStringLiteral("Edit menu");
    QTest::newRow("include of include next to its includer")
        << none << QByteArray("Shared") << none << QStringLiteral("shared from parts");
    QTest::newRow("own entry replaces included")
        << none << QByteArray("Replaced") << none << QStringLiteral("from main");
    QTest::newRow("later duplicate replaces earlier")
        << none << QByteArray("Quit") << none << QStringLiteral("Quit second");
    QTest::newRow("contexts element includes not followed")
        << none << QByteArray("Hidden") << none << QString();

    // A placeholder or an empty text is not stored, so the lookup gives null and Qt shows the
    // source. The rows expect "*** Paste" under "Copy" to be kept as a translation, because the
    // marker is followed by a text other than the source.
    QTest::newRow("placeholder not stored") << none << QByteArray("Open") << none << QString();
    QTest::newRow("disambiguated placeholder not stored")
        << none << QByteArray("Open") << QByteArray("recent") << QString();
    QTest::newRow("marker before another text is a translation")
        << none << QByteArray("Copy") << none << QStringLiteral("*** Paste");
    QTest::newRow("empty text not stored") << none << QByteArray("Close") << none << QString();

    QTest::newRow("status probe") << none << QByteArray(QuickTranslator::statusKey) << none
                                  << QStringLiteral("loaded");
}

void tst_translation::lookup() {
    QFETCH(QByteArray, context);
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, disambiguation);
    QFETCH(QString, expected);

    const Translator translator(
        sourcePath(QStringLiteral("tests/translation/fixtures/lookup/main.tr")));
    const QString result =
        translator.translate(orNull(context), source.constData(), orNull(disambiguation), 3);
    QCOMPARE(result, expected);
    // Qt shows the source text only for a null answer.
    QCOMPARE(result.isNull(), expected.isNull());
}

// Seven rows, levels 0 to 6, where a level loads only when level <= 5. So a file reached through
// five includes is still read, and the one behind a sixth is not.
void tst_translation::includeDepth_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("loaded");
    for (int level = 0; level <= 6; ++level)
        QTest::addRow("level %d", level) << level << (level <= 5);
}

void tst_translation::includeDepth() {
    QFETCH(int, level);
    QFETCH(bool, loaded);

    // level0.tr includes level1.tr, and so on down to level6.tr.
    for (int file = 0; file <= 6; ++file) {
        const QByteArray name = "level" + QByteArray::number(file);
        const QByteArray include =
            "\"include\": [\"level" + QByteArray::number(file + 1) + ".tr\"], ";
        // Each file's only entry has its own name as source, so looking up "levelN" tells whether
        // file N was read.
        writeFile(m_dir->filePath(QString::fromLatin1(name + ".tr")),
                  "{ " + include + "\"content\": { \"" + name + "\": { \"_\": \"found\" } } }");
    }

    const Translator translator(m_dir->filePath(QStringLiteral("level0.tr")));
    const QByteArray source = "level" + QByteArray::number(level);
    QCOMPARE(translator.translate(nullptr, source.constData()).isNull(), !loaded);
}

// top.tr includes other.tr by its absolute path, and other.tr includes the relative "next.tr". A
// next.tr exists in both folders with different texts, so the answer shows that the relative path
// resolves against elsewhere/, not against the including top/.
void tst_translation::absoluteIncludeKeepsItsOwnDirectory() {
    const QString other = m_dir->filePath(QStringLiteral("elsewhere/other.tr"));
    writeFile(m_dir->filePath(QStringLiteral("top/top.tr")),
              "{ \"include\": [\"" + other.toUtf8() + "\"], " + entry("Top", "top").mid(2));
    writeFile(other, "{ \"include\": [\"next.tr\"], \"content\": {} }");
    writeFile(m_dir->filePath(QStringLiteral("elsewhere/next.tr")),
              entry("Next", "from elsewhere"));
    writeFile(m_dir->filePath(QStringLiteral("top/next.tr")), entry("Next", "from top"));

    const Translator translator(m_dir->filePath(QStringLiteral("top/top.tr")));
    QCOMPARE(translator.translate(nullptr, "Top"), QStringLiteral("top"));
    QCOMPARE(translator.translate(nullptr, "Next"), QStringLiteral("from elsewhere"));
}

void tst_translation::includesReadOnce_data() {
    // Each file as "name.tr" followed by its description; the first is loaded.
    QTest::addColumn<QByteArrayList>("files");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("filesRead");

    const QByteArray tenTimes = "\"a.tr\", \"a.tr\", \"a.tr\", \"a.tr\", \"a.tr\", "
                                "\"a.tr\", \"a.tr\", \"a.tr\", \"a.tr\", \"a.tr\"";
    QTest::newRow("includes itself ten times")
        << QByteArrayList{"a.tr", "{ \"include\": [" + tenTimes + "], " + entry("A", "a").mid(2)}
        << QByteArray("A") << QStringLiteral("a") << 1;
    QTest::newRow("includes another ten times")
        << QByteArrayList{"a.tr",
                          "{ \"include\": [" + QByteArray(tenTimes).replace("a.tr", "b.tr") +
                              "], " + entry("A", "a").mid(2),
                          "b.tr", entry("B", "b")}
        << QByteArray("B") << QStringLiteral("b") << 2;
    // a.tr and b.tr include each other, and loading stops after two reads. a's own "X" stands over
    // b's, as an own entry replaces an included one.
    QTest::newRow("two files include each other")
        << QByteArrayList{"a.tr", "{ \"include\": [\"b.tr\"], " + entry("X", "from a").mid(2),
                          "b.tr", "{ \"include\": [\"a.tr\"], " + entry("X", "from b").mid(2)}
        << QByteArray("X") << QStringLiteral("from a") << 2;
    // b is loaded once, through c, so c's own entry stands over it.
    QTest::newRow("shared include loaded once")
        << QByteArrayList{"a.tr", "{ \"include\": [\"c.tr\", \"b.tr\"], \"content\": {} }",
                          "b.tr", entry("X", "from b"),
                          "c.tr", "{ \"include\": [\"b.tr\"], " + entry("X", "from c").mid(2)}
        << QByteArray("X") << QStringLiteral("from c") << 3;
    // Three spellings of one path count as one file, so b.tr is read once and the total is 2.
    QTest::newRow("same file through another path")
        << QByteArrayList{"a.tr",
                          "{ \"include\": [\"b.tr\", \"./b.tr\", \".//b.tr\"], "
                          "\"content\": {} }",
                          "b.tr", entry("B", "b")}
        << QByteArray("B") << QStringLiteral("b") << 2;
}

void tst_translation::includesReadOnce() {
    QFETCH(QByteArrayList, files);
    QFETCH(QByteArray, source);
    QFETCH(QString, expected);
    QFETCH(int, filesRead);

    // files holds pairs, a name at i and its content at i + 1; the first name is the file that
    // gets loaded.
    for (int i = 0; i + 1 < files.size(); i += 2)
        writeFile(m_dir->filePath(QString::fromUtf8(files.at(i))), files.at(i + 1));
    // QuickTranslator and description_loader are used directly rather than through Translator, so
    // that filesRead can be checked.
    QuickTranslator core;
    velmoric::description_loader loader(core);
    loader.load(m_dir->filePath(QString::fromUtf8(files.first())), 5);
    QCOMPARE(core.translate(nullptr, source.constData(), nullptr), expected);
    QCOMPARE(loader.filesRead(), filesRead);
}

// The document may be exactly max_json_depth deep and not one level more. A far deeper document
// must be refused too, with its entries lost.
void tst_translation::nestingDepth_data() {
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("loaded");

    QTest::newRow("at the limit") << velmoric::max_json_depth << true;
    QTest::newRow("one above the limit") << velmoric::max_json_depth + 1 << false;
    QTest::newRow("100000 nested arrays") << 100000 << false;
}

void tst_translation::nestingDepth() {
    QFETCH(int, depth);
    QFETCH(bool, loaded);

    // The object itself is the first level; the arrays under "deep" make up the rest.
    const QByteArray arrays = QByteArray(depth - 1, '[') + QByteArray(depth - 1, ']');
    const QString path = m_dir->filePath(QStringLiteral("deep.tr"));
    // For depth 3 the file is { "deep": [[]], "content": ... }, the object and two arrays making
    // three levels. "Save" sits beside the deep value, so its lookup shows whether the whole file
    // was dropped.
    writeFile(path, "{ \"deep\": " + arrays + ", " + entry("Save", "Saved").mid(2));
    const Translator translator(path);
    // isEmpty and the lookup flip together: a file that is too deep loses every entry, not just
    // the deep key.
    QCOMPARE(translator.isEmpty(), !loaded);
    QCOMPARE(translator.translate(nullptr, "Save").isNull(), !loaded);
}

void tst_translation::emptyAndStatus_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<QString>("status");

    // A null content means no file is written at all, while "" writes an empty file;
    // emptyAndStatus tells them apart by isNull.
    QTest::newRow("missing file") << QByteArray() << true << QString();
    QTest::newRow("empty file") << QByteArray("") << true << QString();
    QTest::newRow("unparsable") << QByteArray("{ \"content\": { \"Save\": ") << true << QString();
    QTest::newRow("only placeholders") << entry("Save", "*** Save") << true << QString();
    QTest::newRow("text instead of object")
        << QByteArray("{ \"content\": { \"Save\": \"Save file\" } }") << true << QString();
    QTest::newRow("global entry") << entry("Save", "Save file") << false
                                  << QStringLiteral("loaded");
    // A description with only context entries is not empty, but it has no status. The rows expect
    // "loaded" only where a global entry was stored.
    QTest::newRow("context entries only")
        << QByteArray(
               "{ \"context\": \"Menu\", \"content\": { \"Save\": { \"_\": \"Save file\" } } }")
        << false << QString();
    // A missing include is passed over without losing the including file's own entry.
    QTest::newRow("missing include skipped")
        << QByteArray("{ \"include\": [\"missing.tr\"], \"content\": { \"Save\": { \"_\": \"Save "
                      "file\" } } }")
        << false << QStringLiteral("loaded");
}

void tst_translation::emptyAndStatus() {
    QFETCH(QByteArray, content);
    QFETCH(bool, empty);
    QFETCH(QString, status);

    const QString path = m_dir->filePath(QStringLiteral("description.tr"));
    if (!content.isNull())
        writeFile(path, content);

    const Translator translator(path);
    QCOMPARE(translator.isEmpty(), empty);
    QCOMPARE(statusOf(translator), status);
    // QCOMPARE of QStrings counts a null and an empty string as equal, so this second check keeps
    // "no status" apart from an empty one.
    QCOMPARE(statusOf(translator).isNull(), status.isNull());
}

void tst_translation::shippedEnglishDescription() {
    // Reads the English description from the checkout, found through ZEF_SOURCE_DIR.
    const Translator translator(sourcePath(QStringLiteral("locale/eng/bin/linux/zef_editor.tr")));
    QVERIFY(!translator.isEmpty());
    QCOMPARE(statusOf(translator), QStringLiteral("loaded"));
    QCOMPARE(translator.translate(nullptr, "zef_editor"), QStringLiteral("ZEF Editor"));
}

// marker names a folder that gets a second .root, and root is expected relative to the temporary
// folder (empty meaning the folder itself). relative is the program's folder under that root, and
// primary and fallback are the expected description paths for "rus".
void tst_translation::location_data() {
    QTest::addColumn<QString>("marker");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("primary");
    QTest::addColumn<QString>("fallback");

    const QString deep10 = QStringLiteral("1/2/3/4/5/6/7/8/9/10");
    QTest::newRow("installation") << QString() << QStringLiteral("bin/linux/zef_editor")
                                  << QString() << QStringLiteral("bin/linux")
                                  << QStringLiteral("locale/rus/bin/linux/zef_editor.tr")
                                  << QStringLiteral("locale/rus/bin/linux/zef_editor.tr");
    // For a ".bin" program the primary path keeps the full name plus ".tr", while the fallback
    // swaps ".bin" for ".exe".
    QTest::newRow(".bin falls back to .exe")
        << QString() << QStringLiteral("bin/zef_editor.bin") << QString() << QStringLiteral("bin")
        << QStringLiteral("locale/rus/bin/zef_editor.bin.tr")
        << QStringLiteral("locale/rus/bin/zef_editor.exe.tr");
    // Any other extension is kept, and then the fallback equals the primary path.
    QTest::newRow("other extension kept")
        << QString() << QStringLiteral("bin/zef.exe") << QString() << QStringLiteral("bin")
        << QStringLiteral("locale/rus/bin/zef.exe.tr")
        << QStringLiteral("locale/rus/bin/zef.exe.tr");
    QTest::newRow("program in root")
        << QString() << QStringLiteral("zef_editor") << QString() << QString()
        << QStringLiteral("locale/rus/zef_editor.tr") << QStringLiteral("locale/rus/zef_editor.tr");
    // opt/.root is nearer the program than the .root above it, so opt becomes the root.
    QTest::newRow("nearest root") << QStringLiteral("opt") << QStringLiteral("opt/bin/zef_editor")
                                  << QStringLiteral("opt") << QStringLiteral("bin")
                                  << QStringLiteral("opt/locale/rus/bin/zef_editor.tr")
                                  << QStringLiteral("opt/locale/rus/bin/zef_editor.tr");
    // A root ten folders above the program is still found. At eleven the search gives up, and the
    // program's own folder serves as root.
    QTest::newRow("ten levels up")
        << QString() << deep10 + QStringLiteral("/zef_editor") << QString() << deep10
        << QStringLiteral("locale/rus/") + deep10 + QStringLiteral("/zef_editor.tr")
        << QStringLiteral("locale/rus/") + deep10 + QStringLiteral("/zef_editor.tr");
    // Beyond reach the program's directory stands in as the root.
    QTest::newRow("eleven levels up")
        << QString() << deep10 + QStringLiteral("/11/zef_editor") << deep10 + QStringLiteral("/11")
        << QString() << deep10 + QStringLiteral("/11/locale/rus/zef_editor.tr")
        << deep10 + QStringLiteral("/11/locale/rus/zef_editor.tr");
}

void tst_translation::location() {
    QFETCH(QString, marker);
    QFETCH(QString, program);
    QFETCH(QString, root);
    QFETCH(QString, relative);
    QFETCH(QString, primary);
    QFETCH(QString, fallback);

    const QDir base(m_dir->path());
    // The outer .root is written for every row; a non-empty marker adds a nearer one.
    writeFile(base.filePath(QStringLiteral(".root")), QByteArray());
    if (!marker.isEmpty())
        writeFile(base.filePath(marker + QStringLiteral("/.root")), QByteArray());
    // Only the program's folder is made, not the program file; description_location works from the
    // path alone.
    QVERIFY(base.mkpath(QFileInfo(base.filePath(program)).path()));

    // cleanPath turns the result of an empty path into the base folder without a trailing slash,
    // so an empty expected root compares equal to base.
    const auto inBase = [&base](const QString &path) {
        return QDir::cleanPath(base.filePath(path));
    };
    const description_location location(base.filePath(program));
    QCOMPARE(location.root(), inBase(root));
    // Only the eleven-levels row has "/11/" in its program path, so it is the only row expected
    // without a root.
    QCOMPARE(location.rootFound(), !program.contains(QLatin1String("/11/")));
    QCOMPARE(location.relativeDirectory(), relative);
    QCOMPARE(location.primaryPath(QStringLiteral("rus")), inBase(primary));
    QCOMPARE(location.fallbackPath(QStringLiteral("rus")), inBase(fallback));
}

void tst_translation::rootMarkerOfAnyKind_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("file") << QStringLiteral("file");
    QTest::newRow("directory") << QStringLiteral("directory");
    QTest::newRow("dangling link") << QStringLiteral("dangling link");
}

// The rows expect a .root to count as a marker whether it is a file, a folder or a link to
// nothing.
void tst_translation::rootMarkerOfAnyKind() {
    QFETCH(QString, kind);

    const QDir base(m_dir->path());
    const QString marker = base.filePath(QStringLiteral("opt/.root"));
    QVERIFY(base.mkpath(QStringLiteral("opt/bin")));
    if (kind == QLatin1String("file"))
        writeFile(marker, QByteArray());
    else if (kind == QLatin1String("directory"))
        QVERIFY(base.mkpath(marker));
    else
        QVERIFY(QFile::link(base.filePath(QStringLiteral("nowhere")), marker));

    const description_location location(base.filePath(QStringLiteral("opt/bin/zef_editor")));
    QVERIFY(location.rootFound());
    QCOMPARE(location.root(), base.filePath(QStringLiteral("opt")));
    QCOMPARE(location.relativeDirectory(), QStringLiteral("bin"));
}

// "eng" holds both "Hello" and "Only", while "fra" and "rus" hold only "Hello", so "Only" shows
// whether English stays beneath the chosen language. "bad" cannot be parsed, and "../planted"
// lands in base/planted, outside locale/.
void tst_translation::makeInstallation() {
    const QDir base(m_dir->path());
    const auto description = [&base](const char *language) {
        return base.filePath(
            QStringLiteral("locale/%1/bin/linux/zef_editor.tr").arg(QLatin1String(language)));
    };
    writeFile(base.filePath(QStringLiteral(".root")), QByteArray());
    writeFile(description("eng"), "{ \"content\": { \"Hello\": { \"_\": \"Hello (eng)\" }, "
                                  "\"Only\": { \"_\": \"english only\" } } }");
    writeFile(description("fra"), entry("Hello", "Bonjour"));
    writeFile(description("rus"), entry("Hello", "\\u041f\\u0440\\u0438\\u0432\\u0435\\u0442"));
    writeFile(description("bad"), "{ \"content\": ");
    // Outside locale/, where a language name that climbs would reach.
    writeFile(description("../planted"), entry("Hello", "planted"));
}

// A missing or broken language file keeps the requested language name and answers from English. A
// name that climbs out of locale/ or holds a slash is replaced by "eng" altogether, so the planted
// text is never read.
void tst_translation::engineLayers_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("expectedLanguage");
    QTest::addColumn<QString>("hello");

    QTest::newRow("empty means English")
        << QString() << QStringLiteral("eng") << QStringLiteral("Hello (eng)");
    QTest::newRow("English") << QStringLiteral("eng") << QStringLiteral("eng")
                             << QStringLiteral("Hello (eng)");
    QTest::newRow("language over English")
        << QStringLiteral("fra") << QStringLiteral("fra") << QStringLiteral("Bonjour");
    QTest::newRow("missing language file")
        << QStringLiteral("deu") << QStringLiteral("deu") << QStringLiteral("Hello (eng)");
    QTest::newRow("broken language file")
        << QStringLiteral("bad") << QStringLiteral("bad") << QStringLiteral("Hello (eng)");
    QTest::newRow("name that climbs out of locale/")
        << QStringLiteral("../planted") << QStringLiteral("eng") << QStringLiteral("Hello (eng)");
    QTest::newRow("name with a slash")
        << QStringLiteral("fra/x") << QStringLiteral("eng") << QStringLiteral("Hello (eng)");
}

void tst_translation::engineLayers() {
    QFETCH(QString, language);
    QFETCH(QString, expectedLanguage);
    QFETCH(QString, hello);
    makeInstallation();

    // The program path is never created; the engine finds the installation from the path and the
    // .root above it.
    TranslationEngine::create(language, m_dir->filePath(QStringLiteral("bin/linux/zef_editor")));
    QVERIFY(TranslationEngine::instance());
    QCOMPARE(TranslationEngine::instance()->language(), expectedLanguage);
    QCOMPARE(translated("Hello"), hello);
    // "Only" exists in English alone, so it answering under every language shows English is
    // installed beneath the chosen one.
    QCOMPARE(translated("Only"), QStringLiteral("english only"));
    // Absent from every layer, so Qt falls back to the source text.
    QCOMPARE(translated("Absent"), QStringLiteral("Absent"));
}

void tst_translation::engineReplaceAndDestroy() {
    makeInstallation();
    const QString program = m_dir->filePath(QStringLiteral("bin/linux/zef_editor"));
    // Nothing is installed yet, so the source comes back; this is the baseline that destroy must
    // restore.
    QCOMPARE(translated("Hello"), QStringLiteral("Hello"));

    TranslationEngine::create(QStringLiteral("fra"), program);
    QCOMPARE(translated("Hello"), QStringLiteral("Bonjour"));

    // A second create replaces the first engine: "Bonjour" no longer answers.
    TranslationEngine::create(QStringLiteral("eng"), program);
    QCOMPARE(TranslationEngine::instance()->language(), QStringLiteral("eng"));
    QCOMPARE(translated("Hello"), QStringLiteral("Hello (eng)"));

    TranslationEngine::destroy();
    QVERIFY(!TranslationEngine::instance());
    // After destroy no layer remains, not even English: "Only" comes back untranslated.
    QCOMPARE(translated("Hello"), QStringLiteral("Hello"));
    QCOMPARE(translated("Only"), QStringLiteral("Only"));
}

void tst_translation::engineFallbackName() {
    const QDir base(m_dir->path());
    writeFile(base.filePath(QStringLiteral(".root")), QByteArray());
    // An empty primary description counts as missing.
    writeFile(base.filePath(QStringLiteral("locale/eng/bin/zef.bin.tr")), QByteArray());
    writeFile(base.filePath(QStringLiteral("locale/eng/bin/zef.exe.tr")),
              entry("Hello", "via exe"));

    // zef.bin's own description is empty, so the engine reads zef.exe.tr from the same folder.
    TranslationEngine::create(QStringLiteral("eng"), base.filePath(QStringLiteral("bin/zef.bin")));
    QCOMPARE(translated("Hello"), QStringLiteral("via exe"));
}

void tst_translation::engineRussianInstallsQtBase() {
    makeInstallation();
    // Before the engine exists, Qt's own "QPlatformTheme" texts are untranslated; this value is
    // the baseline for after destroy.
    const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
    QCOMPARE(cancel, QStringLiteral("Cancel"));

    // With "rus" the engine also installs a translation of Qt's own texts, which the next
    // comparison checks through "QPlatformTheme".
    TranslationEngine::create(QStringLiteral("rus"),
                              m_dir->filePath(QStringLiteral("bin/linux/zef_editor")));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
             QString::fromUtf8("\u041e\u0442\u043c\u0435\u043d\u0430"));
    QCOMPARE(translated("Hello"), QString::fromUtf8("\u041f\u0440\u0438\u0432\u0435\u0442"));

    TranslationEngine::destroy();
    // destroy takes the Qt translation away as well, leaving the baseline text.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
}

// Copies the shipped eng and rus descriptions from the checkout into the same relative places
// under a temporary root. The returned program path names a file that is never created.
QString tst_translation::makeShippedInstallation() {
    const QDir base(m_dir->path());
    writeFile(base.filePath(QStringLiteral(".root")), QByteArray());
    for (const QString &language : {QStringLiteral("eng"), QStringLiteral("rus")}) {
        const QString relative = QStringLiteral("locale/%1/bin/linux/zef_editor.tr").arg(language);
        QFile shipped(sourcePath(relative));
        if (!shipped.open(QIODevice::ReadOnly))
            QTest::qFail(qPrintable(shipped.fileName()), __FILE__, __LINE__);
        writeFile(base.filePath(relative), shipped.readAll());
    }
    return base.filePath(QStringLiteral("bin/linux/zef_editor"));
}

void tst_translation::shippedDescriptions_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QByteArray>("context");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("disambiguation");
    QTest::addColumn<QString>("expected");

    // The shipped entries are looked up under the "QObject" context, the one QObject::tr uses.
    const QByteArray general("QObject");
    const QByteArray none;
    // English corrects a misspelt source text, and the Russian layer above it still answers for
    // that misspelt source.
    QTest::newRow("English polish")
        << QStringLiteral("eng") << general << QByteArray("Update successfull") << none
        << QStringLiteral("Update successful");
    QTest::newRow("English keeps a plain text")
        << QStringLiteral("eng") << general << QByteArray("Save file") << none
        << QStringLiteral("Save file");
    QTest::newRow("Russian over English polish")
        << QStringLiteral("rus") << general << QByteArray("Update successfull") << none
        << QStringLiteral("Обновление выполнено успешно");
    QTest::newRow("Russian menu") << QStringLiteral("rus") << general << QByteArray("File") << none
                                  << QStringLiteral("Файл");
    // The disambiguation "f" picks one form of "renamed to" under the ZefTreeModel context.
    QTest::newRow("Russian disambiguation")
        << QStringLiteral("rus") << QByteArray("ZefTreeModel") << QByteArray("renamed to")
        << QByteArray("f") << QStringLiteral("переименована в");
    // The same source "deleted" answers differently under ZefTreeWidget than under QObject, so the
    // context entry is used before the global one.
    QTest::newRow("Russian plain form")
        << QStringLiteral("rus") << QByteArray("ZefTreeWidget") << QByteArray("deleted") << none
        << QStringLiteral("удалён");
    QTest::newRow("Russian context form")
        << QStringLiteral("rus") << general << QByteArray("deleted") << none
        << QStringLiteral("удалена");
    // The %1 placeholder must survive translation for the caller's arg() to fill it.
    QTest::newRow("Russian keeps placeholders")
        << QStringLiteral("rus") << QByteArray("ChainFileReader")
        << QByteArray("cannot be opened: %1") << none << QStringLiteral("не удаётся открыть: %1");
}

void tst_translation::shippedDescriptions() {
    QFETCH(QString, language);
    QFETCH(QByteArray, context);
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, disambiguation);
    QFETCH(QString, expected);

    TranslationEngine::create(language, makeShippedInstallation());
    QCOMPARE(QCoreApplication::translate(context.constData(), source.constData(),
                                         orNull(disambiguation)),
             expected);
}

void tst_translation::shippedRussianMessageBox() {
    TranslationEngine::create(QStringLiteral("rus"), makeShippedInstallation());
    // The Cancel label comes from Qt's own translation installed for "rus", while the title and
    // text come from the shipped description under the context "QObject".
    QMessageBox box(QMessageBox::Warning, QObject::tr("Error"), QObject::tr("Choose the type!"),
                    QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Отмена"));
    QCOMPARE(box.windowTitle(), QStringLiteral("Ошибка"));
    QCOMPARE(box.text(), QStringLiteral("Выберите тип!"));
}

// QTEST_MAIN runs the slots under a QApplication here, which the QMessageBox in
// shippedRussianMessageBox needs.
QTEST_MAIN(tst_translation)

#include "tst_translation.moc"
