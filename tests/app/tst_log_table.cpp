#include "app/log_table.h"
#include "framework/configured_language.h"
#include "measuring_delegate.h"
#include "resources/zef_resources.h"

#include <QDate>
#include <QHeaderView>
#include <QLocale>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <memory>

// The log's row numbers keep the width the stock header would give them, however many rows the
// log holds and whatever font and style it is shown in.
class TestLogTable : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initZefResources(); }
    void rowNumbersKeepTheirWidth_data();
    void rowNumbersKeepTheirWidth();
    void rowsAddedInOneGoAreMeasuredOnce();
    void datesFollowTheInterfaceLanguage_data();
    void datesFollowTheInterfaceLanguage();
};

void TestLogTable::datesFollowTheInterfaceLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("month");
    const int month = QDate::currentDate().month();
    QTest::newRow("rus") << "rus"
                         << QLocale(QLocale::Russian).monthName(month, QLocale::ShortFormat);
    QTest::newRow("eng") << "eng"
                         << QLocale(QLocale::English).monthName(month, QLocale::ShortFormat);
}

// The main window gives its log the interface language's locale; the month reads in it.
void TestLogTable::datesFollowTheInterfaceLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, month);
    LogTable table(nullptr);
    table.setLocale(velmoric::locale_of_language(language.toStdString()));
    table.addRecord(Info, QStringLiteral("a line"));
    const QString stamp = table.item(0, 1)->text();
    QVERIFY2(stamp.contains(month), qPrintable(stamp));
}

void TestLogTable::rowNumbersKeepTheirWidth_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pointSize");
    // The style the log starts in; it changes to Fusion once the rows are measured.
    QTest::addColumn<QString>("style");
    QTest::newRow("one row") << 1 << 0 << QString();
    QTest::newRow("ten rows") << 10 << 0 << QString();
    QTest::newRow("three digits") << 250 << 0 << QString();
    QTest::newRow("four digits") << 1200 << 0 << QString();
    QTest::newRow("smaller font") << 1200 << 6 << QString();
    QTest::newRow("other style") << 1200 << 0 << QStringLiteral("Windows");
}

void TestLogTable::rowNumbersKeepTheirWidth() {
    QFETCH(int, rows);
    QFETCH(int, pointSize);
    QFETCH(QString, style);
    LogTable log;
    QHeaderView stock(Qt::Vertical);
    stock.setModel(log.model());
    const std::unique_ptr<QStyle> firstStyle(style.isEmpty() ? nullptr
                                                             : QStyleFactory::create(style));
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    if (firstStyle)
        log.verticalHeader()->setStyle(firstStyle.get());
    for (int row = 0; row < rows; ++row)
        log.addRecord(logType::Info, QStringLiteral("row %1").arg(row));
    // Measured before the font or style changes, so that a size kept from before would show: the
    // changes make the numbers narrower, so a kept size would be the widest.
    log.verticalHeader()->sizeHint();
    if (pointSize > 0) {
        QFont font = log.font();
        font.setPointSize(pointSize);
        log.setFont(font);
        stock.setFont(log.verticalHeader()->font());
    }
    if (firstStyle) {
        log.verticalHeader()->setStyle(fusion.get());
        stock.setStyle(fusion.get());
    }
    log.addRecord(logType::Info, QStringLiteral("last row"));
    QCOMPARE(log.verticalHeader()->sizeHint(), stock.sizeHint());
}

// A save of many files or a push of many types adds rows faster than the window repaints: the rows
// in view are measured once for all of them, and the newest row ends up in view.
void TestLogTable::rowsAddedInOneGoAreMeasuredOnce() {
    LogTable log;
    log.resize(600, 300);
    log.show();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    const auto addRows = [&](int count) {
        for (int row = 0; row < count; ++row)
            log.addRecord(logType::Save, QStringLiteral("File module_%1.zef saved").arg(row));
    };
    addRows(100);
    QCoreApplication::processEvents();
    MeasuringDelegate delegate;
    log.setItemDelegate(&delegate);
    QCoreApplication::processEvents();

    delegate.measured = 0;
    addRows(1);
    QCoreApplication::processEvents();
    const int forOneRow = delegate.measured;
    delegate.measured = 0;
    addRows(50);
    QCoreApplication::processEvents();
    log.setItemDelegate(nullptr);

    QVERIFY(forOneRow > 0);
    QVERIFY2(delegate.measured < 3 * forOneRow,
             qPrintable(QStringLiteral("%1 against %2").arg(delegate.measured).arg(forOneRow)));
    QCOMPARE(log.verticalScrollBar()->value(), log.verticalScrollBar()->maximum());
    QVERIFY(log.verticalScrollBar()->maximum() > 0);
}

QTEST_MAIN(TestLogTable)
#include "tst_log_table.moc"
