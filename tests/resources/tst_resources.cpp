// Tests of the icon resources: every icon the editor loads is there, drawn and distinct.
#include "resources/zef_resources.h"

#include <QImage>
#include <QtTest>

namespace {

// Every picture the editor loads from ":/img".
const QStringList &iconPaths() {
    // The list is built once and shared by both data functions. Each path added here gives one
    // iconIsDrawn row, and one iconsDiffer row for each other path. With these 19 paths that is 19
    // * 18 / 2 = 171 pair rows.
    static const QStringList paths = {
        QStringLiteral(":/img/BDSave.png"),
        QStringLiteral(":/img/BDSaveAll.png"),
        QStringLiteral(":/img/FindNext.png"),
        QStringLiteral(":/img/FindPrev.png"),
        QStringLiteral(":/img/chain.png"),
        QStringLiteral(":/img/chainFile.png"),
        QStringLiteral(":/img/continuousTable.png"),
        QStringLiteral(":/img/table.png"),
        QStringLiteral(":/img/error_0.png"),
        QStringLiteral(":/img/error_1.png"),
        QStringLiteral(":/img/error_2.png"),
        QStringLiteral(":/img/exit.png"),
        QStringLiteral(":/img/log.png"),
        QStringLiteral(":/img/module.png"),
        QStringLiteral(":/img/not_found.png"),
        QStringLiteral(":/img/recovery.png"),
        QStringLiteral(":/img/save.png"),
        QStringLiteral(":/img/saveAll.png"),
        QStringLiteral(":/img/success.png"),
    };
    return paths;
}

// Converting to ARGB32 gives each icon the same pixel layout, so qAlpha reads real alpha values.
// Two icons stored in different formats then differ only by their size and pixels. A path that
// cannot be read gives a null image, which the callers check with isNull.
QImage loadIcon(const QString &path) {
    return QImage(path).convertToFormat(QImage::Format_ARGB32);
}

// Counts pixels whose alpha is exactly alpha. With 0 it counts fully transparent pixels and with
// 255 fully opaque ones, so half-transparent edge pixels count for neither. A null image has no
// rows and gives 0.
int countPixelsWithAlpha(const QImage &image, int alpha) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) == alpha;
    }
    return count;
}

} // namespace

class TestResources : public QObject {
    Q_OBJECT
private slots:
    // initTestCase runs once before any row, so initZefResources has been called before the first
    // loadIcon of a ":/img" path.
    void initTestCase() { initZefResources(); }

    void iconIsDrawn_data();
    void iconIsDrawn();
    void iconsDiffer_data();
    void iconsDiffer();
};

// Each row is named by its path, so a failure names the icon.
void TestResources::iconIsDrawn_data() {
    QTest::addColumn<QString>("path");
    for (const QString &path : iconPaths())
        QTest::newRow(qPrintable(path)) << path;
}

void TestResources::iconIsDrawn() {
    QFETCH(QString, path);
    const QImage image = loadIcon(path);
    QVERIFY(!image.isNull());
    // Every icon must be a square zefIconSize pixels wide.
    QCOMPARE(image.size(), QSize(zefIconSize, zefIconSize));
    // The icon sits on a transparent background and shows something on it.
    QVERIFY(countPixelsWithAlpha(image, 0) > 0);
    // An icon drawn only in half-transparent pixels fails here, even though it is not blank.
    QVERIFY(countPixelsWithAlpha(image, 255) > 0);
}

// j starts at i + 1, so no path is paired with itself and a pair (a, b) is not repeated as (b, a).
void TestResources::iconsDiffer_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    const QStringList &paths = iconPaths();
    for (int i = 0; i < paths.size(); ++i) {
        for (int j = i + 1; j < paths.size(); ++j)
            QTest::addRow("%s %s", qPrintable(paths.at(i)), qPrintable(paths.at(j)))
                << paths.at(i) << paths.at(j);
    }
}

void TestResources::iconsDiffer() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    const QImage firstImage = loadIcon(first);
    QVERIFY(!firstImage.isNull());
    // Only the first image is checked for null; an unreadable second icon still compares unequal
    // to a drawn first one.
    QVERIFY(firstImage != loadIcon(second));
}

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication.
QTEST_GUILESS_MAIN(TestResources)
#include "tst_resources.moc"
