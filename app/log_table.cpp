// The main window's log: one row per reported line, with the icon of its log type and the time.
#include "app/log_table.h"

#include <QDate>
#include <QHeaderView>
#include <QLocale>
#include <QPixmap>
#include <QTime>

LogTable::LogTable(QWidget *parent) : QTableWidget(0, 3, parent) {
    setHorizontalHeaderLabels(
        {QObject::tr("Icon"), QObject::tr("Date/Time"), QObject::tr("Description")});
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Measuring only the rows in view keeps each new row cheap in a log of
    // many thousand lines; the icon and time columns have one width anyway.
    horizontalHeader()->setResizeContentsPrecision(0);
    horizontalHeader()->setStretchLastSection(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

QString LogTable::iconResource(int type) {
    switch (type) {
    case Error:
        return QStringLiteral(":/img/error_0.png");
    case Warning:
        return QStringLiteral(":/img/error_1.png");
    case Save:
        return QStringLiteral(":/img/save.png");
    case SaveToDB:
        return QStringLiteral(":/img/BDSaveAll.png");
    case Success:
        return QStringLiteral(":/img/success.png");
    default:
        return QStringLiteral(":/img/error_2.png");
    }
}

QString LogTable::kindName(int type) {
    switch (type) {
    case Error:
        return QStringLiteral("Error");
    case Warning:
        return QStringLiteral("Warning");
    case Save:
        return QStringLiteral("Save");
    case SaveToDB:
        return QStringLiteral("SaveToDB");
    case Success:
        return QStringLiteral("Success");
    default:
        return QStringLiteral("Info");
    }
}

void LogTable::addRecord(logType type, const QString &text) {
    const int row = rowCount();
    insertRow(row);
    auto *icon = new QTableWidgetItem;
    icon->setData(Qt::DecorationRole,
                  QPixmap(iconResource(type)).scaled(24, 24, Qt::IgnoreAspectRatio));
    icon->setData(Qt::UserRole, kindName(type));
    setItem(row, 0, icon);
    const QLocale locale;
    setItem(row, 1,
            new QTableWidgetItem(locale.toString(QDate::currentDate(), QLocale::ShortFormat) +
                                 QStringLiteral(" -- ") +
                                 locale.toString(QTime::currentTime(), QLocale::LongFormat)));
    setItem(row, 2, new QTableWidgetItem(text));
    scrollToBottom();
}

QByteArray LogTable::savedText() const {
    QString text;
    for (int row = 0; row < rowCount(); ++row) {
        const QString stamp = item(row, 1)->text() % QLatin1Char('|') %
                              item(row, 0)->data(Qt::UserRole).toString() % QLatin1Char('|');
        const QStringList lines = item(row, 2)->text().split(QLatin1Char('\n'));
        for (const QString &line : lines)
            text += stamp % line % QLatin1Char('\n');
    }
    return text.toUtf8();
}

void LogTable::clearRecords() {
    while (rowCount() > 0)
        removeRow(0);
}
