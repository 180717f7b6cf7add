// The main window's log: one row per reported line, with the icon of its log type and the time.
#pragma once

#include "tree/log_type.h"

#include <QByteArray>
#include <QHash>
#include <QPixmap>
#include <QString>
#include <QTableWidget>

class LogTable : public QTableWidget {
    Q_OBJECT
public:
    explicit LogTable(QWidget *parent = nullptr);

    // The icon of a log type; an unknown type shows the Info icon.
    static QString iconResource(int type);
    // The name of a log type in the saved log; an unknown type is saved as Info.
    static QString kindName(int type);

    void addRecord(logType type, const QString &text);
    // The saved form in UTF-8: "date and time|kind|text" and a line feed for every line of every
    // row, so that each line carries its own time stamp.
    QByteArray savedText() const;
    void clearRecords();

private:
    // Scaled once per kind: a long save adds a row per file.
    QPixmap scaledIcon(int type);

    QHash<QString, QPixmap> m_scaledIcons;
    bool m_scrollPending = false;
};
