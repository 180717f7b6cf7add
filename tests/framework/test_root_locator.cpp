// Upward search for the ".root" marker.
#include "framework/root_locator.h"

#include <QtTest>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

class TestRootLocator : public QObject {
    Q_OBJECT

private slots:
    void init();
    void locate_data();
    void locate();
    void nearestMarkerWins();

private:
    // 12 levels above the start give 13 directories, d12 outermost down to d0, enough for markers
    // beyond the ten-directory search.
    static constexpr int depth = 12;
    // m_levels[k] is k directories above m_levels[0], the start.
    std::vector<fs::path> m_levels;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestRootLocator::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // fs::canonical resolves any links in the temporary path, so the string comparisons below are
    // not thrown off by them.
    fs::path top = fs::canonical(m_dir->path().toStdString());
    m_levels.assign(depth + 1, {});
    // Built from the outside in: with depth 12, m_levels[12] is tmp/d12 and m_levels[0] is
    // tmp/d12/d11/.../d0.
    for (int level = depth; level >= 0; --level) {
        top /= "d" + std::to_string(level);
        m_levels[level] = top;
    }
    // One call creates all 13 directories, since every level is a parent of m_levels[0].
    fs::create_directories(m_levels[0]);
}

void TestRootLocator::locate_data() {
    QTest::addColumn<int>("markerLevel");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("trailingSeparator");
    QTest::addColumn<bool>("found");

    QTest::newRow("in start") << 0 << QStringLiteral("file") << false << true;
    QTest::newRow("two up, file") << 2 << QStringLiteral("file") << false << true;
    QTest::newRow("two up, directory") << 2 << QStringLiteral("directory") << false << true;
    // The marker is a link to a path that does not exist, and the row still expects it to be
    // found.
    QTest::newRow("two up, dangling link") << 2 << QStringLiteral("link") << false << true;
    // Levels 0 through 9 are ten directories, so level 9 is the last one searched and level 10 is
    // not found.
    QTest::newRow("nine up: tenth directory tested")
        << 9 << QStringLiteral("file") << false << true;
    QTest::newRow("nine up, start with trailing separator")
        << 9 << QStringLiteral("file") << true << true;
    QTest::newRow("ten up: beyond the limit") << 10 << QStringLiteral("file") << false << false;
    QTest::newRow("eleven up") << 11 << QStringLiteral("directory") << false << false;
    // A level of -1 plants no marker at all.
    QTest::newRow("no marker") << -1 << QString() << false << false;
}

void TestRootLocator::locate() {
    QFETCH(int, markerLevel);
    QFETCH(QString, kind);
    QFETCH(bool, trailingSeparator);
    QFETCH(bool, found);

    if (markerLevel >= 0) {
        const fs::path marker = m_levels[markerLevel] / ".root";
        if (kind == QLatin1String("file"))
            std::ofstream(marker).put('\n');
        else if (kind == QLatin1String("directory"))
            fs::create_directory(marker);
        else
            fs::create_symlink(m_levels[0] / "missing", marker);
    }
    fs::path start = m_levels[0];
    // Appending with += adds "/" to the last name instead of a new component, so start ends in a
    // separator.
    if (trailingSeparator)
        start += "/";

    // When nothing is found, locate_root must return the start unchanged, including any trailing
    // separator. When found, the expected marker directory has none, even in the
    // trailing-separator row.
    const fs::path expected = found ? m_levels[markerLevel] : start;
    QCOMPARE(QString::fromStdString(velmoric::locate_root(start).string()),
             QString::fromStdString(expected.string()));
}

void TestRootLocator::nearestMarkerWins() {
    // Markers at levels 3 and 1: the result must be level 1, so the search stops at the first
    // marker on the way up.
    std::ofstream(m_levels[3] / ".root").put('\n');
    std::ofstream(m_levels[1] / ".root").put('\n');
    QCOMPARE(QString::fromStdString(velmoric::locate_root(m_levels[0]).string()),
             QString::fromStdString(m_levels[1].string()));
}

QTEST_GUILESS_MAIN(TestRootLocator)
#include "test_root_locator.moc"
