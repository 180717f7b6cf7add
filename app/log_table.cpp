// The main window's log: one row per reported line, with the icon of its log type and the time.
#include "app/log_table.h"

#include "app/log_row_header.h"

#include <QDate>
#include <QHeaderView>
#include <QLocale>
#include <QPixmap>
#include <QTime>
#include <QTimer>

namespace {

struct Kind {
    const char *name;
    const char *icon;
};

// The saved name and the icon of each log type, in the order of its values.
const Kind &kindOf(int type) {
    static const Kind kinds[] = {
        {"Error", ":/img/error_0.png"},      {"Warning", ":/img/error_1.png"},
        {"Info", ":/img/error_2.png"},       {"Save", ":/img/save.png"},
        {"SaveToDB", ":/img/BDSaveAll.png"}, {"Success", ":/img/success.png"}};
    const int count = int(sizeof(kinds) / sizeof(kinds[0]));
    return type >= 0 && type < count ? kinds[type] : kinds[Info];
}

} // namespace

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
    setVerticalHeader(new LogRowHeader(this));
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

QString LogTable::iconResource(int type) {
    return QLatin1String(kindOf(type).icon);
}

QString LogTable::kindName(int type) {
    return QLatin1String(kindOf(type).name);
}

void LogTable::addRecord(logType type, const QString &text) {
    const int row = rowCount();
    insertRow(row);
    auto *icon = new QTableWidgetItem;
    icon->setData(Qt::DecorationRole, scaledIcon(type));
    icon->setData(Qt::UserRole, kindName(type));
    setItem(row, 0, icon);
    // The table's locale is the interface language's: month names read as the menus do.
    setItem(
        row, 1,
        new QTableWidgetItem(locale().toString(QDate::currentDate(), QStringLiteral("d MMM yyyy")) +
                             QStringLiteral(" -- ") +
                             locale().toString(QTime::currentTime(), QLocale::LongFormat)));
    setItem(row, 2, new QTableWidgetItem(text));
    // Once for all rows added in one go: each scroll lays the view out and measures the rows in
    // view, and a save or a push to the database adds a row per file or type.
    if (!m_scrollPending) {
        m_scrollPending = true;
        QTimer::singleShot(0, this, [this] {
            m_scrollPending = false;
            scrollToBottom();
        });
    }
}

QPixmap LogTable::scaledIcon(int type) {
    const QString resource = iconResource(type);
    auto cached = m_scaledIcons.constFind(resource);
    if (cached == m_scaledIcons.constEnd())
        cached =
            m_scaledIcons.insert(resource, QPixmap(resource).scaled(24, 24, Qt::IgnoreAspectRatio));
    return *cached;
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
