#include "app/log_table.h"
#include "resources/zef_resources.h"

#include <QHeaderView>
#include <QTest>

// The log's row numbers keep the width the stock header would give them, however many rows the
// log holds and whatever font it is shown in.
class TestLogTable : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initZefResources(); }
    void rowNumbersKeepTheirWidth_data();
    void rowNumbersKeepTheirWidth();
};

void TestLogTable::rowNumbersKeepTheirWidth_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pointSize");
    QTest::newRow("one row") << 1 << 0;
    QTest::newRow("nine to ten") << 9 << 0;
    QTest::newRow("three digits") << 250 << 0;
    QTest::newRow("four digits") << 1200 << 0;
    QTest::newRow("large font") << 1200 << 30;
}

void TestLogTable::rowNumbersKeepTheirWidth() {
    QFETCH(int, rows);
    QFETCH(int, pointSize);
    LogTable log;
    QHeaderView stock(Qt::Vertical);
    stock.setModel(log.model());
    for (int row = 0; row < rows; ++row)
        log.addRecord(logType::Info, QStringLiteral("row %1").arg(row));
    // Measured before the font changes, so that a size kept from the old font would show.
    log.verticalHeader()->sizeHint();
    if (pointSize > 0) {
        QFont font = log.font();
        font.setPointSize(pointSize);
        log.setFont(font);
        stock.setFont(log.verticalHeader()->font());
    }
    log.addRecord(logType::Info, QStringLiteral("last row"));
    QCOMPARE(log.verticalHeader()->sizeHint(), stock.sizeHint());
}

QTEST_MAIN(TestLogTable)
#include "tst_log_table.moc"
